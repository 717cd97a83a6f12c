#pragma once

#include "gate/PasswordSheet.h"

namespace tobaru
{

class NewPasswordForm;

// Encrypts a library that has no password yet with a new one, remembered in the keyring unless
// the user switches that off.
class SetPasswordSheet : public PasswordSheet
{
    Q_OBJECT
public:
    static constexpr int sheetWidth = 440;

    explicit SetPasswordSheet(LibraryStore* store, QWidget* parent = nullptr);

    NewPasswordForm* form() const { return m_form; }

protected:
    bool canSubmit() const override;
    void submit() override;

private:
    NewPasswordForm* m_form;
};

} // namespace tobaru
