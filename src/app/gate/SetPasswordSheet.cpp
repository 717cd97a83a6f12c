#include "SetPasswordSheet.h"

#include "gate/NewPasswordForm.h"
#include "store/LibraryStore.h"

#include <QVBoxLayout>

namespace tobaru
{

// The automatic backups are sealed under the password only while they are set to be password-protected; a person
// who chose unprotected backups is not told otherwise.
static QString subtitle(bool sealsAutomaticBackups)
{
    return sealsAutomaticBackups
        ? QStringLiteral("Tobaru will encrypt your data file and its automatic backups with this password.")
        : QStringLiteral("Tobaru will encrypt your data file with this password.");
}

SetPasswordSheet::SetPasswordSheet(LibraryStore* store, bool sealsAutomaticBackups, QWidget* parent)
    : PasswordSheet(store, QStringLiteral("Set a Password"), subtitle(sealsAutomaticBackups), sheetWidth, true, parent)
    , m_form(new NewPasswordForm(true))
{
    m_form->setRemember(true);
    column()->addWidget(m_form);
    addErrorLine();
    addButtonRow(QStringLiteral("Set Password"));
    connect(m_form, &NewPasswordForm::edited, this, &SetPasswordSheet::refresh);
    refresh();
}

bool SetPasswordSheet::canSubmit() const
{
    return m_form->isComplete();
}

void SetPasswordSheet::submit()
{
    const QString password = m_form->password();
    const bool remember = m_form->remember();
    run([this, password, remember] { return store()->setPassword(password, remember); });
}

} // namespace tobaru
