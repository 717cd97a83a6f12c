#include "Activate.h"
#include "Settle.h"
#include "SheetRequests.h"
#include "ShellFixture.h"
#include "VisualOrder.h"
#include "support/TestDecimal.h"

#include "backup/PasswordPrompt.h"
#include "frame/ActiveSheet.h"
#include "frame/AppState.h"
#include "kit/Alert.h"
#include "kit/SegmentedPicker.h"
#include "ops/SampleLibrary.h"
#include "planning/GoalCard.h"
#include "planning/GoalsView.h"
#include "planning/UpcomingList.h"
#include "register/RegisterView.h"
#include "settings/SettingsView.h"
#include "settings/SettingsWindow.h"
#include "shell/ContentView.h"
#include "shell/DetailView.h"
#include "shell/MainWindow.h"
#include "shell/MenuCommands.h"
#include "store/LibraryStore.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>

using namespace tobaru;

namespace
{

using events::settle;

// A sheet window: modal over the main window, sized by its content alone, and with no
// minimise or maximise button.
void expectSheetWindow(QDialog& dialog)
{
    EXPECT_EQ(dialog.windowModality(), Qt::WindowModal);
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_EQ(dialog.size(), dialog.minimumSize());
}

// Whether `rect` of `widget` (its whole rectangle when empty) shows in its window: inside the
// viewport of every scrolling page around it and inside the window, wholly when it is smaller
// than the page, else in part.
bool shows(QWidget* widget, QRect rect = {})
{
    if (rect.isEmpty()) {
        rect = widget->rect();
    }
    for (QWidget* outer = widget->parentWidget(); outer; outer = outer->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(outer);
        QWidget* clip = area ? area->viewport() : outer->isWindow() ? outer : nullptr;
        if (clip && clip->isAncestorOf(widget)) {
            const QRect inClip(widget->mapTo(clip, rect.topLeft()), rect.size());
            const QRect seen = inClip & clip->rect();
            if (seen.isEmpty() || (inClip.height() <= clip->height() && seen.height() < inClip.height())) {
                return false;
            }
        }
        if (outer->isWindow()) {
            break;
        }
    }
    return true;
}

// Presses `key` in `window` until `target` has the focus, a round of the window at most;
// whether it has it.
bool pressUntil(QWidget& window, QWidget* target, Qt::Key key = Qt::Key_Tab)
{
    for (int step = 0; step < 200 && QApplication::focusWidget() != target; ++step) {
        QTest::keyClick(window.windowHandle(), key);
    }
    return QApplication::focusWidget() == target;
}

QString describe(QWidget* widget)
{
    return QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName() + u' '
        + widget->accessibleName();
}

} // namespace

class KeyboardTest : public ShellFixture
{
protected:
    // Shows the register of the sample's chequing account in the active window; its id.
    static std::optional<QUuid> showChequing(TobaruApp& app)
    {
        for (const Account& account : app.store()->library().accounts) {
            if (account.type == AccountType::chequing && !account.isClosed) {
                app.appState()->setSelection(SidebarItem::account(account.id));
                settle();
                app.mainWindow()->show();
                app.mainWindow()->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(app.mainWindow()));
                return account.id;
            }
        }
        return std::nullopt;
    }
};

