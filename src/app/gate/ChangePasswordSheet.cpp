/*
 * A sheet that takes the current password and then either a new one, passed to the store's
 * changePassword, or a request to drop the password, passed to removePassword. Both start through
 * the base sheet's run(), and refresh() keeps the buttons' submit and working states and the hint
 * in step with the fields. Removal can be held back by a check set with setRemovalCheck: its
 * QFuture is watched by m_removal, and only a true result lets the removal start.
 */
#include "ChangePasswordSheet.h"

#include "gate/NewPasswordForm.h"
#include "gate/PasswordChoiceButtons.h"
#include "kit/Color.h"
#include "kit/Typography.h"
#include "store/LibraryStore.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tobaru
{

ChangePasswordSheet::ChangePasswordSheet(LibraryStore* store, QWidget* parent)
    : PasswordSheet(store, QStringLiteral("Change Password"),
        QStringLiteral("Backups made before the change still open with the password they were made with."), sheetWidth,
        true, parent)
    , m_current(new QLineEdit)
    , m_form(new NewPasswordForm(false))
    , m_buttons(
          new PasswordChoiceButtons(QStringLiteral("Keep your current password"), QStringLiteral("Change Password")))
    , m_hint(new QLabel(QStringLiteral("Enter your current password to change or remove it.")))
    , m_removal(new QFutureWatcher<bool>(this))
{
    // A future that ends with no result counts as a refusal. The current password is read again
    // when the answer arrives, so a field emptied in the meantime stops the removal, as does an
    // operation already under way.
    connect(m_removal, &QFutureWatcher<bool>::finished, this, [this] {
        const QFuture<bool> answer = m_removal->future();
        const bool agreed = answer.resultCount() > 0 && answer.result();
        const QString current = m_current->text();
        if (agreed && !current.isEmpty() && !isWorking()) {
            run([this, current] { return this->store()->removePassword(current); });
        }
    });
    m_current->setEchoMode(QLineEdit::Password);
    m_current->setPlaceholderText(QStringLiteral("Current Password"));
    m_current->setAccessibleName(QStringLiteral("Current Password"));
    column()->addWidget(m_current);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    column()->addWidget(divider);
    column()->addWidget(m_form);
    addErrorLine();
    column()->addWidget(m_buttons);
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setFont(Typography::caption());
    Color::setTextShade(*m_hint, QPalette::WindowText, Color::Shade::secondary);
    column()->addWidget(m_hint);

    // Neither button is pressed by Return when it has the keyboard, so Return can't cancel the
    // sheet or start a removal that way.
    m_buttons->cancelButton()->setAutoDefault(false);
    m_buttons->noPasswordButton()->setAutoDefault(false);
    connect(m_buttons, &PasswordChoiceButtons::cancelRequested, this, &ChangePasswordSheet::reject);
    connect(m_buttons, &PasswordChoiceButtons::submitRequested, this, [this] {
        // Checked again here, so the signal starts nothing while an operation runs or the fields
        // are incomplete.
        if (!isWorking() && canSubmit()) {
            submit();
        }
    });
    connect(m_buttons, &PasswordChoiceButtons::noPasswordChosen, this, &ChangePasswordSheet::removePassword);
    connect(m_current, &QLineEdit::textChanged, this, &ChangePasswordSheet::refresh);
    connect(m_form, &NewPasswordForm::edited, this, &ChangePasswordSheet::refresh);
    refresh();
}

bool ChangePasswordSheet::canSubmit() const
{
    return !m_current->text().isEmpty() && m_form->isComplete();
}

void ChangePasswordSheet::submit()
{
    const QString current = m_current->text();
    const QString password = m_form->password();
    run([this, current, password] { return store()->changePassword(current, password); });
}

void ChangePasswordSheet::removePassword()
{
    if (isWorking()) {
        return;
    }
    if (m_current->text().isEmpty()) {
        setErrorText(QStringLiteral("Enter your current password to remove it."));
        return;
    }
    // A check still waiting for its answer is not asked a second time.
    if (m_removal->isRunning()) {
        return;
    }
    // The new-password fields play no part, whatever they hold.
    const QString current = m_current->text();
    // With a check set, the removal waits for its answer in the watcher's finished handler;
    // without one it starts at once.
    if (m_removalCheck) {
        m_removal->setFuture(m_removalCheck());
        return;
    }
    run([this, current] { return store()->removePassword(current); });
}

void ChangePasswordSheet::refresh()
{
    // The base refresh runs first; then the buttons follow canSubmit() and isWorking(), and the
    // hint shows only while the current field is empty.
    PasswordSheet::refresh();
    m_buttons->setCanSubmit(canSubmit());
    m_buttons->setWorking(isWorking());
    m_hint->setVisible(m_current->text().isEmpty());
}

} // namespace tobaru
