#pragma once

#include "gate/PasswordSheet.h"

class QLineEdit;

namespace tobaru
{

// Saves the data file's password in the keyring once the store has checked that it is the
// right one.
class RememberPasswordSheet : public PasswordSheet
{
    Q_OBJECT
public:
    static constexpr int sheetWidth = 400;

    explicit RememberPasswordSheet(LibraryStore* store, QWidget* parent = nullptr);

    QLineEdit* passwordField() const { return m_password; }

protected:
    bool canSubmit() const override;
    void submit() override;

private:
    QLineEdit* m_password;
};

} // namespace tobaru
