/*
 * Builds the masked password and confirmation fields, a strength meter, a hint label and an
 * optional keyring checkbox in one column, and keeps the meter and hint in step with the typing.
 * Every edit of either field runs refresh(), which gives the password to the meter, picks the hint
 * text and its colour through the static hint() and isMismatched(), then emits edited() so the
 * owning screen can ask isComplete() again. The form holds no rule of acceptance; callers read
 * password(), confirm() and remember().
 */
#include "NewPasswordForm.h"

#include "gate/StrengthMeter.h"
#include "kit/Color.h"
#include "kit/Typography.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tobaru
{

namespace
{

// The title serves as both placeholder and accessible name, so a masked field still has a label
// for screen readers.
QLineEdit* secureField(const QString& title)
{
    auto* field = new QLineEdit;
    field->setEchoMode(QLineEdit::Password);
    field->setPlaceholderText(title);
    field->setAccessibleName(title);
    return field;
}

} // namespace

NewPasswordForm::NewPasswordForm(bool showsRemember, QWidget* parent)
    : QWidget(parent)
    , m_password(secureField(QStringLiteral("Password")))
    , m_confirm(secureField(QStringLiteral("Confirm Password")))
    , m_meter(new StrengthMeter)
    , m_hint(new QLabel)
    , m_remember(new QCheckBox(QStringLiteral("Remember password in keyring")))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(m_password);
    column->addWidget(m_confirm);
    column->addWidget(m_meter, 0, Qt::AlignLeft);
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setWordWrap(true);
    m_hint->setFont(Typography::caption());
    column->addWidget(m_hint);
    m_remember->setToolTip(QStringLiteral("Tobaru opens without asking on this computer."));
    column->addWidget(m_remember);
    // Once in the form: shown before it had a parent, it would be a window of its own for a moment.
    m_remember->setVisible(showsRemember);

    connect(m_password, &QLineEdit::textChanged, this, &NewPasswordForm::refresh);
    connect(m_confirm, &QLineEdit::textChanged, this, &NewPasswordForm::refresh);
    // Run once here so the hint and meter show before any typing.
    refresh();
}

QString NewPasswordForm::password() const
{
    return m_password->text();
}

QString NewPasswordForm::confirm() const
{
    return m_confirm->text();
}

bool NewPasswordForm::remember() const
{
    return m_remember->isChecked();
}

void NewPasswordForm::setRemember(bool remember)
{
    m_remember->setChecked(remember);
}

bool NewPasswordForm::isComplete() const
{
    // An empty password is never complete, even with both fields empty and equal: "" and "" gives
    // false, "abc" and "abc" gives true.
    return !m_password->text().isEmpty() && m_password->text() == m_confirm->text();
}

void NewPasswordForm::clearPasswords()
{
    m_password->clear();
    m_confirm->clear();
}

bool NewPasswordForm::isMismatched(QStringView password, QStringView confirm)
{
    // An empty confirmation is no mismatch, so the red line waits until the second field is
    // started: "abc" against "" gives false, "abc" against "ab" gives true.
    return !confirm.isEmpty() && confirm != password;
}

QString NewPasswordForm::hint(QStringView password, QStringView confirm)
{
    return isMismatched(password, confirm)
        ? QStringLiteral("The passwords don’t match.")
        : QStringLiteral(
            "Tobaru can’t recover a forgotten password. Store it somewhere safe, such as a password manager.");
}

void NewPasswordForm::refresh()
{
    const QString password = m_password->text();
    const QString confirm = m_confirm->text();
    m_meter->setPassword(password);
    m_hint->setText(hint(password, confirm));
    if (isMismatched(password, confirm)) {
        Color::setTextColor(*m_hint, QPalette::WindowText, Color::red());
    } else {
        Color::setTextShade(*m_hint, QPalette::WindowText, Color::Shade::secondary);
    }
    emit edited();
}

} // namespace tobaru
