/*
 * Builds the panel shown when an older data file can't be opened. It always has Start Over… and
 * Try Again, and a recovery passphrase field and an Open button only when the file is recoverable.
 * Open hands the passphrase to the store's openLegacy through a PasswordTask, whose working state
 * drives the indicator and the Open button and whose failure text fills the error line. Try Again
 * asks the store to read the file again, and Start Over asks for confirmation before calling the
 * store's startOver.
 */
#include "LegacyUnavailableView.h"

#include "frame/Confirmation.h"
#include "gate/ErrorMessage.h"
#include "gate/GatePanel.h"
#include "gate/PasswordTask.h"
#include "gate/WorkingIndicator.h"
#include "kit/Color.h"
#include "kit/DefaultKeys.h"
#include "store/LibraryStore.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tobaru
{

LegacyUnavailableView::LegacyUnavailableView(
    LibraryStore* store, const QString& reason, bool recoverable, bool undecryptable, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_task(new PasswordTask(this))
    , m_error(new ErrorMessage)
    , m_indicator(new WorkingIndicator)
    , m_startOver(new QPushButton(QStringLiteral("Start Over…")))
    , m_tryAgain(new QPushButton(QStringLiteral("Try Again")))
    , m_panel(nullptr)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // m_passphrase and m_open are made only here. Otherwise they stay null, which each later use
    // checks.
    if (recoverable) {
        m_passphrase = new QLineEdit;
        m_passphrase->setEchoMode(QLineEdit::Password);
        m_passphrase->setPlaceholderText(QStringLiteral("Recovery passphrase"));
        m_passphrase->setAccessibleName(QStringLiteral("Recovery passphrase"));
        column->addWidget(m_passphrase);
    }
    column->addWidget(m_error);
    auto* row = new QHBoxLayout;
    Color::setDestructive(*m_startOver);
    row->addWidget(m_startOver);
    row->addStretch(1);
    row->addWidget(m_indicator, 0, Qt::AlignVCenter);
    row->addWidget(m_tryAgain);
    if (recoverable) {
        m_open = new QPushButton(QStringLiteral("Open"));
        m_open->setDefault(true);
        row->addWidget(m_open);
    }
    column->addLayout(row);

    m_panel = new GatePanel(QStringLiteral("key.slash"), QStringLiteral("Your Data File Can’t Be Opened Yet"),
        message(reason, undecryptable), content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panel, 0, Qt::AlignCenter);
    // Return opens with the passphrase; without a passphrase slot it does nothing.
    new DefaultKeys(this, m_open, nullptr);

    connect(m_startOver, &QPushButton::clicked, this, &LegacyUnavailableView::confirmStartOver);
    // Reading the file again may move the store on; this screen then goes with the gate's choice.
    connect(m_tryAgain, &QPushButton::clicked, this, [this] { m_store->retryLoading(); });
    if (m_open) {
        connect(m_open, &QPushButton::clicked, this, &LegacyUnavailableView::openWithPassphrase);
        connect(m_passphrase, &QLineEdit::textChanged, this, &LegacyUnavailableView::refresh);
    }
    connect(m_task, &PasswordTask::workingChanged, this, &LegacyUnavailableView::refresh);
    // The error stays until the next Open clears it.
    connect(m_task, &PasswordTask::failed, this, [this](const QString& text) { m_error->setMessage(text); });
    refresh();
}

QString LegacyUnavailableView::message(const QString& reason, bool undecryptable)
{
    // The advice about the keyring helps only where the keyring's key is what is missing.
    if (!undecryptable) {
        return reason;
    }
    return reason
        + QStringLiteral(" It was encrypted by an earlier version of Tobaru with a key kept in your keyring. If your "
                         "keyring asks for access, allow it, then try again.");
}

bool LegacyUnavailableView::isWorking() const
{
    return m_task->isWorking();
}

std::optional<QString> LegacyUnavailableView::errorText() const
{
    return m_error->message();
}

void LegacyUnavailableView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The passphrase takes the keyboard each time the screen shows, so typing can start at once.
    if (m_passphrase) {
        m_passphrase->setFocus(Qt::OtherFocusReason);
    }
}

void LegacyUnavailableView::refresh()
{
    const bool working = m_task->isWorking();
    m_indicator->setVisible(working);
    // "Start Over…" and "Try Again" stay usable while an open runs.
    if (m_open) {
        // Open works only with something typed and no open running; an empty field keeps it off.
        m_open->setEnabled(!working && !m_passphrase->text().isEmpty());
    }
}

void LegacyUnavailableView::openWithPassphrase()
{
    // Guarded again, so nothing starts without a field, with it empty, or while an open runs.
    if (!m_passphrase || m_passphrase->text().isEmpty() || m_task->isWorking()) {
        return;
    }
    m_error->setMessage(std::nullopt);
    // Used exactly as typed, spaces included; it stays in the field whatever happens.
    const QString passphrase = m_passphrase->text();
    m_task->start([this, passphrase] { return m_store->openLegacy(passphrase); });
}

void LegacyUnavailableView::confirmStartOver()
{
    // While m_confirmation still points to a confirmation, pressing Start Over… again opens no
    // second one.
    if (m_confirmation) {
        return;
    }
    // The callback holds the store pointer itself and does not go through this view.
    m_confirmation = Confirmation::open(this, QStringLiteral("Start over with an empty library?"),
        QStringLiteral("Your current data file isn’t deleted. It’s renamed and kept next to the new one, so it can "
                       "still be opened later if the key turns up."),
        QStringLiteral("Start Over"), [store = m_store] { store->startOver(); });
}

} // namespace tobaru
