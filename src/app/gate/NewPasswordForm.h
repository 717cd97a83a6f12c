#pragma once

#include <QString>
#include <QStringView>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace tobaru
{

class StrengthMeter;

// The fields of every screen that chooses a new password: the password and its confirmation
// (masked), the strength of what is typed, a hint line (the advice that a forgotten password
// can't be recovered, or, in red, that the two differ) and, where asked, whether the keyring
// should remember the password. It imposes no rule of its own; the screen decides when its
// password may be used.
class NewPasswordForm : public QWidget
{
    Q_OBJECT
public:
    explicit NewPasswordForm(bool showsRemember, QWidget* parent = nullptr);

    QString password() const;
    QString confirm() const;
    bool remember() const;
    void setRemember(bool remember);
    // Both fields filled alike: what every screen asks before it sets a password.
    bool isComplete() const;
    // Empties both fields.
    void clearPasswords();

    static QString hint(QStringView password, QStringView confirm);
    // The confirmation has been started and differs from the password.
    static bool isMismatched(QStringView password, QStringView confirm);

    QLineEdit* passwordField() const { return m_password; }
    QLineEdit* confirmField() const { return m_confirm; }
    QCheckBox* rememberToggle() const { return m_remember; }
    StrengthMeter* meter() const { return m_meter; }
    QLabel* hintLabel() const { return m_hint; }

signals:
    // Either field changed.
    void edited();

private:
    void refresh();

    QLineEdit* m_password;
    QLineEdit* m_confirm;
    StrengthMeter* m_meter;
    QLabel* m_hint;
    QCheckBox* m_remember;
};

} // namespace tobaru
