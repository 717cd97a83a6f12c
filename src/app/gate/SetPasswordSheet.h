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

    // sealsAutomaticBackups: whether the automatic backups are set to be password-protected, so that setting a
    // password seals them too.
    SetPasswordSheet(LibraryStore* store, bool sealsAutomaticBackups, QWidget* parent = nullptr);

    NewPasswordForm* form() const { return m_form; }

protected:
    bool canSubmit() const override;
    void submit() override;

private:
    NewPasswordForm* m_form;
};

} // namespace tobaru
