#include "LockView.h"

#include "frame/AppState.h"
#include "frame/Preferences.h"
#include "gate/ErrorMessage.h"
#include "gate/GateCard.h"
#include "gate/GatePanel.h"
#include "gate/ScreenLock.h"
#include "gate/WorkingIndicator.h"
#include "kit/DefaultKeys.h"
#include "kit/Icons.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tobaru
{

LockView::LockView(ShellContext context, ScreenLock* lock, QWidget* parent)
    : Screen(parent)
    , m_context(context)
    , m_lock(lock)
    , m_password(new QLineEdit)
    , m_error(new ErrorMessage)
    , m_recovery(new QLabel)
    , m_indicator(new WorkingIndicator)
    , m_unlock(new QPushButton(Icons::icon(QStringLiteral("lock.open")), QStringLiteral("Unlock")))
    , m_panel(nullptr)
{
    setObjectName(QStringLiteral("lockView"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_password->setEchoMode(QLineEdit::Password);
    column->addWidget(m_password);
    column->addWidget(m_error);
    m_recovery->setTextFormat(Qt::PlainText);
    m_recovery->setWordWrap(true);
    m_recovery->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_recovery);
    auto* row = new QHBoxLayout;
    // The indicator keeps its place when hidden, and an empty twin balances it on the right, so
    // the button stays where it is while a check runs.
    QSizePolicy keepPlace = m_indicator->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_indicator->setSizePolicy(keepPlace);
    auto* balance = new QWidget;
    balance->setFixedSize(m_indicator->minimumSize());
    row->addWidget(m_indicator, 0, Qt::AlignVCenter);
    row->addStretch(1);
    m_unlock->setDefault(true);
    m_unlock->setMinimumWidth(140);
    row->addWidget(m_unlock);
    row->addStretch(1);
    row->addWidget(balance);
    column->addLayout(row);

    m_panel
        = new GatePanel(QStringLiteral("lock.shield"), QStringLiteral("Tobaru is Locked"), m_lock->message(), content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panel, 0, Qt::AlignCenter);
    new DefaultKeys(this, m_unlock, nullptr);

    connect(m_unlock, &QPushButton::clicked, this, &LockView::unlock);
    connect(m_password, &QLineEdit::textChanged, this, &LockView::markStale);
    connect(m_lock, &ScreenLock::changed, this, &LockView::markStale);
    connect(m_lock, &ScreenLock::succeeded, this, [this] {
        m_error->setMessage(std::nullopt);
        m_context.appState->setUnlocked(true);
    });
    connect(m_lock, &ScreenLock::failed, this, [this](const QString& message) {
        m_error->setMessage(message);
        // The field was off while the check ran; it takes the caret back at once.
        refresh();
        m_password->setFocus(Qt::OtherFocusReason);
    });
    markStale();
}

std::optional<QString> LockView::errorText() const
{
    return m_error->message();
}

void LockView::refresh()
{
    const bool working = m_lock->isWorking();
    const bool possible = m_lock->method() != ScreenLock::Method::none;
    m_panel->setMessage(m_lock->message());
    m_password->setPlaceholderText(m_lock->fieldLabel());
    m_password->setAccessibleName(m_lock->fieldLabel());
    m_password->setVisible(possible);
    m_password->setEnabled(!working);
    m_unlock->setVisible(possible);
    m_unlock->setEnabled(possible && !working && !m_password->text().isEmpty());
    m_indicator->setVisible(working);
    // How to remove the lock is for the owner who has no other way in; while a password could lift
    // it, the lock tells nobody how to get round it.
    const bool recovery = !possible;
    m_recovery->setVisible(recovery);
    if (recovery) {
        m_recovery->setText(QStringLiteral("To remove the lock, quit Tobaru and set %1 to false in %2.")
                                .arg(QLatin1StringView(Preferences::requireAuthenticationKey),
                                    QDir::toNativeSeparators(m_context.preferences->settings().fileName())));
    }
}

void LockView::unlock()
{
    if (m_password->text().isEmpty()) {
        return;
    }
    m_error->setMessage(std::nullopt);
    const QString password = m_password->text();
    // Emptied at once, whatever the answer: the typed password stays nowhere.
    m_password->clear();
    m_lock->attempt(password);
    // The check shows as running from the key press on, not from the next turn of the loop.
    refresh();
}

void LockView::showEvent(QShowEvent* event)
{
    Screen::showEvent(event);
    m_password->setFocus(Qt::OtherFocusReason);
}

void LockView::paintEvent(QPaintEvent*)
{
    GateCard::paintVeil(*this);
}

} // namespace tobaru