TEST_F(KeyboardTest, FindPutsTheCaretInTheScreensSearchField)
{
    TobaruApp& app = startWithSample();
    MainWindow* window = app.mainWindow();
    const std::optional<QUuid> chequing = showChequing(app);
    ASSERT_TRUE(chequing.has_value());
    auto* registerView = qobject_cast<RegisterView*>(window->contentView()->detailView()->currentScreen());
    ASSERT_NE(registerView, nullptr);
    QLineEdit* search = registerView->searchField();
    ASSERT_NE(search, nullptr);
    search->setText(QStringLiteral("Hydro"));
    registerView->findChild<QTableView*>(QStringLiteral("registerTable"))->setFocus();
    ASSERT_NE(QApplication::focusWidget(), search);

    QAction* find = window->findChild<QAction*>(QStringLiteral("find"));
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(find->shortcuts(), QKeySequence::keyBindings(QKeySequence::Find));
    QTest::keySequence(window, QKeySequence(QStringLiteral("Ctrl+F")));
    settle();
    EXPECT_EQ(QApplication::focusWidget(), search);
    EXPECT_EQ(search->selectedText(), QStringLiteral("Hydro")) << "typing replaces the last search";

    // A screen without a search field leaves the focus where it was.
    app.appState()->setSelection(SidebarItem::overview(SidebarItem::Kind::dashboard));
    settle();
    QWidget* before = QApplication::focusWidget();
    find->trigger();
    settle();
    EXPECT_EQ(QApplication::focusWidget(), before);
}

TEST_F(KeyboardTest, ATransactionIsEnteredFromTheRegisterWithoutTheMouse)
{
    TobaruApp& app = startWithSample();
    MainWindow* window = app.mainWindow();
    const std::optional<QUuid> chequing = showChequing(app);
    ASSERT_TRUE(chequing.has_value());
    window->findChild<QTableView*>(QStringLiteral("registerTable"))->setFocus(Qt::TabFocusReason);

    const auto keys = [](QWidget& target, const QString& text) {
        for (QChar c : text) {
            QTest::keyClick(target.windowHandle(), c.toLatin1());
        }
    };
    QTest::keySequence(window->windowHandle(), QKeySequence(QStringLiteral("Ctrl+N")));
    settle();
    QDialog* sheet = window->contentView()->sheetDialog();
    ASSERT_NE(sheet, nullptr);
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    keys(*sheet, QStringLiteral("Corner Bakery"));
    QTest::keyClick(sheet->windowHandle(), Qt::Key_Tab);
    keys(*sheet, QStringLiteral("12.50"));
    QTest::keyClick(sheet->windowHandle(), Qt::Key_Return);
    settle();

    EXPECT_FALSE(app.appState()->sheet().has_value()) << "Return saves and closes the sheet";
    const auto& entered = app.store()->library().transactions;
    const auto found = std::find_if(entered.begin(), entered.end(),
        [](const Transaction& transaction) { return transaction.payee == QStringLiteral("Corner Bakery"); });
    ASSERT_NE(found, entered.end());
    EXPECT_EQ(found->accountID, *chequing);
    EXPECT_EQ(found->amount, dec("-12.50"));
}

TEST_F(KeyboardTest, SettingsClosesWithEscapeAndCloseWindow)
{
    TobaruApp& app = startWithSample();
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(QStringLiteral("Ctrl+W"))}) {
        SCOPED_TRACE(keys.toString().toStdString());
        app.showSettings();
        SettingsWindow* settings = app.settingsWindow();
        ASSERT_NE(settings, nullptr);
        activate(*settings);
        QTest::keySequence(settings, keys);
        settle();
        EXPECT_FALSE(settings->isVisible());
        EXPECT_TRUE(app.mainWindow()->isVisible()) << "Close Window there closes only Settings";
    }
}

TEST_F(KeyboardTest, SettingsAndTheWelcomeScreenHaveNoDeadOrUnmarkedTabStops)
{
    TobaruApp& app = startWithSample();
    app.showSettings();
    SettingsWindow* settings = app.settingsWindow();
    ASSERT_NE(settings, nullptr);
    activate(*settings);
    SettingsView* view = settings->view();
    for (int tab = 0; tab < view->count(); ++tab) {
        SCOPED_TRACE(view->tabText(tab).toStdString());
        view->setCurrentIndex(tab);
        settle();
        view->tabBar()->setFocus(Qt::TabFocusReason);
        const QList<QWidget*> walk = tabWalk(*settings);
        EXPECT_GE(walk.size(), 2);
        EXPECT_EQ(deadScrollStop(walk), std::nullopt);
        EXPECT_EQ(unmarkedFocus(walk), std::nullopt);
    }
    settings->close();

    // The first run: the welcome screen over the window.
    freshHome();
    TobaruApp& first = startApp();
    first.showMainWindow();
    settle();
    activate(*first.mainWindow());
    const QList<QWidget*> walk = tabWalk(*first.mainWindow());
    EXPECT_GE(walk.size(), 3);
    EXPECT_EQ(deadScrollStop(walk), std::nullopt);
    EXPECT_EQ(unmarkedFocus(walk), std::nullopt);
}

