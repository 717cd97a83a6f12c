/*
 * Builds a sheet with one masked password field, an error line and a Save button. canSubmit()
 * holds only while the field has text, and submit() asks the store to remember that password
 * through the base sheet's run().
 */
#include "RememberPasswordSheet.h"

#include "store/LibraryStore.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace tobaru
{

RememberPasswordSheet::RememberPasswordSheet(LibraryStore* store, QWidget* parent)
    : PasswordSheet(store, QStringLiteral("Save Password in keyring"),
        QStringLiteral("Enter your password. Tobaru will then open on this computer without asking."), sheetWidth,
        false, parent)
    , m_password(new QLineEdit)
{
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(QStringLiteral("Password"));
    m_password->setAccessibleName(QStringLiteral("Password"));
    column()->addWidget(m_password);
    addErrorLine();
    addButtonRow(QStringLiteral("Save"));
    connect(m_password, &QLineEdit::textChanged, this, &RememberPasswordSheet::refresh);
    // Runs once at construction so the sheet matches the empty field before any edit.
    refresh();
}

bool RememberPasswordSheet::canSubmit() const
{
    return !m_password->text().isEmpty();
}

void RememberPasswordSheet::submit()
{
    const QString password = m_password->text();
    // The text is copied when submit() runs, so later edits to the field don't change what the
    // store receives.
    run([this, password] { return store()->setRemembersPassword(true, password); });
}

} // namespace tobaru
