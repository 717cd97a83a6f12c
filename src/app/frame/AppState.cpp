#include "AppState.h"

namespace tobaru
{

namespace
{

// Stores `value` and reports whether it differed. An equal value is stored too: a review
// request equal by its id may still carry newer contents.
template <typename T> bool assign(T& field, T value)
{
    const bool changed = !(field == value);
    field = std::move(value);
    return changed;
}

} // namespace

AppState::AppState(bool requireAuthentication, QObject* parent)
    : QObject(parent)
    , m_isUnlocked(!requireAuthentication)
{
}

void AppState::setSelection(std::optional<SidebarItem> selection)
{
    if (assign(m_selection, std::move(selection))) {
        emit selectionChanged();
    }
}

void AppState::setSheet(std::optional<ActiveSheet> sheet)
{
    if (assign(m_sheet, std::move(sheet))) {
        emit sheetChanged();
    }
    openWaitingSheet();
}

void AppState::offerSheet(ActiveSheet sheet)
{
    m_waitingSheets.append(std::move(sheet));
    openWaitingSheet();
}

void AppState::setSheetsHeld(bool held)
{
    m_sheetsHeld = held;
    openWaitingSheet();
}

void AppState::openWaitingSheet()
{
    if (m_sheet || m_sheetsHeld || m_waitingSheets.isEmpty()) {
        return;
    }
    setSheet(m_waitingSheets.takeFirst());
}

void AppState::setUnlocked(bool unlocked)
{
    if (assign(m_isUnlocked, unlocked)) {
        emit isUnlockedChanged();
    }
}

void AppState::setAlertMessage(std::optional<QString> message)
{
    if (assign(m_alertMessage, std::move(message))) {
        emit alertMessageChanged();
    }
}

void AppState::setBusyMessage(std::optional<QString> message)
{
    if (assign(m_busyMessage, std::move(message))) {
        emit busyMessageChanged();
    }
}

std::optional<QUuid> AppState::selectedAccountID() const
{
    if (m_selection && m_selection->isAccount()) {
        return m_selection->accountID;
    }
    return std::nullopt;
}

} // namespace tobaru