TEST_F(KeyboardTest, EverySheetAndAlertIsAFixedModalWindowNamedOnce)
{
    TobaruApp& app = startWithSample();
    ContentView* content = app.mainWindow()->contentView();
    QList<QDialog*> windows;
    for (const ActiveSheet& sheet : everySheet(app.store()->library())) {
        app.appState()->setSheet(sheet);
        settle();
        windows.append(content->sheetDialog());
    }
    app.appState()->setSheet(ActiveSheet::editAccount(app.store()->library().accounts.front().id));
    settle();
    PasswordPrompt prompt(QStringLiteral("Backup of 15 March"), app.mainWindow());
    windows.append(&prompt);
    windows.append(Alert::openAlert(app.mainWindow(), Alert::Icon::warning, QStringLiteral("Couldn’t Import"),
        QStringLiteral("The file isn’t a statement.")));

    for (QDialog* dialog : windows) {
        ASSERT_NE(dialog, nullptr);
        dialog->show();
        settle();
        SCOPED_TRACE(dialog->windowTitle().toStdString());
        expectSheetWindow(*dialog);

        // Named once: in the title bar, and by no text inside.
        EXPECT_FALSE(dialog->windowTitle().isEmpty());
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            if (label->isVisible()) {
                EXPECT_FALSE(label->text().contains(dialog->windowTitle(), Qt::CaseInsensitive))
                    << label->text().toStdString();
            }
        }

        // The framed sections' fields start at one place.
        std::set<int> fieldStarts;
        for (const QFormLayout* form : dialog->findChildren<QFormLayout*>()) {
            for (int row = 0; row < form->rowCount(); ++row) {
                const QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole);
                const QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
                if (label && field && label->widget() && label->widget()->isVisible()
                    && !label->widget()->property("text").toString().isEmpty()) {
                    fieldStarts.insert(field->geometry().left() + form->parentWidget()->mapTo(dialog, QPoint()).x());
                }
            }
        }
        EXPECT_LE(fieldStarts.size(), 1u) << "fields start at " << ::testing::PrintToString(fieldStarts);
        dialog->hide();
    }
}

// Tab never rests on a widget scrolled out of view, on any screen at the smallest window, and
// the arrows in All Reminders keep the current reminder on screen.
TEST_F(KeyboardTest, TheKeyboardPositionAlwaysShows)
{
    TobaruApp& app = startWithSample();
    MainWindow* window = app.mainWindow();
    ASSERT_TRUE(showChequing(app).has_value());
    window->resize(980, 620);
    settle();
    using Kind = SidebarItem::Kind;
    for (const Kind kind :
        {Kind::dashboard, Kind::bills, Kind::budget, Kind::reports, Kind::investing, Kind::goals, Kind::categories}) {
        SCOPED_TRACE(static_cast<int>(kind));
        app.appState()->setSelection(SidebarItem::overview(kind));
        settle();
        activate(*window);
        QWidget* start = window->findChild<QWidget*>(QStringLiteral("sidebarList"));
        ASSERT_NE(start, nullptr);
        start->setFocus(Qt::TabFocusReason);
        QWidget* last = start;
        ASSERT_EQ(QApplication::focusWidget(), start);
        for (int step = 0; step < 200; ++step) {
            QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            ASSERT_NE(now, nullptr) << "after " << (step ? describe(last).toStdString() : std::string());
            last = now;
            if (now == start) {
                break;
            }
            EXPECT_TRUE(shows(now)) << "Tab rests out of view on " << describe(now).toStdString();
        }
    }

    app.appState()->setSelection(SidebarItem::overview(Kind::bills));
    settle();
    auto* reminders = window->findChild<QTableView*>(QStringLiteral("remindersTable"));
    ASSERT_NE(reminders, nullptr);
    ASSERT_GE(reminders->model()->rowCount(), 8);
    window->findChild<QWidget*>(QStringLiteral("sidebarList"))->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(pressUntil(*window, reminders));
    for (int row = 0; row < reminders->model()->rowCount(); ++row) {
        SCOPED_TRACE(row);
        const QModelIndex current = reminders->currentIndex();
        ASSERT_TRUE(current.isValid());
        const QRect cell = reminders->visualRect(current);
        EXPECT_TRUE(shows(reminders, QRect(reminders->viewport()->mapTo(reminders, cell.topLeft()), cell.size())))
            << "the current reminder is out of view";
        QTest::keyClick(reminders, Qt::Key_Down);
    }
}

