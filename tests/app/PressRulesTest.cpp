#include "Activate.h"
#include "Keys.h"
#include "Settle.h"
#include "ShellFixture.h"

#include "accounts/AccountEditor.h"
#include "frame/ActiveSheet.h"
#include "frame/AppState.h"
#include "frame/SidebarItem.h"
#include "kit/PressRules.h"
#include "shell/ContentView.h"
#include "shell/DetailView.h"
#include "shell/MainWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QUndoStack>

#include <string>

using namespace tobaru;

namespace
{

using events::settle;

// The windows that show while it lives. A menu or a file panel, which run a loop of their own, is
// closed as soon as that loop turns, or the keys that follow would never come.
class WindowsShown : public QObject
{
public:
    WindowsShown() { QCoreApplication::instance()->installEventFilter(this); }
    ~WindowsShown() override { QCoreApplication::instance()->removeEventFilter(this); }

    QList<QPointer<QWidget>> windows;
    // Whether each was closed here as it opened.
    QList<bool> closedHere;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType()) {
            return false;
        }
        auto* widget = static_cast<QWidget*>(watched);
        if (!widget->isWindow() || widget->inherits("QTipLabel") || windows.contains(widget)) {
            return false;
        }
        windows.append(widget);
        closedHere.append(closesItself(widget));
        if (closesItself(widget)) {
            QMetaObject::invokeMethod(
                widget, [widget] { closeWindow(widget); }, Qt::QueuedConnection);
        }
        return false;
    }

    // A menu or file panel, closed here as it opens.
    static bool closesItself(const QWidget* widget)
    {
        return qobject_cast<const QMenu*>(widget) || qobject_cast<const QFileDialog*>(widget);
    }

    static void closeWindow(QWidget* widget)
    {
        if (auto* dialog = qobject_cast<QDialog*>(widget)) {
            dialog->reject();
        } else {
            widget->close();
        }
    }

    // Closes what is still open, the last first.
    void closeAll()
    {
        for (qsizetype i = windows.size() - 1; i >= 0; --i) {
            if (windows[i] && windows[i]->isVisible()) {
                closeWindow(windows[i]);
                settle();
            }
        }
    }
};

QString describe(const QWidget* widget)
{
    if (!widget) {
        return QStringLiteral("nothing");
    }
    QString text = QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        text += QStringLiteral(" \"%1\"").arg(button->text());
    }
    return text + u' ' + widget->accessibleName();
}

class PressRulesTest : public ShellFixture
{
protected:
    // The first open account of `type` in the library of `app`.
    static QUuid accountOf(TobaruApp& app, AccountType type)
    {
        for (const Account& account : app.store()->library().accounts) {
            if (account.type == type && !account.isClosed) {
                return account.id;
            }
        }
        return {};
    }
};

} // namespace

// Every Tab stop of every screen of the main window, the sample library shown: Return held down,
// then Space held down, each with the keyboard's repeats. Each press takes at most one step in the
// library and opens at most one window, whatever the control (the sidebar, the toolbar, the cards'
// rows, a list drawing its own rows, a table, a card's buttons).
TEST_F(PressRulesTest, AKeyHeldOnAnyTabStopActsOnce)
{
    TobaruApp& app = startWithSample();
    MainWindow& window = *app.mainWindow();
    window.resize(1280, 820);
    activate(window);
    QList<SidebarItem> screens(SidebarItem::overviewItems().begin(), SidebarItem::overviewItems().end());
    for (const AccountType type : {AccountType::chequing, AccountType::creditCard, AccountType::brokerage}) {
        for (const Account& account : app.store()->library().accounts) {
            if (account.type == type && !account.isClosed) {
                screens.append(SidebarItem::account(account.id));
                break;
            }
        }
    }
    ASSERT_EQ(screens.size(), 10) << "the sample lacks an account of a kind walked";
    QUndoStack& undo = *window.undoStack();
    auto* sidebar = window.findChild<QWidget*>(QStringLiteral("sidebarList"));
    ASSERT_NE(sidebar, nullptr);

    int stepsTaken = 0;
    int windowsOpened = 0;
    for (const SidebarItem& screen : screens) {
        SCOPED_TRACE(screen.isAccount() ? app.store()->library().accounts.findById(screen.accountID)->name.toStdString()
                                        : screen.title().toStdString());
        int stops = 0;
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
            SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Space");
            // Whether the last press left the screen as it was, the keyboard where it was.
            QPointer<QWidget> stayed;
            for (int stop = 1; stop < 80; ++stop) {
                if (stayed && stayed == QApplication::focusWidget()) {
                    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
                } else {
                    // The screen as it was, and the stop reached with Tab from the sidebar.
                    app.appState()->setSelection(screen);
                    settle();
                    activate(window);
                    sidebar->setFocus(Qt::TabFocusReason);
                    for (int i = 0; i < stop; ++i) {
                        QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
                    }
                }
                QWidget* at = QApplication::focusWidget();
                if (at == sidebar || !at || at->window() != &window) {
                    break;
                }
                stops = std::max(stops, stop);
                const std::string name = describe(at).toStdString();
                const int before = undo.index();
                WindowsShown shown;
                keys::hold(window.windowHandle(), key, 4);

                EXPECT_LE(undo.index() - before, 1) << name << " took more than one step";
                EXPECT_LE(shown.windows.size(), 1) << name << " opened more than one window";
                // A sheet or question the press opened is still open: no repeat pressed its button.
                for (qsizetype i = 0; i < shown.windows.size(); ++i) {
                    const QPointer<QWidget>& opened = shown.windows[i];
                    if (!shown.closedHere[i]) {
                        EXPECT_TRUE(opened && opened->isVisible())
                            << name << " opened a window its repeats closed: " << describe(opened).toStdString();
                    }
                }
                stepsTaken += undo.index() - before;
                windowsOpened += static_cast<int>(shown.windows.size());
                const bool same = undo.index() == before && shown.windows.isEmpty()
                    && app.appState()->selection() == std::optional(screen) && QApplication::focusWidget() == at;
                stayed = same ? at : nullptr;
                shown.closeAll();
                while (undo.index() > before) {
                    undo.undo();
                    settle();
                }
            }
        }
        EXPECT_GE(stops, 2) << "the screen has no Tab stop walked";
    }
    // The walk pressed things that act.
    EXPECT_GT(stepsTaken, 0);
    EXPECT_GT(windowsOpened, 0);
}

