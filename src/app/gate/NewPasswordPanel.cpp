/*
 * Lays out a GatePanel around a NewPasswordForm, an error line and PasswordChoiceButtons, and
 * hands the chosen protection to the LibraryStore through a PasswordTask. Form edits feed
 * isComplete() into the buttons' submit state; a submit or a confirmed no-password choice each
 * starts one task, and the task's workingChanged disables the content and marks the buttons busy
 * until it ends. On failure the message shows and the caret returns to the password field, the
 * typed text left in place. Cancel goes out unchanged as cancelRequested().
 */
#include "NewPasswordPanel.h"

#include "gate/ErrorMessage.h"
#include "gate/GatePanel.h"
#include "gate/NewPasswordForm.h"
#include "gate/PasswordChoiceButtons.h"
#include "gate/PasswordTask.h"
#include "kit/DefaultKeys.h"
#include "store/LibraryStore.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tobaru
{

NewPasswordPanel::NewPasswordPanel(LibraryStore* store, const Texts& texts, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_task(new PasswordTask(this))
    , m_content(new QWidget)
    , m_form(new NewPasswordForm(true))
    , m_error(new ErrorMessage)
    , m_buttons(new PasswordChoiceButtons(texts.cancelHelp, texts.submitTitle))
    , m_panel(nullptr)
{
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // The keyring box starts ticked, so a new password is remembered unless the user unticks it.
    m_form->setRemember(true);
    column->addWidget(m_form);
    column->addWidget(m_error);
    column->addWidget(m_buttons);
    m_panel = new GatePanel(texts.symbol, texts.title, texts.message, m_content);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panel, 0, Qt::AlignCenter);
    new DefaultKeys(this, m_buttons->submitButton(), m_buttons->cancelButton());

    // The buttons only mirror completeness here; submit() checks it again itself.
    connect(m_form, &NewPasswordForm::edited, this, [this] { m_buttons->setCanSubmit(m_form->isComplete()); });
    connect(m_buttons, &PasswordChoiceButtons::cancelRequested, this, &NewPasswordPanel::cancelRequested);
    connect(m_buttons, &PasswordChoiceButtons::submitRequested, this, &NewPasswordPanel::submit);
    connect(m_buttons, &PasswordChoiceButtons::noPasswordChosen, this, &NewPasswordPanel::useNoPassword);
    connect(m_task, &PasswordTask::workingChanged, this, [this](bool working) {
        m_content->setEnabled(!working);
        m_buttons->setWorking(working);
    });
    connect(m_task, &PasswordTask::failed, this, [this](const QString& message) {
        setErrorText(message);
        focusPassword();
    });
}

bool NewPasswordPanel::isWorking() const
{
    return m_task->isWorking();
}

std::optional<QString> NewPasswordPanel::errorText() const
{
    return m_error->message();
}

void NewPasswordPanel::focusPassword()
{
    m_form->passwordField()->setFocus(Qt::OtherFocusReason);
}

void NewPasswordPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The caret starts in the password field, so the keys reach the card.
    focusPassword();
}

void NewPasswordPanel::setErrorText(const std::optional<QString>& text)
{
    m_error->setMessage(text);
}

void NewPasswordPanel::submit()
{
    // Checked again so a request while a task runs never starts a second store operation, and an
    // incomplete form never reaches the store.
    if (!m_form->isComplete() || m_task->isWorking()) {
        return;
    }
    // The last failure is cleared before the new attempt, so an error shown afterwards is always
    // from this one.
    setErrorText(std::nullopt);
    // Password and choice are captured by value, so the task uses what the form held at submit
    // time, whatever is typed afterwards.
    const QString password = m_form->password();
    const bool remember = m_form->remember();
    m_task->start([this, password, remember] { return m_store->setPassword(password, remember); });
}

void NewPasswordPanel::useNoPassword()
{
    // Like submit(), this ignores a request while a task runs.
    if (m_task->isWorking()) {
        return;
    }
    setErrorText(std::nullopt);
    // Writing a large library takes seconds: off the window's thread, the panel showing it works.
    m_task->start([this] { return m_store->useNoPassword(); });
}

} // namespace tobaru