// Reached by Tab, a list shows its keyboard position as a chosen row, and the first Down moves
// on from the row it shows: the register, the Reports table, and the import review's lines.
TEST_F(KeyboardTest, ATableReachedByTabShowsItsCurrentRow)
{
    TobaruApp& app = startWithSample();
    MainWindow* window = app.mainWindow();
    const std::optional<QUuid> chequing = showChequing(app);
    ASSERT_TRUE(chequing.has_value());
    const auto chosenRows = [](QTableView* table) {
        QList<int> rows;
        for (const QModelIndex& index : table->selectionModel()->selectedRows()) {
            rows.append(index.row());
        }
        return rows;
    };
    const std::pair<SidebarItem, QString> screens[] = {
        {SidebarItem::account(*chequing), QStringLiteral("registerTable")},
        {SidebarItem::overview(SidebarItem::Kind::reports), QStringLiteral("reportTable")},
    };
    for (const auto& [destination, name] : screens) {
        SCOPED_TRACE(name.toStdString());
        app.appState()->setSelection(destination);
        settle();
        activate(*window);
        auto* table = window->contentView()->detailView()->currentScreen()->findChild<QTableView*>(name);
        ASSERT_NE(table, nullptr);
        ASSERT_GE(table->model()->rowCount(), 2);
        window->findChild<QWidget*>(QStringLiteral("sidebarList"))->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(pressUntil(*window, table));
        ASSERT_TRUE(table->currentIndex().isValid());
        const int shown = table->currentIndex().row();
        EXPECT_EQ(chosenRows(table), QList<int> {shown}) << "the keyboard's row is not shown";
        QTest::keyClick(table, Qt::Key_Down);
        EXPECT_EQ(chosenRows(table), QList<int> {shown + 1});
    }

    ImportSession statement;
    statement.fileName = QStringLiteral("statement.csv");
    statement.accountID = *chequing;
    for (const char* payee : {"Corner Bakery", "Book Nook", "Tea House"}) {
        ImportedTransaction line;
        line.id = QUuid::createUuid();
        line.date = now;
        line.payee = QString::fromLatin1(payee);
        line.amount = Decimal(-7);
        statement.items.append(line);
    }
    app.appState()->setSheet(ActiveSheet::importReview(statement));
    settle();
    QDialog* sheet = window->contentView()->sheetDialog();
    ASSERT_NE(sheet, nullptr);
    activate(*sheet);
    auto* lines = sheet->findChild<QTableView*>();
    ASSERT_NE(lines, nullptr);
    ASSERT_TRUE(pressUntil(*sheet, lines));
    ASSERT_TRUE(lines->currentIndex().isValid());
    const int first = lines->currentIndex().row();
    EXPECT_EQ(chosenRows(lines), QList<int> {first});
    QTest::keyClick(lines, Qt::Key_Down);
    EXPECT_EQ(chosenRows(lines), QList<int> {first + 1});
}

