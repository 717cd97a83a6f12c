#pragma once

#include "gate/PasswordSheet.h"

#include <QFutureWatcher>

#include <functional>

class QLabel;
class QLineEdit;

namespace tobaru
{

class NewPasswordForm;
class PasswordChoiceButtons;

// Replaces the data file's password with a new one, or, after "Don’t Use a Password" is
// confirmed, removes it so the file is written unencrypted. Both need the current password.
class ChangePasswordSheet : public PasswordSheet
{
    Q_OBJECT
public:
    static constexpr int sheetWidth = 480;

    explicit ChangePasswordSheet(LibraryStore* store, QWidget* parent = nullptr);

    QLineEdit* currentField() const { return m_current; }
    NewPasswordForm* form() const { return m_form; }
    PasswordChoiceButtons* buttons() const { return m_buttons; }
    // "Enter your current password to change or remove it.", shown while that field is empty.
    QLabel* currentHint() const { return m_hint; }
    // Asked once removal is confirmed and before it starts; false keeps the password.
    void setRemovalCheck(std::function<QFuture<bool>()> check) { m_removalCheck = std::move(check); }

protected:
    bool canSubmit() const override;
    void submit() override;
    void refresh() override;

private:
    void removePassword();

    QLineEdit* m_current;
    NewPasswordForm* m_form;
    PasswordChoiceButtons* m_buttons;
    QLabel* m_hint;
    std::function<QFuture<bool>()> m_removalCheck;
    QFutureWatcher<bool>* m_removal;
};

} // namespace tobaru
