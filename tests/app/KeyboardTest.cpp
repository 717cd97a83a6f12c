#include "Settle.h"
#include "SheetRequests.h"
#include "ShellFixture.h"
#include "VisualOrder.h"
#include "support/TestDecimal.h"

#include "backup/PasswordPrompt.h"
#include "frame/ActiveSheet.h"
#include "frame/AppState.h"
#include "kit/Alert.h"
#include "ops/SampleLibrary.h"
#include "register/RegisterView.h"
#include "settings/SettingsView.h"
#include "settings/SettingsWindow.h"
#include "shell/ContentView.h"
#include "shell/DetailView.h"
#include "shell/MainWindow.h"
#include "shell/MenuCommands.h"
#include "store/LibraryStore.h"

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

#include <optional>
#include <set>

using namespace tobaru;

namespace
{

using events::settle;

// Brings `window` to the front, as the window manager would on a click.
void activate(QWidget& window)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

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
    for (int step = 0; step < 200 && QApplication::focusWidget() != reminders; ++step) {
        QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), reminders);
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
// on from the row it shows: the register, and the import review's lines.
TEST_F(KeyboardTest, ATableReachedByTabShowsItsCurrentRow)
{
    TobaruApp& app = startWithSample();
    MainWindow* window = app.mainWindow();
    const std::optional<QUuid> chequing = showChequing(app);
    ASSERT_TRUE(chequing.has_value());
    auto* registerTable = window->findChild<QTableView*>(QStringLiteral("registerTable"));
    ASSERT_NE(registerTable, nullptr);
    window->findChild<QWidget*>(QStringLiteral("sidebarList"))->setFocus(Qt::TabFocusReason);
    for (int step = 0; step < 200 && QApplication::focusWidget() != registerTable; ++step) {
        QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), registerTable);
    const auto chosenRows = [](QTableView* table) {
        QList<int> rows;
        for (const QModelIndex& index : table->selectionModel()->selectedRows()) {
            rows.append(index.row());
        }
        return rows;
    };
    ASSERT_TRUE(registerTable->currentIndex().isValid());
    const int shown = registerTable->currentIndex().row();
    EXPECT_EQ(chosenRows(registerTable), QList<int> {shown}) << "the keyboard's row is not shown";
    QTest::keyClick(registerTable, Qt::Key_Down);
    EXPECT_EQ(chosenRows(registerTable), QList<int> {shown + 1});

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
    for (int step = 0; step < 50 && QApplication::focusWidget() != lines; ++step) {
        QTest::keyClick(sheet->windowHandle(), Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), lines);
    ASSERT_TRUE(lines->currentIndex().isValid());
    const int first = lines->currentIndex().row();
    EXPECT_EQ(chosenRows(lines), QList<int> {first});
    QTest::keyClick(lines, Qt::Key_Down);
    EXPECT_EQ(chosenRows(lines), QList<int> {first + 1});
}