// Tabbed onto from above or from below, at the smallest window and a usual one, the Upcoming
// list shows the button the keys are on, with its ring, and Return presses that one.
TEST_F(KeyboardTest, TheUpcomingListShowsTheButtonReturnPresses)
{
    TobaruApp& app = startWithSample();
    MainWindow* window = app.mainWindow();
    ASSERT_TRUE(showChequing(app).has_value());
    struct Case {
        QSize size;
        Qt::Key key;
    };
    for (const Case& c : {Case {{980, 620}, Qt::Key_Tab}, Case {{980, 620}, Qt::Key_Backtab},
             Case {{1280, 820}, Qt::Key_Tab}, Case {{1280, 820}, Qt::Key_Backtab}}) {
        SCOPED_TRACE(QStringLiteral("%1×%2 %3")
                         .arg(c.size.width())
                         .arg(c.size.height())
                         .arg(QKeySequence(c.key).toString())
                         .toStdString());
        window->resize(c.size);
        activate(*window);
        QTest::keySequence(window->windowHandle(), QKeySequence(QStringLiteral("Ctrl+2")));
        settle();
        auto* list = window->findChild<UpcomingList*>();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->isVisible());
        // From the sidebar above, or from the reminders' table below.
        window
            ->findChild<QWidget*>(
                c.key == Qt::Key_Tab ? QStringLiteral("sidebarList") : QStringLiteral("remindersTable"))
            ->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(pressUntil(*window, list, c.key));
        settle();

        const auto button = list->keyboardButton();
        ASSERT_TRUE(button.has_value());
        const auto [row, action] = *button;
        const QRect place = list->buttonRect(row, action);
        EXPECT_TRUE(shows(list, place)) << "the button the keys are on is out of view";
        // Its ring: drawn unlike a button of the same kind the keys are not on.
        const QImage drawn = list->grab().toImage();
        std::optional<QRect> other;
        for (qsizetype i = 0; i < list->entries().size() && !other; ++i) {
            if (i != row && list->isButtonEnabled(i, action)) {
                other = list->buttonRect(i, action);
            }
        }
        ASSERT_TRUE(other.has_value());
        const qreal ratio = drawn.devicePixelRatio();
        const auto part = [&](const QRect& rect) {
            return drawn.copy(QRect((QPointF(rect.topLeft()) * ratio).toPoint(), rect.size() * ratio));
        };
        EXPECT_NE(part(place), part(*other)) << "no ring on the button the keys are on";

        // Return presses that button: its reminder's due date moves on, with an entry for Enter.
        const UpcomingList::Entry entry = list->entries()[row];
        const auto dueOf = [&app](const QUuid& id) {
            for (const ScheduledTransaction& reminder : app.store()->library().scheduled) {
                if (reminder.id == id) {
                    return std::optional(reminder.nextDate);
                }
            }
            return std::optional<Instant>();
        };
        // The entries of each payee.
        const auto entries = [&app] {
            QMap<QString, int> counts;
            for (const Transaction& transaction : app.store()->library().transactions) {
                ++counts[transaction.payee];
            }
            return counts;
        };
        QMap<QString, int> before = entries();
        ASSERT_EQ(dueOf(entry.reminderID), entry.due);
        QTest::keyClick(window->windowHandle(), Qt::Key_Return);
        settle();
        EXPECT_NE(dueOf(entry.reminderID), entry.due) << entry.text.toStdString();
        QMap<QString, int> after = entries();
        // Enter records the reminder's entry (a transfer's two sides), Skip none; nothing else.
        EXPECT_EQ(after.take(entry.text) > before.take(entry.text), action == UpcomingList::Action::enter);
        EXPECT_EQ(after, before);
    }
}

