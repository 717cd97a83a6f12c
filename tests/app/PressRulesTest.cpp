#include "Activate.h"
#include "Desktop.h"
#include "Keys.h"
#include "Settle.h"
#include "SheetRequests.h"
#include "ShellFixture.h"

#include "accounts/AccountEditor.h"
#include "dashboard/UpcomingBillsCard.h"
#include "frame/ActiveSheet.h"
#include "frame/AppState.h"
#include "frame/Confirmation.h"
#include "frame/SheetScaffold.h"
#include "frame/SidebarItem.h"
#include "importing/ImportReviewModel.h"
#include "kit/Alert.h"
#include "kit/AmountField.h"
#include "kit/Formatting.h"
#include "kit/PressRules.h"
#include "kit/RowKeys.h"
#include "money/EnumText.h"
#include "planning/CategoriesView.h"
#include "planning/GoalDraft.h"
#include "reconcile/ReconcileTableModel.h"
#include "reconcile/ReconcileView.h"
#include "reconcile/Reconciliation.h"
#include "register/RegisterQuery.h"
#include "register/RegisterTableModel.h"
#include "register/RegisterView.h"
#include "shell/ContentView.h"
#include "shell/DetailView.h"
#include "shell/MainWindow.h"
#include "sidebar/SidebarView.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOption>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <optional>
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
    // Where a click lands: a widget and a point in it.
    struct Spot {
        QWidget* widget = nullptr;
        QPoint at;
    };
    // Finds the spot of a click as the click comes.
    using Find = std::function<Spot(TobaruApp&)>;

    // One press of a person's, `after` milliseconds after the one before: a key where the keyboard
    // is, or else a click on the spot found.
    struct Press {
        std::optional<Qt::Key> key;
        Find spot;
        int after = 0;
    };
    static Press key(Qt::Key key, int after) { return {key, {}, after}; }
    static Press click(Find spot, int after) { return {std::nullopt, std::move(spot), after}; }

    // Makes `press` at the person's pace, through the window system: a key into the window that
    // has the keyboard, a click into the window under the spot. Whether the spot showed.
    static bool make(desktop::Pace& pace, TobaruApp& app, const Press& press)
    {
        if (press.key) {
            QWindow* window = QGuiApplication::focusWindow();
            pace.key(window ? window : app.mainWindow()->windowHandle(), *press.key, press.after);
            return true;
        }
        const Spot spot = press.spot(app);
        if (!spot.widget || !spot.widget->isVisible() || !spot.widget->rect().contains(spot.at)) {
            ADD_FAILURE() << "nothing shows to click";
            return false;
        }
        QWidget* window = spot.widget->window();
        const QPoint at = spot.widget->mapTo(window, spot.at);
        QWidget* under = window->childAt(at);
        if (!under || (under != spot.widget && !spot.widget->isAncestorOf(under))) {
            ADD_FAILURE() << "what the click aims at is covered";
            return false;
        }
        pace.click(window->windowHandle(), at, press.after);
        return true;
    }

    // The middle of what `find` finds: of a check box, of its box and title, where a click takes.
    static Find middleOf(std::function<QWidget*(TobaruApp&)> find)
    {
        return [find = std::move(find)](TobaruApp& app) {
            QWidget* widget = find(app);
            if (auto* box = qobject_cast<QCheckBox*>(widget)) {
                QStyleOptionButton option;
                option.initFrom(box);
                option.text = box->text();
                option.icon = box->icon();
                option.iconSize = box->iconSize();
                return Spot {box, box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box).center()};
            }
            return widget ? Spot {widget, widget->rect().center()} : Spot {};
        };
    }

    // The middle of the cell at `index` of `view`, or of the tick box the view draws there.
    static Spot cellOf(QAbstractItemView& view, const QModelIndex& index, bool tick = false)
    {
        if (!index.isValid()) {
            return {};
        }
        QRect cell = view.visualRect(index);
        if (tick) {
            QStyleOptionViewItem option;
            option.initFrom(&view);
            option.widget = &view;
            option.rect = cell;
            option.features = QStyleOptionViewItem::HasCheckIndicator;
            option.checkState = index.data(Qt::CheckStateRole).value<Qt::CheckState>();
            cell = view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &view);
        }
        return {view.viewport(), cell.center()};
    }

    static QDialog* sheetOf(TobaruApp& app) { return app.mainWindow()->contentView()->sheetDialog(); }

    // A new entry's sheet for the chequing account, reached with Tab to its field named `field`;
    // none when the keyboard didn't get there.
    static QDialog* newEntryAt(TobaruApp& app, const char* field)
    {
        activate(*app.mainWindow());
        app.appState()->setSheet(ActiveSheet::newTransaction(chequingOf(app)));
        settle();
        QDialog* sheet = sheetOf(app);
        if (!sheet) {
            return nullptr;
        }
        activate(*sheet);
        auto* target = sheet->findChild<QWidget*>(QLatin1String(field));
        for (int step = 0; step < 30 && target && QApplication::focusWidget() != target; ++step) {
            QTest::keyClick(sheet->windowHandle(), Qt::Key_Tab);
        }
        return target && QApplication::focusWidget() == target ? sheet : nullptr;
    }
    static QWidget* screenOf(TobaruApp& app) { return app.mainWindow()->contentView()->detailView()->currentScreen(); }

    // The button of `root` showing `title`, or named so by its tooltip (a goal's symbol).
    static QAbstractButton* titled(QWidget* root, const QString& title)
    {
        if (!root) {
            return nullptr;
        }
        for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
            if (button->isVisible()
                && (button->text() == title || (button->text().isEmpty() && button->toolTip() == title))) {
                return button;
            }
        }
        return nullptr;
    }

    // The button of the open sheet that saves it.
    static QWidget* saveOf(TobaruApp& app)
    {
        QDialog* sheet = sheetOf(app);
        auto* scaffold = sheet ? sheet->findChild<SheetScaffold*>() : nullptr;
        return scaffold ? scaffold->primaryButton() : nullptr;
    }

    // The sample's chequing account.
    static QUuid chequingOf(TobaruApp& app)
    {
        for (const Account& account : app.store()->library().accounts) {
            if (account.type == AccountType::chequing && !account.isClosed) {
                return account.id;
            }
        }
        return {};
    }

    // Presses Tab in `window` until `target` holds the keyboard, from the sidebar in the main
    // window; whether it does.
    static bool tabTo(QWidget& window, QWidget* target)
    {
        if (auto* sidebar = window.findChild<QWidget*>(QStringLiteral("sidebarList"))) {
            sidebar->setFocus(Qt::TabFocusReason);
        }
        for (int step = 0; step < 200 && QApplication::focusWidget() != target; ++step) {
            QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
        }
        return target && QApplication::focusWidget() == target;
    }

    // Types `text` into `window` key by key, a tab as Tab.
    static void typeInto(QWidget& window, const QString& text)
    {
        for (const QChar c : text) {
            if (c == u'\t') {
                QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
            } else {
                QTest::keyClick(window.windowHandle(), c.toLatin1());
            }
        }
    }

    // The entries `ids` of `after`, else of `before`, each by its payee and the start of its id, in
    // order: readable in a failure.
    template <typename Item>
    static QStringList named(const SharedList<Item>& before, const SharedList<Item>& after, const QSet<QUuid>& ids)
    {
        QStringList names;
        for (const QUuid& id : ids) {
            const Item* item = after.findById(id) ? after.findById(id) : before.findById(id);
            names.append((item ? item->payee : QStringLiteral("?")) + u' ' + id.toString(QUuid::WithoutBraces).left(8));
        }
        names.sort();
        return names;
    }

    // A sheet by its kind and what it is of: readable in a failure.
    static std::string nameOf(const std::optional<ActiveSheet>& sheet)
    {
        if (!sheet) {
            return "no sheet";
        }
        const std::string_view kind = EnumInfo<ActiveSheet::Kind>::titles[static_cast<std::size_t>(sheet->kind)];
        return std::string(kind) + ' ' + (sheet->id ? sheet->id->toString().toStdString() : std::string());
    }

    // The one entry of `after` that `before` did not hold and no other change; none otherwise.
    template <typename Item> static const Item* added(const SharedList<Item>& before, const SharedList<Item>& after)
    {
        const QSet<QUuid> ids = changed(before, after);
        return ids.size() == 1 ? after.findById(*ids.begin()) : nullptr;
    }

    // The entries of `before` and `after` that differ, or are in one only.
    template <typename Item> static QSet<QUuid> changed(const SharedList<Item>& before, const SharedList<Item>& after)
    {
        QSet<QUuid> ids;
        for (const Item& item : after) {
            const Item* was = before.findById(item.id);
            if (!was || !(*was == item)) {
                ids.insert(item.id);
            }
        }
        for (const Item& item : before) {
            if (!after.findById(item.id)) {
                ids.insert(item.id);
            }
        }
        return ids;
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
        QDialog* sheet = newEntryAt(app, "payee");
        ASSERT_NE(sheet, nullptr);
        auto* payee = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(payee, nullptr);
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

// A picker's search takes a held Backspace's repeats as a field does: each takes a letter back,
// so "Groc" held back to "G" and then "ift" typed reach the gifts, not a search for "Groift".
TEST_F(PressRulesTest, APickersSearchTakesAHeldBackspacesRepeats)
{
    TobaruApp& app = startWithSample();
    QDialog* sheet = newEntryAt(app, "category");
    ASSERT_NE(sheet, nullptr);
    auto* category = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(category, nullptr);
    // One search however long the test takes between its keys, each stamped by the desktop's clock.
    const int interval = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(60'000);
    const auto type = [sheet](std::initializer_list<Qt::Key> letters) {
        for (const Qt::Key letter : letters) {
            desktop::now() += 120;
            desktop::key(sheet->windowHandle(), QEvent::KeyPress, letter);
            desktop::now() += 1;
            desktop::key(sheet->windowHandle(), QEvent::KeyRelease, letter);
        }
        settle();
    };
    type({Qt::Key_G, Qt::Key_R, Qt::Key_O, Qt::Key_C});
    EXPECT_TRUE(category->currentText().contains(QStringLiteral("Groceries"))) << category->currentText().toStdString();

    keys::hold(sheet->windowHandle(), Qt::Key_Backspace, 2);
    type({Qt::Key_I, Qt::Key_F, Qt::Key_T});

    EXPECT_TRUE(category->currentText().contains(QStringLiteral("Gift"))) << category->currentText().toStdString();
    QApplication::setKeyboardInputInterval(interval);
    sheet->reject();
    settle();
}

// Space held on the toolbar's "Edit Account" on a busy machine: the toolkit misses a repeat's mark,
// so the button takes that repeat's release for the key coming up and opens the sheet while the
// key is still held. The repeats still coming go nowhere: not into the sheet's chosen Name field.
TEST_F(PressRulesTest, ASheetOpenedWhileAKeyIsHeldGetsNothingFromIt)
{
    TobaruApp& app = startWithSample();
    MainWindow& window = *app.mainWindow();
    const QUuid chequing = chequingOf(app);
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

// Pairs of presses at a person's pace (a click every 250-370 ms, a key every 85-170 ms, as the
// desktop stamps them) over the sample library's window. Presses aimed by the person each act,
// though they come within the double-click interval of the one before: ticks down a list, marks,
// one entry after another, a choice or check box then the sheet's Save. Presses that land on what
// came under an aim the person did not move act once, at the same pace: a second Return into the
// sheet the first opened, a second Return on a card row drawn again.
TEST_F(PressRulesTest, PressesAtAPersonsPaceActOnWhatThePersonAimedAt)
{
    ASSERT_GT(desktop::Pace::interval(), 370) << "the pace would not come within the interval";
    // Found as each case reaches its place: the account shown, the entries its presses go to (rows,
    // reminders), in order, and those a reconciliation is to mark reconciled.
    QUuid account;
    QList<QUuid> entries;
    QSet<QUuid> reconciled;

    // ---- Where the presses go.
    const auto registerCell = [&entries](qsizetype entry, RegisterColumn column) -> Find {
        return [&entries, entry, column](TobaruApp& app) {
            auto* view = qobject_cast<RegisterView*>(screenOf(app));
            if (!view || entry >= entries.size()) {
                return Spot {};
            }
            const int row = view->model()->shownRow(entries[entry]);
            return cellOf(*view->table(), view->model()->index(row, static_cast<int>(column)));
        };
    };
    const auto reconcileTick = [&entries](qsizetype entry) -> Find {
        return [&entries, entry](TobaruApp& app) {
            auto* view = sheetOf(app) ? sheetOf(app)->findChild<ReconcileView*>() : nullptr;
            if (!view || entry >= entries.size()) {
                return Spot {};
            }
            const auto& rows = view->reconciliation().rows();
            const auto row
                = std::find_if(rows.begin(), rows.end(), [&](const Transaction* t) { return t->id == entries[entry]; });
            return row == rows.end()
                ? Spot {}
                : cellOf(*view->table(),
                    view->model()->index(static_cast<int>(row - rows.begin()), ReconcileTableModel::tick), true);
        };
    };
    const auto importTick = [](int row) -> Find {
        return [row](TobaruApp& app) {
            auto* table = sheetOf(app) ? sheetOf(app)->findChild<QTableView*>() : nullptr;
            return table ? cellOf(*table, table->model()->index(row, ImportReviewModel::tick), true) : Spot {};
        };
    };
    const auto sidebarRow = [](SidebarItem::Kind kind) -> Find {
        return [kind](TobaruApp& app) {
            auto* sidebar = app.mainWindow()->findChild<SidebarView*>();
            QListWidgetItem* item = sidebar ? sidebar->row(SidebarItem::overview(kind)) : nullptr;
            return item ? Spot {sidebar->list()->viewport(), sidebar->list()->visualItemRect(item).center()} : Spot {};
        };
    };
    const auto categoryRow = [](const char* name) -> Find {
        return [name](TobaruApp& app) {
            auto* view = qobject_cast<CategoriesView*>(screenOf(app));
            const QList<QTreeWidgetItem*> items = view
                ? view->tree()->findItems(QString::fromUtf8(name), Qt::MatchExactly | Qt::MatchRecursive)
                : QList<QTreeWidgetItem*>();
            return items.size() == 1 ? Spot {view->tree()->viewport(), view->tree()->visualItemRect(items[0]).center()}
                                     : Spot {};
        };
    };
    const auto inSheet = [](const char* title) {
        return middleOf([title](TobaruApp& app) { return titled(sheetOf(app), QString::fromUtf8(title)); });
    };
    const Find save = middleOf(&PressRulesTest::saveOf);
    const auto toolbarItem = [](const char* name) {
        return middleOf([name](TobaruApp& app) -> QWidget* {
            auto* view = qobject_cast<RegisterView*>(screenOf(app));
            QAction* action = view ? view->action(QString::fromLatin1(name)) : nullptr;
            return action ? app.mainWindow()->toolBar()->widgetForAction(action) : nullptr;
        });
    };
    const Find questionsAction = middleOf([](TobaruApp&) -> QWidget* {
        auto* alert = qobject_cast<Alert*>(QApplication::activeModalWidget());
        return alert ? Confirmation::actionButton(alert) : nullptr;
    });

    // ---- How the presses' places are reached.
    // The chequing register with `count` of its entries on show that a click marks: neither
    // reconciled nor a transfer.
    const auto chequingRows = [&](TobaruApp& app, int count) {
        account = chequingOf(app);
        app.appState()->setSelection(SidebarItem::account(account));
        settle();
        activate(*app.mainWindow());
        auto* view = qobject_cast<RegisterView*>(screenOf(app));
        ASSERT_NE(view, nullptr);
        entries.clear();
        for (int row = 0; row < view->model()->rowCount() && entries.size() < count; ++row) {
            const Transaction& entry = view->model()->entry(row);
            const QRect cell = view->table()->visualRect(view->model()->index(row, 0));
            if (entry.cleared != ClearedState::reconciled && !entry.transferID
                && view->table()->viewport()->rect().contains(cell)) {
                entries.append(entry.id);
            }
        }
        ASSERT_EQ(entries.size(), count) << "too few entries on show";
    };
    // The chequing account's reconciliation, its first `count` rows to be turned over: those
    // ticked unticked and the others ticked, after which the statement's ending balance is met.
    const auto reconciliation = [&](TobaruApp& app, int count, bool byKeys) {
        account = chequingOf(app);
        QDialog* sheet = openSheet(app, ActiveSheet::reconcile(account));
        ASSERT_NE(sheet, nullptr);
        auto* view = sheet->findChild<ReconcileView*>();
        ASSERT_NE(view, nullptr);
        const Reconciliation& state = view->reconciliation();
        ASSERT_GE(state.rows().size(), static_cast<std::size_t>(count));
        entries.clear();
        reconciled = state.tickedListed();
        for (int row = 0; row < count; ++row) {
            const QUuid id = state.rows()[row]->id;
            entries.append(id);
            if (!reconciled.remove(id)) {
                reconciled.insert(id);
            }
        }
        ASSERT_NE(reconciled, state.tickedListed());
        Decimal ending = state.lastReconciled();
        for (const Transaction* row : state.rows()) {
            if (reconciled.contains(row->id)) {
                ending += row->amount;
            }
        }
        auto* balance = view->findChild<AmountField*>(QStringLiteral("endingBalance"));
        ASSERT_NE(balance, nullptr);
        ASSERT_TRUE(tabTo(*sheet, balance));
        balance->selectAll();
        // Written as the person's locale writes it, with no grouping to type.
        typeInto(*sheet, Formatting().number(ending, 2).remove(QLocale().groupSeparator()));
        if (byKeys) {
            // The keyboard on the first row.
            ASSERT_TRUE(tabTo(*sheet, view->table()));
            ASSERT_EQ(view->table()->currentIndex().row(), 0);
        } else {
            QTest::keyClick(sheet->windowHandle(), Qt::Key_Tab);
        }
        ASSERT_EQ(state.statementBalance(), ending);
        ASSERT_FALSE(state.isBalanced()) << "the rows as they are meet the balance already";
    };
    // A new entry's sheet with a payee and an amount typed.
    const auto newEntry = [&](TobaruApp& app) {
        account = chequingOf(app);
        QDialog* sheet = openSheet(app, ActiveSheet::newTransaction(account));
        ASSERT_NE(sheet, nullptr);
        typeInto(*sheet, QStringLiteral("Quayside Ferries\t12"));
    };
    // The card's first row whose Enter may be used, with a row after it, holding the keyboard.
    qsizetype cardAt = -1;
    const auto cardRow = [&](TobaruApp& app) {
        app.appState()->setSelection(SidebarItem::overview(SidebarItem::Kind::dashboard));
        settle();
        activate(*app.mainWindow());
        auto* card = screenOf(app) ? screenOf(app)->findChild<UpcomingBillsCard*>() : nullptr;
        ASSERT_NE(card, nullptr);
        entries.clear();
        for (qsizetype row = 0; row + 1 < card->rows().size() && entries.isEmpty(); ++row) {
            if (card->enterButton(row)->isEnabled()) {
                entries.append(card->rows()[row].item.id);
                cardAt = row;
                ASSERT_TRUE(tabTo(*app.mainWindow(), card->enterButton(row)));
            }
        }
        ASSERT_EQ(entries.size(), 1) << "no row of the card may be entered";
    };

    // ---- What the library holds afterwards.
    // The reminder of the card's row moved on to its next due date, once, and nothing else changed.
    const auto cardRowBooked = [&entries](TobaruApp& app, const Library& before) {
        const Library& after = app.store()->library();
        EXPECT_EQ(named(before.scheduled, after.scheduled, changed(before.scheduled, after.scheduled)),
            named(before.scheduled, after.scheduled, {entries[0]}));
        EXPECT_EQ(after.transactions.size(), before.transactions.size() + 1);
        EXPECT_EQ(app.mainWindow()->undoStack()->count(), 1);
        EXPECT_FALSE(app.appState()->sheet().has_value()) << "a sheet opened";
    };
    // The register's entries pressed had their marks turned over, and nothing else changed.
    const auto marksTurned = [&entries](TobaruApp& app, const Library& before) {
        const Library& after = app.store()->library();
        EXPECT_EQ(named(before.transactions, after.transactions, changed(before.transactions, after.transactions)),
            named(before.transactions, after.transactions, QSet<QUuid>(entries.begin(), entries.end())));
        for (const QUuid& id : entries) {
            const Transaction* was = before.transactions.findById(id);
            const Transaction* now = after.transactions.findById(id);
            ASSERT_TRUE(was && now);
            const ClearedState turned
                = was->cleared == ClearedState::uncleared ? ClearedState::cleared : ClearedState::uncleared;
            EXPECT_EQ(rawName(now->cleared), rawName(turned)) << now->payee.toStdString();
        }
    };
    // The rows the reconciliation was to tick, and only those, are reconciled, with no adjustment.
    const auto reconciledAsTicked = [&reconciled](TobaruApp& app, const Library& before) {
        EXPECT_FALSE(sheetOf(app)) << "the sheet is still open";
        const Library& after = app.store()->library();
        QSet<QUuid> nowReconciled;
        for (const Transaction& entry : after.transactions) {
            const Transaction* was = before.transactions.findById(entry.id);
            if (entry.cleared == ClearedState::reconciled && (!was || was->cleared != ClearedState::reconciled)) {
                nowReconciled.insert(entry.id);
            }
        }
        EXPECT_EQ(named(before.transactions, after.transactions, nowReconciled),
            named(before.transactions, after.transactions, reconciled));
        // Nothing else changed: no balance adjustment was added.
        EXPECT_EQ(named(before.transactions, after.transactions, changed(before.transactions, after.transactions)),
            named(before.transactions, after.transactions, reconciled));
    };
    // The deposit typed was saved.
    const auto depositSaved = [&account](TobaruApp& app, const Library& before) {
        const Transaction* entry = added(before.transactions, app.store()->library().transactions);
        ASSERT_NE(entry, nullptr) << "nothing was saved";
        EXPECT_EQ(entry->payee, QStringLiteral("Quayside Ferries"));
        EXPECT_EQ(entry->accountID, account);
        EXPECT_EQ(entry->amount, Decimal(12)) << "not saved as a deposit";
        EXPECT_FALSE(sheetOf(app)) << "the sheet is still open";
    };
    // `sheet` is open, and the library is as it was.
    const auto sheetOpen = [](std::function<ActiveSheet(TobaruApp&)> sheet) {
        return [sheet = std::move(sheet)](TobaruApp& app, const Library& before) {
            const std::optional<ActiveSheet> expected = sheet(app);
            EXPECT_TRUE(app.appState()->sheet() == expected)
                << nameOf(app.appState()->sheet()) << " instead of " << nameOf(expected);
            EXPECT_TRUE(sheetOf(app) && sheetOf(app)->isVisible()) << "no sheet shows";
            EXPECT_TRUE(app.store()->library() == before) << "something was saved";
        };
    };

    struct Case {
        const char* name;
        // Brings the window to where the presses start.
        std::function<void(TobaruApp&)> reach;
        QList<Press> presses;
        // What the presses did, from the library as it was before them.
        std::function<void(TobaruApp&, const Library& before)> expect;
    };
    const Case cases[] = {
        // Both act.
        {"the reconciliation's ticks clicked down the list, then Finish",
            [&](TobaruApp& app) { reconciliation(app, 6, false); },
            {click(reconcileTick(0), 300), click(reconcileTick(1), 250), click(reconcileTick(2), 370),
                click(reconcileTick(3), 280), click(reconcileTick(4), 330), click(reconcileTick(5), 260),
                click(middleOf([](TobaruApp& app) -> QWidget* {
                    auto* view = sheetOf(app) ? sheetOf(app)->findChild<ReconcileView*>() : nullptr;
                    return view ? view->finishButton() : nullptr;
                }),
                    300)},
            reconciledAsTicked},
        {"the reconciliation's ticks by Space and Down, then Finish",
            [&](TobaruApp& app) { reconciliation(app, 5, true); },
            {key(Qt::Key_Space, 300), key(Qt::Key_Down, 120), key(Qt::Key_Space, 85), key(Qt::Key_Down, 170),
                key(Qt::Key_Space, 100), key(Qt::Key_Down, 150), key(Qt::Key_Space, 130), key(Qt::Key_Down, 90),
                key(Qt::Key_Space, 110),
                click(middleOf([](TobaruApp& app) -> QWidget* {
                    auto* view = sheetOf(app) ? sheetOf(app)->findChild<ReconcileView*>() : nullptr;
                    return view ? view->finishButton() : nullptr;
                }),
                    300)},
            reconciledAsTicked},
        {"the reconciliation's ticks by Space, a click, then Down and Space: the click puts the keyboard on its row",
            [&](TobaruApp& app) { reconciliation(app, 3, true); },
            {key(Qt::Key_Space, 300), click(reconcileTick(1), 250), key(Qt::Key_Down, 150), key(Qt::Key_Space, 120),
                click(middleOf([](TobaruApp& app) -> QWidget* {
                    auto* view = sheetOf(app) ? sheetOf(app)->findChild<ReconcileView*>() : nullptr;
                    return view ? view->finishButton() : nullptr;
                }),
                    300)},
            reconciledAsTicked},
        {"the register's cleared marks clicked down the list", [&](TobaruApp& app) { chequingRows(app, 5); },
            {click(registerCell(0, RegisterColumn::cleared), 300), click(registerCell(1, RegisterColumn::cleared), 300),
                click(registerCell(2, RegisterColumn::cleared), 250),
                click(registerCell(3, RegisterColumn::cleared), 370),
                click(registerCell(4, RegisterColumn::cleared), 300)},
            marksTurned},
        {"the register's cleared marks by Space and Down",
            [&](TobaruApp& app) {
                chequingRows(app, 4);
                if (!HasFatalFailure()) {
                    // The keyboard on the first of them, by a click on its payee.
                    auto* view = qobject_cast<RegisterView*>(screenOf(app));
                    const QModelIndex payee = view->model()->index(
                        view->model()->shownRow(entries[0]), static_cast<int>(RegisterColumn::payee));
                    QTest::mouseClick(view->table()->viewport(), Qt::LeftButton, Qt::NoModifier,
                        view->table()->visualRect(payee).center());
                    settle();
                    ASSERT_EQ(QApplication::focusWidget(), view->table());
                    ASSERT_EQ(view->table()->currentIndex().row(), payee.row());
                    // The entries the keys go down to.
                    for (qsizetype i = 1; i < entries.size(); ++i) {
                        entries[i] = view->model()->id(payee.row() + static_cast<int>(i));
                    }
                }
            },
            {key(Qt::Key_Space, 300), key(Qt::Key_Down, 100), key(Qt::Key_Space, 150), key(Qt::Key_Down, 85),
                key(Qt::Key_Space, 120), key(Qt::Key_Down, 170), key(Qt::Key_Space, 100)},
            marksTurned},
        {"two lines of a statement unticked, then Import",
            [&](TobaruApp& app) {
                account = chequingOf(app);
                ASSERT_NE(openSheet(app,
                              ActiveSheet::importReview(statementOf(account, now,
                                  {QStringLiteral("Corner Bakery"), QStringLiteral("Book Nook"),
                                      QStringLiteral("Tea House"), QStringLiteral("Map Shop")}))),
                    nullptr);
            },
            {click(importTick(1), 300), click(importTick(2), 300), click(save, 300)},
            [](TobaruApp& app, const Library& before) {
                const Library& after = app.store()->library();
                QStringList imported;
                for (const QUuid& id : changed(before.transactions, after.transactions)) {
                    imported.append(
                        after.transactions.findById(id) ? after.transactions.findById(id)->payee : QString());
                }
                imported.sort();
                EXPECT_EQ(imported, (QStringList {QStringLiteral("Corner Bakery"), QStringLiteral("Map Shop")}));
            }},
        {"Budget, then Reports in the sidebar", [](TobaruApp&) {},
            {click(sidebarRow(SidebarItem::Kind::budget), 300), click(sidebarRow(SidebarItem::Kind::reports), 250)},
            [](TobaruApp& app, const Library& before) {
                ASSERT_TRUE(app.appState()->selection().has_value());
                EXPECT_EQ(app.appState()->selection()->title(), QStringLiteral("Reports"));
                EXPECT_TRUE(app.store()->library() == before) << "something was saved";
            }},
        {"Fuel, then Parking in Categories, then Return",
            [](TobaruApp& app) {
                app.appState()->setSelection(SidebarItem::overview(SidebarItem::Kind::categories));
                settle();
                activate(*app.mainWindow());
            },
            {click(categoryRow("Fuel"), 300), click(categoryRow("Parking"), 300), key(Qt::Key_Return, 150)},
            sheetOpen([](TobaruApp& app) {
                QUuid parking;
                for (const Category& category : app.store()->library().categories) {
                    if (category.name == QStringLiteral("Parking")) {
                        parking = category.id;
                    }
                }
                return ActiveSheet::category(parking, CategoryKind::expense);
            })},
        {"a register row, then the toolbar's New Transaction", [&](TobaruApp& app) { chequingRows(app, 1); },
            {click(registerCell(0, RegisterColumn::payee), 300), click(toolbarItem("register.newTransaction"), 300)},
            sheetOpen([&account](TobaruApp&) { return ActiveSheet::newTransaction(account); })},
        {"a register row, Delete, then the question's Delete", [&](TobaruApp& app) { chequingRows(app, 1); },
            {click(registerCell(0, RegisterColumn::payee), 300), key(Qt::Key_Delete, 150), click(questionsAction, 150)},
            [&entries](TobaruApp& app, const Library& before) {
                const Library& after = app.store()->library();
                EXPECT_EQ(
                    named(before.transactions, after.transactions, changed(before.transactions, after.transactions)),
                    named(before.transactions, after.transactions, {entries[0]}));
                EXPECT_EQ(after.transactions.findById(entries[0]), nullptr) << "the entry is still there";
            }},
        {"a click on Deposit, then Return", newEntry, {click(inSheet("Deposit"), 300), key(Qt::Key_Return, 150)},
            depositSaved},
        {"Space on Deposit, then a click on Save",
            [&](TobaruApp& app) {
                newEntry(app);
                QDialog* sheet = sheetOf(app);
                ASSERT_NE(sheet, nullptr);
                ASSERT_TRUE(tabTo(*sheet, titled(sheet, QStringLiteral("Payment"))));
                QTest::keyClick(sheet->windowHandle(), Qt::Key_Right);
                ASSERT_EQ(QApplication::focusWidget(), titled(sheet, QStringLiteral("Deposit")));
            },
            {key(Qt::Key_Space, 300), click(save, 300)}, depositSaved},
        {"a click on a goal's symbol with the keyboard on the symbols, then Return",
            [&](TobaruApp& app) {
                QDialog* sheet = openSheet(app, ActiveSheet::goal(std::nullopt));
                ASSERT_NE(sheet, nullptr);
                typeInto(*sheet, QStringLiteral("Canoe\t\t900"));
                ASSERT_TRUE(tabTo(*sheet, titled(sheet, GoalDraft::symbolNames().value(0))));
            },
            {click(middleOf([](TobaruApp& app) -> QWidget* {
                 return titled(sheetOf(app), GoalDraft::symbolNames().value(2));
             }),
                 300),
                key(Qt::Key_Return, 200)},
            [](TobaruApp& app, const Library& before) {
                const SavingsGoal* canoe = added(before.goals, app.store()->library().goals);
                ASSERT_NE(canoe, nullptr) << "nothing was saved";
                EXPECT_EQ(canoe->symbolName, GoalDraft::symbolNames().value(2));
            }},
        {"a click on Tax Related, then Return",
            [](TobaruApp& app) {
                QDialog* sheet = openSheet(app, ActiveSheet::category(std::nullopt, CategoryKind::expense));
                ASSERT_NE(sheet, nullptr);
                typeInto(*sheet, QStringLiteral("Pets"));
            },
            {click(inSheet("Tax Related"), 300), key(Qt::Key_Return, 150)},
            [](TobaruApp& app, const Library& before) {
                const Category* pets = added(before.categories, app.store()->library().categories);
                ASSERT_NE(pets, nullptr) << "nothing was saved";
                EXPECT_EQ(pets->name, QStringLiteral("Pets"));
                EXPECT_TRUE(pets->isTaxRelated);
            }},
        {"Space on Enter Automatically When Due, then Return",
            [&](TobaruApp& app) {
                entries.clear();
                for (const ScheduledTransaction& reminder : app.store()->library().scheduled) {
                    if (!reminder.autoEnter && entries.isEmpty()) {
                        entries.append(reminder.id);
                    }
                }
                ASSERT_EQ(entries.size(), 1);
                QDialog* sheet = openSheet(app, ActiveSheet::scheduled(entries[0]));
                ASSERT_NE(sheet, nullptr);
                QWidget* box = nullptr;
                for (QLabel* label : sheet->findChildren<QLabel*>()) {
                    if (label->text() == QStringLiteral("Enter Automatically When Due")) {
                        box = label->buddy();
                    }
                }
                ASSERT_TRUE(qobject_cast<QCheckBox*>(box));
                ASSERT_TRUE(tabTo(*sheet, box));
            },
            {key(Qt::Key_Space, 300), key(Qt::Key_Return, 120)},
            [&entries](TobaruApp& app, const Library& before) {
                const Library& after = app.store()->library();
                EXPECT_EQ(named(before.scheduled, after.scheduled, changed(before.scheduled, after.scheduled)),
                    named(before.scheduled, after.scheduled, {entries[0]}));
                const ScheduledTransaction* reminder = after.scheduled.findById(entries[0]);
                ASSERT_NE(reminder, nullptr);
                EXPECT_TRUE(reminder->autoEnter) << "not saved as entered automatically";
            }},

        // Act once.
        {"Return on Edit Account, again into the sheet it opened",
            [&](TobaruApp& app) {
                chequingRows(app, 1);
                auto* view = qobject_cast<RegisterView*>(screenOf(app));
                QAction* action = view ? view->action(QStringLiteral("register.editAccount")) : nullptr;
                ASSERT_NE(action, nullptr);
                ASSERT_TRUE(tabTo(*app.mainWindow(), app.mainWindow()->toolBar()->widgetForAction(action)));
            },
            {key(Qt::Key_Return, 300), key(Qt::Key_Return, 150)},
            sheetOpen([&account](TobaruApp&) { return ActiveSheet::editAccount(account); })},
        {"Return twice on the Upcoming card's Enter", cardRow, {key(Qt::Key_Return, 300), key(Qt::Key_Return, 120)},
            cardRowBooked},
        // The row now in its place slid there as the first acted; the pointer came from elsewhere.
        {"Return on the Upcoming card's Enter, then a click on the row in its place 250 ms later", cardRow,
            {key(Qt::Key_Return, 300),
                click(middleOf([&cardAt](TobaruApp& app) -> QWidget* {
                    auto* card = screenOf(app) ? screenOf(app)->findChild<UpcomingBillsCard*>() : nullptr;
                    return card ? card->enterButton(cardAt) : nullptr;
                }),
                    250)},
            cardRowBooked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshHome();
        TobaruApp& app = startWithSample();
        app.mainWindow()->resize(1280, 820);
        activate(*app.mainWindow());
        ASSERT_NO_FATAL_FAILURE(c.reach(app));
        const Library before = app.store()->library();
        {
            desktop::Pace pace;
            for (const Press& press : c.presses) {
                if (!make(pace, app, press)) {
                    break;
                }
            }
        }
        c.expect(app, before);
    }
}

// A key that acts as a shortcut and opens a window (Ctrl+N's sheet) or a question (Delete on a row)
// is a press for the clicks that follow: a click soon after, where the pointer rested as the key
// went down, on what the key brought under it, does nothing; a click the person moved the pointer
// for acts.
TEST_F(PressRulesTest, AClickSoonAfterAShortcutActsOnlyWhereThePersonMovedThePointer)
{
    ASSERT_GT(desktop::Pace::interval(), 150);
    const int distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
    const auto deposit = [](TobaruApp& app) -> QWidget* { return titled(sheetOf(app), QStringLiteral("Deposit")); };
    const auto deleteButton = [](TobaruApp&) -> QWidget* {
        auto* question = qobject_cast<Alert*>(QApplication::activeModalWidget());
        return question ? Confirmation::actionButton(question) : nullptr;
    };
    const auto closeAll = [](TobaruApp& app) {
        if (auto* question = qobject_cast<Alert*>(QApplication::activeModalWidget())) {
            question->reject();
        }
        app.appState()->setSheet(std::nullopt);
        settle();
        activate(*app.mainWindow());
    };
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::function<QWidget*(TobaruApp&)> button;
        bool moved;
        // Whether the click acted: Deposit chosen, or the entry deleted.
        bool acts;
    };
    const Case cases[] = {
        {"Ctrl+N, then a click on the sheet's Deposit, the pointer still", Qt::Key_N, Qt::ControlModifier, deposit,
            false, false},
        {"Ctrl+N, then a click on the sheet's Deposit, the pointer moved", Qt::Key_N, Qt::ControlModifier, deposit,
            true, true},
        {"Delete, then a click on the question's Delete, the pointer still", Qt::Key_Delete, Qt::NoModifier,
            deleteButton, false, false},
        {"Delete, then a click on the question's Delete, the pointer moved", Qt::Key_Delete, Qt::NoModifier,
            deleteButton, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshHome();
        TobaruApp& app = startWithSample();
        MainWindow& window = *app.mainWindow();
        window.resize(1280, 820);
        activate(window);
        app.appState()->setSelection(SidebarItem::account(chequingOf(app)));
        settle();
        auto* view = qobject_cast<RegisterView*>(screenOf(app));
        ASSERT_NE(view, nullptr);
        QUuid entry;
        QPoint row;
        for (int at = 0; at < view->model()->rowCount() && entry.isNull(); ++at) {
            const Transaction& t = view->model()->entry(at);
            const QRect cell
                = view->table()->visualRect(view->model()->index(at, static_cast<int>(RegisterColumn::payee)));
            if (t.cleared != ClearedState::reconciled && !t.transferID
                && view->table()->viewport()->rect().contains(cell)) {
                entry = t.id;
                row = view->table()->viewport()->mapTo(&window, cell.center());
            }
        }
        ASSERT_FALSE(entry.isNull());

        // Where the button comes, learnt from the window the key opens.
        QTest::mouseClick(
            view->table()->viewport(), Qt::LeftButton, {}, view->table()->viewport()->mapFrom(&window, row));
        settle();
        keys::click(window.windowHandle(), c.key, c.modifiers);
        settle();
        QWidget* button = c.button(app);
        ASSERT_NE(button, nullptr) << "the key opened nothing";
        const QPoint rest = button->mapToGlobal(button->rect().center());
        const QPoint clicked = rest + QPoint(c.moved ? distance + 3 : 0, 0);
        ASSERT_GT(button->width() / 2, distance + 3);
        closeAll(app);
        ASSERT_TRUE(window.rect().contains(window.mapFromGlobal(rest)));

        const Library before = app.store()->library();
        {
            desktop::Pace pace;
            // The row chosen, the pointer left resting where the button will come, then the key.
            pace.click(window.windowHandle(), row, 300);
            pace.move(window.windowHandle(), window.mapFromGlobal(rest), 1000);
            pace.key(window.windowHandle(), c.key, 1200, c.modifiers);
            button = c.button(app);
            ASSERT_NE(button, nullptr) << "the key opened nothing";
            QWidget* shown = button->window();
            pace.click(shown->windowHandle(), shown->mapFromGlobal(clicked), 150);
        }
        const Library& after = app.store()->library();
        if (c.key == Qt::Key_N) {
            EXPECT_TRUE(after == before);
            auto* choice = qobject_cast<QAbstractButton*>(deposit(app));
            ASSERT_NE(choice, nullptr) << "the sheet went";
            EXPECT_EQ(choice->isChecked(), c.acts);
        } else {
            EXPECT_EQ(changed(before.transactions, after.transactions), c.acts ? QSet<QUuid> {entry} : QSet<QUuid> {});
            EXPECT_EQ(after.transactions.findById(entry) == nullptr, c.acts);
            EXPECT_EQ(deleteButton(app) != nullptr, !c.acts) << "the question";
        }
        closeAll(app);
    }
}

// A menu's item chosen with a click is a press for the clicks that follow, as a shortcut is: the
// question it opens under the still pointer takes no click soon after; a click the person moved
// the pointer for acts.
TEST(PressRulesMenuTest, WhatAMenusItemOpensUnderTheStillPointerTakesNoQuickClick)
{
    const int distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "the pointer moved" : "the pointer still");
        const PressRules rules;
        QWidget window;
        window.setGeometry(100, 100, 500, 400);
        activate(window);
        QDialog question(&window);
        auto* remove = new QPushButton(QStringLiteral("Delete"), &question);
        remove->setMinimumWidth(160);
        (new QVBoxLayout(&question))->addWidget(remove);
        int removed = 0;
        QObject::connect(remove, &QPushButton::clicked, &question, [&] {
            ++removed;
            question.accept();
        });
        QMenu menu(&window);
        menu.addAction(QStringLiteral("Rename…"));
        QAction* item = menu.addAction(QStringLiteral("Delete…"));
        QObject::connect(item, &QAction::triggered, &question, &QDialog::open);

        // Where the question's button comes; the menu opened so that its item lies there.
        question.open();
        settle();
        const QPoint button = remove->mapToGlobal(remove->rect().center());
        question.reject();
        menu.popup(button);
        settle();
        menu.popup(button - menu.actionGeometry(item).center());
        settle();
        ASSERT_EQ(menu.mapToGlobal(menu.actionGeometry(item).center()), button);

        desktop::Pace pace;
        pace.click(menu.windowHandle(), menu.actionGeometry(item).center(), 300);
        ASSERT_TRUE(question.isVisible()) << "the item opened nothing";
        ASSERT_TRUE(question.windowHandle());
        const QPoint at = button + QPoint(moved ? distance + 3 : 0, 0);
        pace.click(question.windowHandle(), question.mapFromGlobal(at), 150);
        EXPECT_EQ(removed, moved ? 1 : 0);
        EXPECT_EQ(question.isVisible(), !moved);
        question.reject();
        settle();
    }
}

// The keyboard moved by a held arrow's repeats is where the person put it: Space pressed soon after
// ticks the row the arrow went down to, however many repeats carried it there.
TEST(PressRulesHeldMoveTest, WhereAHeldArrowTookTheKeyboardIsThePersons)
{
    const PressRules rules;
    QTableView table;
    QStandardItemModel rows(5, 1);
    for (int row = 0; row < rows.rowCount(); ++row) {
        auto* item = new QStandardItem(QStringLiteral("Row %1").arg(row));
        item->setCheckable(true);
        rows.setItem(row, item);
    }
    table.setModel(&rows);
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.setSelectionMode(QAbstractItemView::SingleSelection);
    RowKeys::of(&table).toggle([&rows](const QModelIndex& index) {
        QStandardItem* item = rows.itemFromIndex(index);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    table.resize(300, 240);
    activate(table);
    table.setFocus(Qt::TabFocusReason);
    table.setCurrentIndex(rows.index(0, 0));
    QWindow* window = table.windowHandle();

    desktop::Pace pace;
    pace.key(window, Qt::Key_Space, 0);
    // Down held: its first press, one repeat, then let go, all within the interval of that Space.
    desktop::now() += 50;
    desktop::key(window, QEvent::KeyPress, Qt::Key_Down);
    desktop::now() += 150;
    desktop::key(window, QEvent::KeyRelease, Qt::Key_Down, true);
    desktop::key(window, QEvent::KeyPress, Qt::Key_Down, true);
    desktop::now() += 20;
    desktop::key(window, QEvent::KeyRelease, Qt::Key_Down);
    settle();
    ASSERT_EQ(table.currentIndex().row(), 2);
    pace.key(window, Qt::Key_Space, 300);

    QList<int> ticked;
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (rows.item(row)->checkState() == Qt::Checked) {
            ticked.append(row);
        }
    }
    EXPECT_EQ(ticked, QList<int>({0, 2}));
}