// A field types a held key's repeats as usual, its suggestions open or not: the list passes the
// keys on to the field, and the rule asks the field, not the list.
TEST_F(PressRulesTest, AFieldTypesAHeldKeysRepeatsWithItsSuggestionsOpen)
{
    struct Case {
        Qt::Key key;
        const char* typed;
        // After the press and its four repeats.
        const char* expected;
    };
    const Case cases[] = {
        {Qt::Key_Backspace, "Prairie G", "Prai"},
        {Qt::Key_Space, "Prairie", "Prairie     "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key == Qt::Key_Space ? "Space" : "Backspace");
        freshHome();
        TobaruApp& app = startWithSample();
        MainWindow& window = *app.mainWindow();
        activate(window);
        app.appState()->setSheet(ActiveSheet::newTransaction(accountOf(app, AccountType::chequing)));
        settle();
        QDialog* sheet = window.contentView()->sheetDialog();
        ASSERT_NE(sheet, nullptr);
        activate(*sheet);
        auto* payee = sheet->findChild<QLineEdit*>(QStringLiteral("payee"));
        ASSERT_NE(payee, nullptr);
        for (int step = 0; step < 30 && QApplication::focusWidget() != payee; ++step) {
            QTest::keyClick(sheet->windowHandle(), Qt::Key_Tab);
        }
        ASSERT_EQ(QApplication::focusWidget(), payee);
        QTest::keyClicks(payee, QString::fromLatin1(c.typed));
        settle();
        ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "no suggestions show";

        keys::hold(sheet->windowHandle(), c.key, 4);

        EXPECT_EQ(payee->text(), QString::fromLatin1(c.expected));
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
        sheet->reject();
        settle();
    }
}

// Space held on the toolbar's "Edit Account" on a busy machine: the toolkit misses a repeat's mark,
// so the button takes that repeat's release for the key coming up and opens the sheet while the
// key is still held. The repeats still coming go nowhere: not into the sheet's chosen Name field.
TEST_F(PressRulesTest, ASheetOpenedWhileAKeyIsHeldGetsNothingFromIt)
{
    TobaruApp& app = startWithSample();
    MainWindow& window = *app.mainWindow();
    const QUuid chequing = accountOf(app, AccountType::chequing);
    app.appState()->setSelection(SidebarItem::account(chequing));
    settle();
    activate(window);
    QWidget* screen = window.contentView()->detailView()->currentScreen();
    ASSERT_NE(screen, nullptr);
    auto* action = screen->findChild<QAction*>(QStringLiteral("register.editAccount"));
    ASSERT_NE(action, nullptr);
    QWidget* item = window.toolBar()->widgetForAction(action);
    window.findChild<QWidget*>(QStringLiteral("sidebarList"))->setFocus(Qt::TabFocusReason);
    for (int step = 0; step < 100 && QApplication::focusWidget() != item; ++step) {
        QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), item);
    const Library before = app.store()->library();

    keys::hold(window.windowHandle(), Qt::Key_Space, 10);

    EXPECT_EQ(app.appState()->sheet(), std::optional(ActiveSheet::editAccount(chequing)));
    QDialog* sheet = window.contentView()->sheetDialog();
    ASSERT_NE(sheet, nullptr);
    auto* editor = sheet->findChild<AccountEditor*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->nameField()->text(), before.accounts.findById(chequing)->name);
    sheet->reject();
    settle();
    EXPECT_EQ(app.store()->library(), before);
}

// A held key's repeats press no shortcut either, marked as repeats or not (the toolkit now and then
// misses the mark of one on a busy machine): Delete held where Delete is a shortcut acts once.
TEST(PressRulesShortcutTest, AHeldKeysRepeatsPressNoShortcut)
{
    const PressRules rules;
    QWidget window;
    window.resize(200, 100);
    auto* row = new QPushButton(QStringLiteral("Row"), &window);
    auto* remove = new QAction(QStringLiteral("Delete"), &window);
    remove->setShortcut(QKeySequence(QKeySequence::Delete));
    window.addAction(remove);
    int deleted = 0;
    QObject::connect(remove, &QAction::triggered, [&deleted] { ++deleted; });
    activate(window);
    row->setFocus(Qt::TabFocusReason);

    keys::hold(window.windowHandle(), Qt::Key_Delete, 4);

    EXPECT_EQ(deleted, 1);
}