// A table made again after an edit saved from its sheet keeps the edited row chosen, and the
// keyboard's current row is that row: Return opens the same entry again. The investment
// account's activity, the register and All Reminders.
TEST_F(KeyboardTest, AfterAnEditTheChosenRowIsTheOneReturnOpens)
{
    TobaruApp& app = startWithSample();
    MainWindow* window = app.mainWindow();
    const std::optional<QUuid> chequing = showChequing(app);
    ASSERT_TRUE(chequing.has_value());
    QUuid retirement;
    for (const Account& account : app.store()->library().accounts) {
        if (account.type == AccountType::retirement) {
            retirement = account.id;
        }
    }
    ASSERT_FALSE(retirement.isNull());
    const auto type = [](QDialog& sheet, const QString& text) {
        for (QChar c : text) {
            if (c == u'\t') {
                QTest::keyClick(sheet.windowHandle(), Qt::Key_Tab);
            } else {
                QTest::keyClick(sheet.windowHandle(), c.toLatin1());
            }
        }
    };
    struct Case {
        SidebarItem destination;
        QString table;
        // Brings the table up on its screen; then, in the sheet, an edit typed before Return.
        std::function<void(QWidget&)> showTable;
        std::function<void(QDialog&)> edit;
    };
    const QList<Case> cases = {
        {SidebarItem::account(retirement), QStringLiteral("activityTable"),
            [](QWidget& screen) {
                auto* picker = screen.findChild<SegmentedPicker*>(QStringLiteral("segmentPicker"));
                QAbstractButton* activity = picker->findChildren<QAbstractButton*>().value(1);
                QTest::mouseClick(activity, Qt::LeftButton);
                settle();
            },
            [type](QDialog& sheet) { type(sheet, QStringLiteral("7.77")); }},
        {SidebarItem::account(*chequing), QStringLiteral("registerTable"), nullptr,
            [type](QDialog& sheet) { type(sheet, QStringLiteral("Corner Bakery\t12.50")); }},
        {SidebarItem::overview(SidebarItem::Kind::bills), QStringLiteral("remindersTable"), nullptr,
            [type](QDialog& sheet) { type(sheet, QStringLiteral("Corner Bakery\t")); }},
    };
    const auto opened = [&app]() -> std::optional<QUuid> {
        const std::optional<ActiveSheet>& sheet = app.appState()->sheet();
        if (!sheet) {
            return std::nullopt;
        }
        return sheet->kind == ActiveSheet::Kind::investment ? sheet->transactionID : sheet->id;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        app.appState()->setSelection(c.destination);
        settle();
        activate(*window);
        QWidget* screen = window->contentView()->detailView()->currentScreen();
        ASSERT_NE(screen, nullptr);
        if (c.showTable) {
            c.showTable(*screen);
        }
        auto* table = screen->findChild<QTableView*>(c.table);
        ASSERT_NE(table, nullptr);
        window->findChild<QWidget*>(QStringLiteral("sidebarList"))->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(pressUntil(*window, table));
        QTest::keyClick(window->windowHandle(), Qt::Key_Down);
        QTest::keyClick(window->windowHandle(), Qt::Key_Return);
        settle();
        const std::optional<QUuid> edited = opened();
        ASSERT_TRUE(edited.has_value()) << "Return opens the row";
        QDialog* sheet = window->contentView()->sheetDialog();
        ASSERT_NE(sheet, nullptr);
        activate(*sheet);
        const Library before = app.store()->library();
        c.edit(*sheet);
        QTest::keyClick(sheet->windowHandle(), Qt::Key_Return);
        settle();
        ASSERT_FALSE(app.appState()->sheet().has_value()) << "Return saves";
        EXPECT_NE(app.store()->library(), before) << "the edit is in";

        activate(*window);
        settle();
        ASSERT_EQ(QApplication::focusWidget(), table);
        const QModelIndexList chosen = table->selectionModel()->selectedRows();
        ASSERT_EQ(chosen.size(), 1);
        EXPECT_EQ(table->currentIndex().row(), chosen.front().row()) << "the keys act on another row";
        QTest::keyClick(window->windowHandle(), Qt::Key_Return);
        settle();
        EXPECT_EQ(opened(), edited) << "Return opens another entry";
        app.appState()->setSheet(std::nullopt);
        settle();
    }
}

