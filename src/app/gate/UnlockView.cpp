/*
 * Lays out the password field, the keyring toggle, an error line, and a row with the working
 * indicator and Open inside a GatePanel, and drives each unlock through a PasswordTask. Edits and
 * the task's workingChanged signal both rerun refresh(). Success empties the field; failure also
 * shows the message and returns the caret to the field.
 */
#include "UnlockView.h"

#include "gate/ErrorMessage.h"
#include "gate/GatePanel.h"
#include "gate/PasswordTask.h"
#include "gate/WorkingIndicator.h"
#include "kit/DefaultKeys.h"
#include "kit/WorkPool.h"
#include "store/LibraryStore.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tobaru
{

UnlockView::UnlockView(LibraryStore* store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_task(new PasswordTask(this))
    , m_content(new QWidget)
    , m_password(new QLineEdit)
    , m_remember(new QCheckBox(QStringLiteral("Remember password in keyring")))
    , m_error(new ErrorMessage)
    , m_indicator(new WorkingIndicator)
    , m_open(new QPushButton(QStringLiteral("Open")))
    , m_panel(nullptr)
{
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(QStringLiteral("Password"));
    m_password->setAccessibleName(QStringLiteral("Password"));
    column->addWidget(m_password);
    // Checked by default, so an attempt remembers the password unless the user clears the box.
    m_remember->setChecked(true);
    m_remember->setToolTip(QStringLiteral("Tobaru opens without asking on this computer. Anyone who can log in to your "
                                          "user account could then open it."));
    column->addWidget(m_remember);
    column->addWidget(m_error);
    auto* row = new QHBoxLayout;
    row->addWidget(m_indicator, 0, Qt::AlignVCenter);
    row->addStretch(1);
    m_open->setDefault(true);
    row->addWidget(m_open);
    column->addLayout(row);

    m_panel = new GatePanel(QStringLiteral("lock.fill"), QStringLiteral("Enter Your Password"),
        QStringLiteral("Your Tobaru data is encrypted. Enter its password to open it."), m_content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panel, 0, Qt::AlignCenter);
    new DefaultKeys(this, m_open, nullptr);

    connect(m_open, &QPushButton::clicked, this, &UnlockView::unlock);
    connect(m_password, &QLineEdit::textChanged, this, &UnlockView::refresh);
    connect(m_task, &PasswordTask::workingChanged, this, &UnlockView::refresh);
    connect(m_task, &PasswordTask::succeeded, this, [this] { m_password->clear(); });
    connect(m_task, &PasswordTask::failed, this, [this](const QString& message) {
        m_error->setMessage(message);
        m_password->clear();
        m_password->setFocus(Qt::OtherFocusReason);
    });
    refresh();
}

bool UnlockView::isWorking() const
{
    return m_task->isWorking();
}

std::optional<QString> UnlockView::errorText() const
{
    return m_error->message();
}

void UnlockView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Runs on every show, not only the first, so returning to this screen puts the caret back in
    // the field.
    m_password->setFocus(Qt::OtherFocusReason);
}

void UnlockView::refresh()
{
    const bool working = m_task->isWorking();
    // Disabling the content locks the field and toggle together; Open also needs text, so an empty
    // field can't submit.
    m_content->setEnabled(!working);
    m_indicator->setVisible(working);
    m_open->setEnabled(!working && !m_password->text().isEmpty());
}

void UnlockView::unlock()
{
    // Checks the same conditions as Open's enabled state, so an empty field or a running attempt
    // never starts another.
    if (m_password->text().isEmpty() || m_task->isWorking()) {
        return;
    }
    // Clears the last failure before a new attempt, so an old message doesn't stay beside the
    // indicator.
    m_error->setMessage(std::nullopt);
    // The field and toggle are read now and copied into the operation, which then touches no
    // widget; workPool() is passed to the store for the work off the window's thread.
    const QString password = m_password->text();
    const bool remember = m_remember->isChecked();
    m_task->start([this, password, remember] { return m_store->unlock(password, remember, workPool()); });
}

} // namespace tobaru
