#include "Activate.h"
#include "Keys.h"
#include "Settle.h"
#include "ShellFixture.h"

#include "frame/AppState.h"
#include "frame/SidebarItem.h"
#include "kit/PressRules.h"
#include "shell/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QPointer>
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
        if (qobject_cast<QMenu*>(widget) || qobject_cast<QFileDialog*>(widget)) {
            QMetaObject::invokeMethod(
                widget, [widget] { closeWindow(widget); }, Qt::QueuedConnection);
        }
        return false;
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