// After an action that takes its control away for a moment, the keyboard is back where the
// action started, or on the control that took its place: a goal's Edit, after its sheet saved
// the goal and its card was made again; a transaction's Remove Splits, gone with the lines it
// removes, gives way to the category that takes their place.
TEST_F(KeyboardTest, TheKeyboardComesBackWhereTheActionStarted)
{
    TobaruApp& app = startWithSample();
    MainWindow* window = app.mainWindow();
    ASSERT_TRUE(showChequing(app).has_value());
    ASSERT_GE(app.store()->library().goals.size(), 2u);
    const auto press = [](QWidget& target, Qt::Key key) {
        QTest::keyClick(target.windowHandle(), key);
        settle();
    };

    // The second goal's Edit, reached with Tab; its name changed in the sheet and saved with Return.
    app.appState()->setSelection(SidebarItem::overview(SidebarItem::Kind::goals));
    settle();
    activate(*window);
    auto* goals = qobject_cast<GoalsView*>(window->contentView()->detailView()->currentScreen());
    ASSERT_NE(goals, nullptr);
    const QUuid edited = goals->cards()[1]->goal().id;
    window->findChild<QWidget*>(QStringLiteral("sidebarList"))->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(pressUntil(*window, goals->cards()[1]->editButton()));
    press(*window, Qt::Key_Space);
    QDialog* sheet = window->contentView()->sheetDialog();
    ASSERT_NE(sheet, nullptr);
    activate(*sheet);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Canoe"));
    press(*sheet, Qt::Key_Return);
    ASSERT_FALSE(app.appState()->sheet().has_value()) << "Return saves";
    const auto& saved = app.store()->library().goals;
    ASSERT_TRUE(std::any_of(saved.begin(), saved.end(),
        [&](const SavingsGoal& goal) { return goal.id == edited && goal.name == QStringLiteral("Canoe"); }));
    activate(*window);
    settle();
    auto* onEdit = qobject_cast<QPushButton*>(QApplication::focusWidget());
    ASSERT_NE(onEdit, nullptr);
    const QList<GoalCard*> cards = goals->cards();
    const auto card = std::find_if(
        cards.begin(), cards.end(), [onEdit](const GoalCard* shown) { return shown->editButton() == onEdit; });
    ASSERT_NE(card, cards.end()) << "the keyboard is on " << describe(onEdit).toStdString();
    EXPECT_EQ((*card)->goal().id, edited);

    // A new transaction split across categories, then Remove Splits pressed with Space.
    ASSERT_TRUE(showChequing(app).has_value());
    QTest::keySequence(window->windowHandle(), QKeySequence(QStringLiteral("Ctrl+N")));
    settle();
    sheet = window->contentView()->sheetDialog();
    ASSERT_NE(sheet, nullptr);
    activate(*sheet);
    auto* split = sheet->findChild<QPushButton*>(QStringLiteral("splitAcross"));
    auto* removeSplits = sheet->findChild<QPushButton*>(QStringLiteral("removeSplits"));
    auto* category = sheet->findChild<QWidget*>(QStringLiteral("category"));
    ASSERT_TRUE(split && removeSplits && category);
    QTest::mouseClick(split, Qt::LeftButton);
    settle();
    ASSERT_TRUE(removeSplits->isVisible());
    ASSERT_TRUE(pressUntil(*sheet, removeSplits));
    press(*sheet, Qt::Key_Space);
    ASSERT_FALSE(removeSplits->isVisible());
    QWidget* now = QApplication::focusWidget();
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(now == category || category->isAncestorOf(now)) << "the keyboard is on " << describe(now).toStdString();
    app.appState()->setSheet(std::nullopt);
    settle();
}
