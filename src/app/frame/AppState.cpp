/*
 * Holds the window's navigation state, and each setter emits its signal only when the value
 * actually changed. Sheets offered by finished work wait in a first-in queue. openWaitingSheet
 * opens the first one only while no sheet is open, sheets aren't held, no prompt is open and no
 * library replacement is under way, and every setter of those conditions re-runs it. setSheet
 * clears the return window first, so only a sheet taken from the queue carries one.
 */
#include "AppState.h"

#include <QWidget>

#include <algorithm>

namespace tobaru
{

namespace
{

// Stores `value` and reports whether it differed. An equal value is stored too: a review
// request equal by its id may still carry newer contents.
template <typename T> bool assign(T& field, T value)
{
    // Written as !(==) so T needs only operator==.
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

void AppState::leaveAccount(const QUuid& id)
{
    // Compares the whole optional with an account item, so another item or the dashboard never
    // matches.
    if (m_selection == SidebarItem::account(id)) {
        setSelection(SidebarItem::overview(SidebarItem::Kind::dashboard));
    }
}

void AppState::setSheet(std::optional<ActiveSheet> sheet)
{
    // A sheet set directly has no return window; openWaitingSheet restores one after this call
    // when it opens a queued sheet.
    m_sheetReturnsTo = nullptr;
    if (assign(m_sheet, std::move(sheet))) {
        emit sheetChanged();
    }
    // Closing the sheet (nullopt) lets the next queued sheet open at once.
    openWaitingSheet();
}

void AppState::offerSheet(ActiveSheet sheet, QWidget* returnTo)
{
    m_waitingSheets.append({std::move(sheet), returnTo});
    openWaitingSheet();
}

void AppState::dropWaitingSheets()
{
    m_waitingSheets.clear();
}

QWidget* AppState::sheetReturnsTo() const
{
    return m_sheetReturnsTo;
}

void AppState::setSheetsHeld(bool held)
{
    m_sheetsHeld = held;
    openWaitingSheet();
}

void AppState::setPromptOpen(bool open)
{
    m_promptOpen = open;
    openWaitingSheet();
}

void AppState::beginReplacingLibrary()
{
    ++m_replacements;
}

void AppState::endReplacingLibrary()
{
    // Clamped so an end without a matching begin leaves the count at zero instead of going
    // negative.
    m_replacements = std::max(m_replacements - 1, 0);
    openWaitingSheet();
}

void AppState::openWaitingSheet()
{
    if (m_sheet || m_sheetsHeld || m_promptOpen || m_replacements > 0 || m_waitingSheets.isEmpty()) {
        return;
    }
    Offered next = m_waitingSheets.takeFirst();
    // Its nested openWaitingSheet returns at once because m_sheet is now set.
    setSheet(std::move(next.sheet));
    // Set after setSheet, which cleared it; the QPointer is null if that widget was destroyed
    // while the sheet waited.
    m_sheetReturnsTo = std::move(next.returnTo);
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

void AppState::setWaitingMessage(std::optional<QString> message)
{
    // No signal: BusyWork reads this when work asks to start.
    m_waitingMessage = std::move(message);
}

std::optional<QUuid> AppState::selectedAccountID() const
{
    // Returns the account item's id even when that account is gone.
    if (m_selection && m_selection->isAccount()) {
        return m_selection->accountID;
    }
    return std::nullopt;
}

} // namespace tobaru
