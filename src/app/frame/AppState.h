#pragma once

#include "frame/ActiveSheet.h"
#include "frame/SidebarItem.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <optional>

class QWidget;

namespace tobaru
{

// The main window's navigation: what the detail area shows, which sheet is open, whether the
// window has passed its lock, and the messages over it. Screens, menus and file actions steer
// the window by writing these fields; no ledger data lives here. Setting a field to the value
// it holds tells nobody.
class AppState : public QObject
{
    Q_OBJECT
public:
    // The window starts unlocked unless the "requireAuthentication" setting is on.
    explicit AppState(bool requireAuthentication, QObject* parent = nullptr);

    // Absent: the dashboard is shown.
    const std::optional<SidebarItem>& selection() const { return m_selection; }
    void setSelection(std::optional<SidebarItem> selection);
    // Leaves the screen of the account `id`, when it is the one shown, for the dashboard: done
    // before the account goes (deleted, or taken back by Undo), so the detail area never shows it
    // gone and the keyboard goes on to the dashboard with the screen.
    void leaveAccount(const QUuid& id);

    const std::optional<ActiveSheet>& sheet() const { return m_sheet; }
    void setSheet(std::optional<ActiveSheet> sheet);
    // The sheet of work that finished on its own (a file read, say): it opens at once while no
    // sheet, panel or prompt is open and sheets aren't held, else once the last has closed and
    // the hold is lifted, in the order offered. It never takes the place of anything someone is
    // typing in. When it closes, the person goes back to `returnTo` (the window the work was
    // started from), if that is still shown.
    void offerSheet(ActiveSheet sheet, QWidget* returnTo = nullptr);
    // Offered sheets that still wait are dropped: the library they were made for has been
    // replaced.
    void dropWaitingSheets();
    // The window the open sheet goes back to as it closes, if one was named when it was offered.
    QWidget* sheetReturnsTo() const;
    // Held, offered sheets wait: nothing but the cover shows over the lock or the gate.
    void setSheetsHeld(bool held);
    // While the person has a sheet, panel or prompt open in any window, offered sheets wait.
    void setPromptOpen(bool open);
    // While the library is being replaced (from the person's answer, through its backup, to the
    // install), offered sheets wait: once it is installed they go with the library they were
    // made for (dropWaitingSheets()), and they open only when nothing was replaced. Each
    // replacement holds them from its begin to its end; they wait until every one has ended.
    void beginReplacingLibrary();
    void endReplacingLibrary();

    bool isUnlocked() const { return m_isUnlocked; }
    void setUnlocked(bool unlocked);

    // The window's general alert, titled "Tobaru".
    const std::optional<QString>& alertMessage() const { return m_alertMessage; }
    void setAlertMessage(std::optional<QString> message);

    // The busy panel over the window.
    const std::optional<QString>& busyMessage() const { return m_busyMessage; }
    void setBusyMessage(std::optional<QString> message);
    // What the work that keeps its turn without the panel waits for ("Waiting for the backup’s
    // password…"), while it waits for the person.
    const std::optional<QString>& waitingMessage() const { return m_waitingMessage; }
    void setWaitingMessage(std::optional<QString> message);

    // The account when the selection is one, even one that no longer exists.
    std::optional<QUuid> selectedAccountID() const;

signals:
    void selectionChanged();
    void sheetChanged();
    void isUnlockedChanged();
    void alertMessageChanged();
    void busyMessageChanged();

private:
    void openWaitingSheet();

    std::optional<SidebarItem> m_selection = SidebarItem::overview(SidebarItem::Kind::dashboard);
    std::optional<ActiveSheet> m_sheet;
    QPointer<QWidget> m_sheetReturnsTo;
    struct Offered {
        ActiveSheet sheet;
        QPointer<QWidget> returnTo;
    };
    QList<Offered> m_waitingSheets;
    bool m_sheetsHeld = false;
    bool m_promptOpen = false;
    int m_replacements = 0;
    bool m_isUnlocked;
    std::optional<QString> m_alertMessage;
    std::optional<QString> m_busyMessage;
    std::optional<QString> m_waitingMessage;
};

} // namespace tobaru
