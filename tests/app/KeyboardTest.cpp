#include "Activate.h"
#include "FakeBackupPanels.h"
#include "Keys.h"
#include "OnShow.h"
#include "PaintedInk.h"
#include "PanelAnswer.h"
#include "PressClock.h"
#include "Settle.h"
#include "SheetRequests.h"
#include "ShellFixture.h"
#include "TurnWheel.h"
#include "VisualOrder.h"
#include "support/TestDecimal.h"

#include "accounts/AccountEditor.h"
#include "backup/BackupActions.h"
#include "backup/BackupController.h"
#include "backup/PasswordPrompt.h"
#include "dashboard/AlertsCard.h"
#include "dashboard/RecentTransactionsCard.h"
#include "dashboard/RowButton.h"
#include "dashboard/UpcomingBillsCard.h"
#include "frame/ActiveSheet.h"
#include "frame/AppState.h"
#include "frame/Confirmation.h"
#include "frame/SheetScaffold.h"
#include "gate/GateView.h"
#include "gate/NewPasswordForm.h"
#include "gate/NewPasswordPanel.h"
#include "gate/PasswordChoiceButtons.h"
#include "gate/WelcomeView.h"
#include "investing/ActivityTableModel.h"
#include "investing/UnavailablePanel.h"
#include "kit/AccountPicker.h"
#include "kit/Alert.h"
#include "kit/Appearance.h"
#include "kit/CategoryPicker.h"
#include "kit/FocusRules.h"
#include "kit/SegmentedPicker.h"
#include "ops/LibraryOperations.h"
#include "ops/SampleLibrary.h"
#include "planning/BillsSchedule.h"
#include "planning/BillsView.h"
#include "planning/CategoriesView.h"
#include "planning/ContributionPopover.h"
#include "planning/GoalCard.h"
#include "planning/GoalDraft.h"
#include "planning/GoalsView.h"
#include "planning/RemindersModel.h"
#include "planning/ScheduledEditor.h"
#include "planning/UpcomingList.h"
#include "register/RegisterTableModel.h"
#include "register/RegisterView.h"
#include "settings/BackupSettings.h"
#include "settings/DataSettings.h"
#include "settings/GeneralSettings.h"
#include "settings/SettingsView.h"
#include "settings/SettingsWindow.h"
#include "settings/WordedSpinBox.h"
#include "shell/ContentView.h"
#include "shell/DetailView.h"
#include "shell/MainWindow.h"
#include "shell/MenuCommands.h"
#include "sidebar/SidebarView.h"
#include "store/LibraryStore.h"
#include "transactions/TransactionEditor.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUndoStack>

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

// Whether the row of `view` holding `index` shows whole in its window.
bool rowShows(QAbstractItemView& view, const QModelIndex& index)
{
    const QRect cell = view.visualRect(index);
    return cell.isValid() && shows(view.viewport(), QRect(0, cell.top(), view.viewport()->width(), cell.height()));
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

// Types `text` into `sheet` key by key, a tab as Tab, a new line as Return.
void typeInto(QDialog& sheet, const QString& text)
{
    for (QChar c : text) {
        if (c == u'\t') {
            QTest::keyClick(sheet.windowHandle(), Qt::Key_Tab);
        } else if (c == u'\n') {
            QTest::keyClick(sheet.windowHandle(), Qt::Key_Return);
        } else {
            QTest::keyClick(sheet.windowHandle(), c.toLatin1());
        }
    }
}

// The button of `window`, one of a choice say, that shows titled `title` (or with that tooltip, for
// a symbol).
QAbstractButton* segmentTitled(QWidget& window, const QString& title)
{
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (button->isVisible() && (button->text() == title || button->toolTip() == title)) {
            return button;
        }
    }
    return nullptr;
}

// The outgoing half of the first transfer in `library`; an empty entry when there is none.
Transaction outgoingTransfer(const Library& library)
{
    for (const Transaction& t : library.transactions) {
        if (t.transferID && t.amount < Decimal(0)) {
            return t;
        }
    }
    return Transaction {};
}

// What the screen shows of a window with the keyboard on `control`, and once `away` took the
// keyboard on; with the control's rectangle in the window.
struct Looks {
    QImage focused;
    QImage resting;
    QRect rect;
};

// The looks of `control`, holding the keyboard of `window`; none when `away` left the keyboard on
// it or moved it.
std::optional<Looks> looksOf(QWidget& window, QWidget* control, Qt::Key away)
{
    const QRect rect(control->mapTo(&window, QPoint(0, 0)), control->size());
    Looks looks {onshow::onScreen(window), {}, rect};
    QTest::keyClick(window.windowHandle(), away);
    looks.resting = onshow::onScreen(window);
    if (control->hasFocus() || QRect(control->mapTo(&window, QPoint(0, 0)), control->size()) != rect) {
        return std::nullopt;
    }
    return looks;
}

QString describe(QWidget* widget)
{
    return QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName() + u' '
        + widget->accessibleName();
}

// Whether `widget`, holding the keyboard, looks different from how it looks without it.
bool showsItsMark(QWidget* widget)
{
    const QImage focused = widget->grab().toImage();
    QWidget* window = widget->window();
    const bool keyboardChange = window->testAttribute(Qt::WA_KeyboardFocusChange);
    widget->clearFocus();
    window->setAttribute(Qt::WA_KeyboardFocusChange, keyboardChange);
    const bool differs = widget->grab().toImage() != focused;
    widget->setFocus(Qt::OtherFocusReason);
    return differs;
}

// Stands in for the desktop's window manager: once a sheet or alert over the main window is gone,
// the main window is activated again, a turn of the event loop later.
class WindowManager : public QObject
{
public:
    explicit WindowManager(QWidget& main)
        : m_main(main)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~WindowManager() override { QCoreApplication::instance()->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && qobject_cast<QDialog*>(watched)
            && static_cast<QWidget*>(watched)->isWindow()) {
            QMetaObject::invokeMethod(
                &m_main, [main = &m_main] { main->activateWindow(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget& m_main;
};

// The dashboard's links and first Alerts row, and a goal card's Edit: each with the screen it is on.
struct LinkCase {
    const char* name;
    SidebarItem::Kind screen;
    std::function<QAbstractButton*(QWidget&)> find;
};

QAbstractButton* buttonTitled(QWidget& screen, const QString& title)
{
    for (QPushButton* button : screen.findChildren<QPushButton*>()) {
        if (button->text() == title && button->isVisible()) {
            return button;
        }
    }
    return nullptr;
}

QList<LinkCase> linkCases()
{
    const auto titled = [](const char* title) {
        return [title](QWidget& screen) { return buttonTitled(screen, QString::fromLatin1(title)); };
    };
    return {
        {"See All", SidebarItem::Kind::dashboard, titled("See All")},
        {"Reports", SidebarItem::Kind::dashboard, titled("Reports")},
        {"Open Budget", SidebarItem::Kind::dashboard, titled("Open Budget")},
        {"alert row", SidebarItem::Kind::dashboard,
            [](QWidget& screen) -> QAbstractButton* {
                auto* alerts = screen.findChild<AlertsCard*>();
                return alerts ? alerts->row(0) : nullptr;
            }},
        {"goal's Edit", SidebarItem::Kind::goals, titled("Edit")},
    };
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

    // The sample's retirement account.
    static QUuid retirementAccount(TobaruApp& app)
    {
        for (const Account& account : app.store()->library().accounts) {
            if (account.type == AccountType::retirement) {
                return account.id;
            }
        }
        return {};
    }

    // Shows the activity of an investment account's screen.
    static void showActivity(QWidget& screen)
    {
        auto* picker = screen.findChild<SegmentedPicker*>(QStringLiteral("segmentPicker"));
        QTest::mouseClick(picker->findChildren<QAbstractButton*>().value(1), Qt::LeftButton);
        settle();
    }

    // Shows `destination` in the active main window, then has `prepare` bring up a part of its
    // screen; that screen.
    static QWidget* showScreen(
        TobaruApp& app, const SidebarItem& destination, const std::function<void(QWidget&)>& prepare = {})
    {
        app.appState()->setSelection(destination);
        settle();
        activate(*app.mainWindow());
        QWidget* screen = app.mainWindow()->contentView()->detailView()->currentScreen();
        if (screen && prepare) {
            prepare(*screen);
        }
        return screen;
    }

    // Runs `body` on the sample library started afresh in each scheme, then puts the
    // application's palette back.
    void inEachScheme(const std::function<void(TobaruApp&)>& body)
    {
        const QPalette saved = QApplication::palette();
        for (const Appearance::Scheme scheme : {Appearance::Scheme::light, Appearance::Scheme::dark}) {
            SCOPED_TRACE(scheme == Appearance::Scheme::light ? "light" : "dark");
            freshHome();
            QApplication::setPalette(Appearance::palette(scheme));
            body(startWithSample());
        }
        QApplication::setPalette(saved);
    }

    // Shows each link's screen in the active main window and tabs to the link; `body` gets it.
    static void tabToEachLink(TobaruApp& app, const std::function<void(QAbstractButton*)>& body)
    {
        for (const LinkCase& c : linkCases()) {
            SCOPED_TRACE(c.name);
            QWidget* screen = showScreen(app, SidebarItem::overview(c.screen));
            ASSERT_NE(screen, nullptr);
            QAbstractButton* link = c.find(*screen);
            ASSERT_NE(link, nullptr);
            ASSERT_TRUE(tabTo(*app.mainWindow(), link));
            body(link);
        }
    }

    // Tabs from the sidebar until `target` holds the keyboard; whether it does.
    static bool tabTo(MainWindow& window, QWidget* target)
    {
        window.findChild<QWidget*>(QStringLiteral("sidebarList"))->setFocus(Qt::TabFocusReason);
        return pressUntil(window, target);
    }

    // Opens `request` in the main window with the keyboard in its first field; types `fields`,
    // then goes on with Tab to the control named `picker` (a split's first line: Space on "Split
    // Across Categories…" puts the keyboard there; "accountType" and "reminderCategory" name the
    // pickers of the account and reminder sheets), types `typed` and presses Return. A bar in
    // `typed` is a pause longer than the keyboard's input interval: what follows is a new search.
    static void enterThroughPicker(
        TobaruApp& app, const ActiveSheet& request, const QString& fields, const char* picker, const char* typed)
    {
        const auto named = [](QDialog& sheet, const char* name) -> QWidget* {
            if (QLatin1String(name) == QLatin1String("accountType")) {
                return sheet.findChild<AccountEditor*>()->typePicker();
            }
            if (QLatin1String(name) == QLatin1String("reminderCategory")) {
                return sheet.findChild<ScheduledEditor*>()->categoryPicker();
            }
            return sheet.findChild<QWidget*>(QLatin1String(name));
        };
        MainWindow* window = app.mainWindow();
        activate(*window);
        app.appState()->setSheet(request);
        settle();
        QDialog* sheet = window->contentView()->sheetDialog();
        ASSERT_NE(sheet, nullptr);
        activate(*sheet);
        typeInto(*sheet, fields);
        if (QLatin1String(picker) == QLatin1String("lineCategory")) {
            ASSERT_TRUE(pressUntil(*sheet, named(*sheet, "splitAcross")));
            QTest::keyClick(sheet->windowHandle(), Qt::Key_Space);
            settle();
            ASSERT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(picker));
        } else {
            ASSERT_TRUE(pressUntil(*sheet, named(*sheet, picker)));
        }
        // The keys of one search count as typed together however slowly the test runs; at a bar
        // the interval is none, so the next key is past it.
        const int interval = QApplication::keyboardInputInterval();
        const QStringList searches = QString::fromUtf8(typed).split(u'|');
        for (const QString& search : searches) {
            if (&search != &searches.constFirst() && !search.isEmpty()) {
                QApplication::setKeyboardInputInterval(0);
                typeInto(*sheet, search.first(1));
            }
            QApplication::setKeyboardInputInterval(60'000);
            typeInto(*sheet, &search == &searches.constFirst() ? search : search.mid(1));
        }
        QApplication::setKeyboardInputInterval(interval);
        // Return saves (after the one that closes an open list, unless that saved already).
        if (window->contentView()->sheetDialog() == sheet) {
            QTest::keyClick(sheet->windowHandle(), Qt::Key_Return);
        }
        settle([&] { return !app.appState()->sheet(); });
        ASSERT_FALSE(app.appState()->sheet().has_value()) << "Return saves and closes the sheet";
    }

    // The transaction of the library with `payee`.
    static std::optional<Transaction> transactionOf(TobaruApp& app, const QString& payee)
    {
        for (const Transaction& transaction : app.store()->library().transactions) {
            if (transaction.payee == payee) {
                return transaction;
            }
        }
        return std::nullopt;
    }

    // The category of a row of the categories tree, found by its name.
    static QUuid categoryOfRow(TobaruApp& app, const QModelIndex& index)
    {
        const QString name = index.siblingAtColumn(0).data().toString();
        QUuid found;
        for (const Category& category : app.store()->library().categories) {
            if (category.name == name) {
                EXPECT_TRUE(found.isNull()) << "two categories named " << name.toStdString();
                found = category.id;
            }
        }
        return found;
    }

    // Answers the question an alert over `window` asks, when one does, with its action; then the
    // window is active again.
    static void confirmAnyQuestion(MainWindow& window)
    {
        if (auto* alert = qobject_cast<Alert*>(QApplication::activeModalWidget())) {
            activate(*alert);
            QTest::mouseClick(Confirmation::actionButton(alert), Qt::LeftButton);
            settle();
        }
        activate(window);
        settle();
    }
    // Shows the table `name` of the sample's chequing register ("registerTable") or of the
    // categories in the active main window at a usual size, tabs to it, chooses the last row with
    // Ctrl+End, then turns the wheel up over the table until that row is out of sight; `view` is
    // the table, still holding the keyboard.
    static void scrollLastRowAway(TobaruApp& app, const QString& name, QAbstractItemView*& view)
    {
        MainWindow* window = app.mainWindow();
        window->resize(1280, 820);
        const std::optional<QUuid> chequing = showChequing(app);
        ASSERT_TRUE(chequing.has_value());
        QWidget* screen = showScreen(app,
            name == QStringLiteral("registerTable") ? SidebarItem::account(*chequing)
                                                    : SidebarItem::overview(SidebarItem::Kind::categories));
        ASSERT_NE(screen, nullptr);
        view = screen->findChild<QAbstractItemView*>(name);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(tabTo(*window, view));
        keys::sequence(window->windowHandle(), QKeySequence(Qt::ControlModifier | Qt::Key_End));
        settle();
        const QModelIndex last = view->currentIndex();
        ASSERT_TRUE(last.isValid());
        ASSERT_TRUE(rowShows(*view, last));
        turnWheel(view->viewport(), 40);
        ASSERT_EQ(QApplication::focusWidget(), view);
        ASSERT_EQ(view->currentIndex(), last);
        ASSERT_FALSE(rowShows(*view, last)) << "the wheel leaves the last row in sight";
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
    keys::sequence(window, QKeySequence(QStringLiteral("Ctrl+F")));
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
    keys::sequence(window->windowHandle(), QKeySequence(QStringLiteral("Ctrl+N")));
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
        keys::sequence(settings, keys);
        settle();
        EXPECT_FALSE(settings->isVisible());
        EXPECT_TRUE(app.mainWindow()->isVisible()) << "Close Window there closes only Settings";
    }
}

// Escape closes the innermost thing open: a picker's list, opened with a click or from the keys,
// closes alone in Settings as in a sheet, the window staying with its keyboard on the picker and
// nothing chosen; the next Escape closes the window. Held down, Escape closes the list alone too.
// The keys go where the desktop sends them, to the window with the keyboard: the list's, while it
// is open.
TEST_F(KeyboardTest, EscapeClosesAnOpenListBeforeItsWindow)
{
    TobaruApp& app = startWithSample();
    ContentView* content = app.mainWindow()->contentView();
    struct Shown {
        // A sheet goes once closed.
        QPointer<QWidget> window;
        QComboBox* picker;
    };
    struct Case {
        const char* name;
        std::function<Shown()> show;
        // What the window has stored, which a list closed with Escape leaves as it was.
        std::function<QString()> stored;
    };
    const auto settingsTab = [&app](QWidget* tab, QComboBox* picker) {
        app.showSettings();
        app.settingsWindow()->view()->showTab(tab);
        return Shown {app.settingsWindow(), picker};
    };
    app.showSettings();
    SettingsView* view = app.settingsWindow()->view();
    app.settingsWindow()->close();
    const Case cases[] = {
        {"Settings ▸ General ▸ Currency",
            [&] { return settingsTab(view->general(), view->general()->currencyPicker()); },
            [&] { return app.store()->library().currencyCode; }},
        {"Settings ▸ Backups ▸ Protection",
            [&] { return settingsTab(view->backups(), view->backups()->protectionPicker()); },
            [&] { return view->backups()->protectionPicker()->currentText(); }},
        {"the New Account sheet's type",
            [&] {
                app.appState()->setSheet(ActiveSheet::newAccount());
                settle();
                QDialog* sheet = content->sheetDialog();
                auto* editor = sheet ? sheet->findChild<AccountEditor*>() : nullptr;
                return Shown {sheet, editor ? editor->typePicker() : nullptr};
            },
            [&] { return QString::number(app.store()->library().accounts.size()); }},
    };
    struct Way {
        const char* name;
        std::function<void(QWidget& window, QComboBox* picker)> openList;
    };
    const Way ways[] = {
        {"a click", [](QWidget&, QComboBox* picker) { QTest::mouseClick(picker, Qt::LeftButton); }},
        {"Alt+Down",
            [](QWidget& window, QComboBox* picker) {
                ASSERT_TRUE(pressUntil(window, picker));
                keys::click(window.windowHandle(), Qt::Key_Down, Qt::AltModifier);
            }},
    };
    for (const Case& c : cases) {
        for (const Way& way : ways) {
            for (const bool held : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + ", opened with " + way.name + (held ? ", Escape held" : ""));
                activate(*app.mainWindow());
                const Shown shown = c.show();
                ASSERT_NE(shown.window, nullptr);
                ASSERT_NE(shown.picker, nullptr);
                activate(*shown.window);
                const QString before = c.stored();
                way.openList(*shown.window, shown.picker);
                settle();
                ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "the list opened";

                if (held) {
                    // Its repeats close nothing more.
                    keys::hold(QGuiApplication::focusWindow(), Qt::Key_Escape, 4);
                } else {
                    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
                }
                settle();
                EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the list closed";
                EXPECT_TRUE(shown.window->isVisible()) << "its window stays";
                EXPECT_EQ(QApplication::focusWidget(), shown.picker);
                EXPECT_EQ(c.stored(), before);

                QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
                settle();
                EXPECT_TRUE(!shown.window || !shown.window->isVisible()) << "the next Escape closes the window";
                EXPECT_EQ(c.stored(), before);
                if (shown.window && shown.window->isVisible()) {
                    shown.window->close();
                    settle();
                }
            }
        }
    }
}

// Settings shown again is opening, not coming back: the keyboard lands where Settings first put
// it, its mark showing, not on the field the person left it on, however the window was closed and
// asked for again; an arrow pressed then changes no setting.
TEST_F(KeyboardTest, SettingsShownAgainPutsTheKeyboardWhereItFirstOpened)
{
    TobaruApp& app = startWithSample();
    MainWindow* window = app.mainWindow();
    activate(*window);
    keys::click(window->windowHandle(), Qt::Key_Comma, Qt::ControlModifier);
    settle();
    ASSERT_TRUE(app.hasSettingsWindow());
    SettingsWindow* settings = app.settingsWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
    QWidget* opening = QApplication::focusWidget();
    ASSERT_NE(opening, nullptr);
    ASSERT_EQ(opening->window(), settings);
    SettingsView* view = settings->view();
    struct Field {
        const char* name;
        QWidget* tab;
        QWidget* field;
        // What the field stores.
        std::function<QString()> stored;
    };
    const Field fields[] = {
        {"General ▸ Currency", view->general(), view->general()->currencyPicker(),
            [&] { return app.store()->library().currencyCode; }},
        {"Backups ▸ Keep", view->backups(), view->backups()->keepStepper(),
            [&] { return QString::number(app.backups()->keep()); }},
    };
    struct Way {
        const char* name;
        std::function<void()> act;
    };
    const Way closes[] = {
        {"Escape", [&] { QTest::keyClick(settings->windowHandle(), Qt::Key_Escape); }},
        {"Ctrl+W", [&] { keys::click(settings->windowHandle(), Qt::Key_W, Qt::ControlModifier); }},
        {"its close button", [&] { settings->close(); }},
    };
    const Way asks[] = {
        {"Ctrl+,",
            [&] {
                activate(*window);
                keys::click(window->windowHandle(), Qt::Key_Comma, Qt::ControlModifier);
            }},
        {"File ▸ Settings…",
            [&] {
                activate(*window);
                window->menuCommands()->action(QStringLiteral("settings"))->trigger();
            }},
    };
    for (const Field& f : fields) {
        for (const Way& close : closes) {
            for (const Way& ask : asks) {
                SCOPED_TRACE(std::string(f.name) + ", closed with " + close.name + ", asked for with " + ask.name);
                view->showTab(f.tab);
                activate(*settings);
                // The person's Tab takes it there, from wherever it was.
                QTest::keyClick(settings->windowHandle(), Qt::Key_Tab);
                ASSERT_TRUE(pressUntil(*settings, f.field)) << "Tab never reached it";
                close.act();
                settle();
                ASSERT_FALSE(settings->isVisible());

                ask.act();
                settle();
                ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
                EXPECT_EQ(describe(QApplication::focusWidget()), describe(opening));
                EXPECT_TRUE(settings->testAttribute(Qt::WA_KeyboardFocusChange)) << "its mark shows";
                const QString stored = f.stored();
                QTest::keyClick(settings->windowHandle(), Qt::Key_Down);
                settle();
                EXPECT_EQ(f.stored(), stored);
            }
        }
    }
    settings->close();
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

    app.appState()->setSheet(
        ActiveSheet::importReview(statementOf(*chequing, now, {"Corner Bakery", "Book Nook", "Tea House"})));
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
        keys::sequence(window->windowHandle(), QKeySequence(QStringLiteral("Ctrl+2")));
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
    const QUuid retirement = retirementAccount(app);
    ASSERT_FALSE(retirement.isNull());
    const auto type = typeInto;
    struct Case {
        SidebarItem destination;
        QString table;
        // Brings the table up on its screen; then, in the sheet, an edit typed before Return.
        std::function<void(QWidget&)> showTable;
        std::function<void(QDialog&)> edit;
    };
    const QList<Case> cases = {
        {SidebarItem::account(retirement), QStringLiteral("activityTable"), showActivity,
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
        QWidget* screen = showScreen(app, c.destination, c.showTable);
        ASSERT_NE(screen, nullptr);
        auto* table = screen->findChild<QTableView*>(c.table);
        ASSERT_NE(table, nullptr);
        ASSERT_TRUE(tabTo(*window, table));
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

// In every table with row actions the row the keys act on is the one that shows chosen: after a
// delete (the row that took the deleted one's place is chosen) and after a move with Ctrl held,
// Return opens the chosen row and Delete deletes it, whatever the table.
TEST_F(KeyboardTest, TheKeysActOnTheChosenRowAfterADeleteOrACtrlMove)
{
    TobaruApp& app = startWithSample();
    MainWindow* window = app.mainWindow();
    const std::optional<QUuid> chequing = showChequing(app);
    ASSERT_TRUE(chequing.has_value());
    const QUuid retirement = retirementAccount(app);
    ASSERT_FALSE(retirement.isNull());
    const auto idsOf = [](const auto& list) {
        QSet<QUuid> ids;
        for (const auto& entity : list) {
            ids.insert(entity.id);
        }
        return ids;
    };
    struct Table {
        SidebarItem destination;
        QString name;
        std::function<void(QWidget&)> showTable;
        // The entity of a row, the sheet Return opened and the entities Delete may take.
        std::function<QUuid(QAbstractItemView&, const QModelIndex&)> entityOf;
        std::function<std::optional<QUuid>(const ActiveSheet&)> opened;
        std::function<QSet<QUuid>(const Library&)> entities;
    };
    const auto categoryOf = [&app](QAbstractItemView&, const QModelIndex& index) { return categoryOfRow(app, index); };
    const QList<Table> tables = {
        {SidebarItem::account(*chequing), QStringLiteral("registerTable"), nullptr,
            [](QAbstractItemView& view, const QModelIndex& index) {
                return static_cast<RegisterTableModel*>(view.model())->id(index.row());
            },
            [](const ActiveSheet& sheet) { return sheet.id; },
            // A transfer's other side goes with it, from another register.
            [chequing](const Library& library) {
                QSet<QUuid> ids;
                for (const Transaction& transaction : library.transactions) {
                    if (transaction.accountID == *chequing) {
                        ids.insert(transaction.id);
                    }
                }
                return ids;
            }},
        {SidebarItem::account(retirement), QStringLiteral("activityTable"), showActivity,
            [](QAbstractItemView& view, const QModelIndex& index) {
                return static_cast<ActivityTableModel*>(view.model())->entryID(index.row());
            },
            [](const ActiveSheet& sheet) { return sheet.transactionID; },
            [idsOf](const Library& library) { return idsOf(library.investmentTransactions); }},
        {SidebarItem::overview(SidebarItem::Kind::bills), QStringLiteral("remindersTable"), nullptr,
            [](QAbstractItemView& view, const QModelIndex& index) {
                return static_cast<RemindersModel*>(view.model())->reminderID(index.row());
            },
            [](const ActiveSheet& sheet) { return sheet.id; },
            [idsOf](const Library& library) { return idsOf(library.scheduled); }},
        {SidebarItem::overview(SidebarItem::Kind::categories), QStringLiteral("categoriesTree"), nullptr, categoryOf,
            [](const ActiveSheet& sheet) { return sheet.id; },
            [idsOf](const Library& library) { return idsOf(library.categories); }},
    };
    enum class Step { remove, first, last, down };
    const auto chosen = [](QAbstractItemView& view) {
        QModelIndexList rows;
        for (const QModelIndex& index : view.selectionModel()->selectedIndexes()) {
            if (index.column() == 0) {
                rows.append(index);
            }
        }
        return rows;
    };
    // Delete pressed in the window: what it took from the library, once any question is answered.
    const auto pressDelete = [&](const Table& table) {
        const QSet<QUuid> before = table.entities(app.store()->library());
        QTest::keyClick(window->windowHandle(), Qt::Key_Delete);
        settle();
        confirmAnyQuestion(*window);
        return before - table.entities(app.store()->library());
    };

    for (const Table& table : tables) {
        for (const Step step : {Step::remove, Step::first, Step::last, Step::down}) {
            SCOPED_TRACE(QStringLiteral("%1, step %2").arg(table.name).arg(int(step)).toStdString());
            QWidget* screen = showScreen(app, table.destination, table.showTable);
            ASSERT_NE(screen, nullptr);
            auto* view = screen->findChild<QAbstractItemView*>(table.name);
            ASSERT_NE(view, nullptr);
            ASSERT_TRUE(tabTo(*window, view));
            QTest::keyClick(window->windowHandle(), Qt::Key_Down);
            QTest::keyClick(window->windowHandle(), Qt::Key_Down);
            settle();
            ASSERT_EQ(chosen(*view).size(), 1);

            switch (step) {
            case Step::remove: {
                const QModelIndex row = chosen(*view).front();
                const QUuid doomed = table.entityOf(*view, row);
                auto* tree = qobject_cast<QTreeView*>(view);
                const QModelIndex below = tree ? tree->indexBelow(row) : row.siblingAtRow(row.row() + 1);
                const QUuid next = below.isValid() ? table.entityOf(*view, below) : QUuid();
                ASSERT_EQ(pressDelete(table), QSet<QUuid> {doomed});
                ASSERT_EQ(chosen(*view).size(), 1) << "nothing chosen after the delete";
                EXPECT_EQ(table.entityOf(*view, chosen(*view).front()), next) << "not the row in its place";
                break;
            }
            case Step::first:
                keys::sequence(window->windowHandle(), QKeySequence(Qt::ControlModifier | Qt::Key_Home));
                break;
            case Step::last:
                keys::sequence(window->windowHandle(), QKeySequence(Qt::ControlModifier | Qt::Key_End));
                break;
            case Step::down:
                keys::sequence(window->windowHandle(), QKeySequence(Qt::ControlModifier | Qt::Key_Down));
                break;
            }
            settle();
            ASSERT_EQ(QApplication::focusWidget(), view);
            const QModelIndexList rows = chosen(*view);
            ASSERT_EQ(rows.size(), 1) << "the keyboard row is not the chosen one";
            EXPECT_EQ(view->currentIndex().siblingAtColumn(0), rows.front());
            const QUuid shown = table.entityOf(*view, rows.front());

            QTest::keyClick(window->windowHandle(), Qt::Key_Return);
            settle();
            const std::optional<ActiveSheet> sheet = app.appState()->sheet();
            ASSERT_TRUE(sheet.has_value()) << "Return opens nothing";
            EXPECT_EQ(table.opened(*sheet), shown) << "Return opens another row";
            app.appState()->setSheet(std::nullopt);
            settle();
            activate(*window);
            settle();
            ASSERT_EQ(QApplication::focusWidget(), view);
            EXPECT_EQ(pressDelete(table), QSet<QUuid> {shown}) << "Delete takes another row";
        }
    }
}

// After an action from a screen (most open a sheet and save it with Return), the keyboard is back
// on the control the action started from, or on the one that took its place when the screen made
// it again. The main window is activated again by the window manager once the sheet is gone, a
// turn later, not by the test.
TEST_F(KeyboardTest, AfterASheetSavesTheKeyboardIsBackWhereTheActionStarted)
{
    TobaruApp& app = startWithSample();
    MainWindow* window = app.mainWindow();
    const std::optional<QUuid> chequing = showChequing(app);
    ASSERT_TRUE(chequing.has_value());
    const QUuid retirement = retirementAccount(app);
    ASSERT_FALSE(retirement.isNull());
    WindowManager windowManager(*window);
    const auto table = [](const QString& name) {
        return [name](QWidget& screen) -> QWidget* { return screen.findChild<QAbstractItemView*>(name); };
    };
    // The row button of a dashboard card whose payee reads `payee`.
    const auto payeeRow = [](QWidget* focus, const QString& payee) {
        auto* row = qobject_cast<RowButton*>(focus);
        auto* label = row ? row->findChild<QWidget*>(QStringLiteral("payee")) : nullptr;
        return label && label->property("text").toString() == payee;
    };
    struct Case {
        QString name;
        SidebarItem destination;
        // The control the action starts from, and where the keyboard is expected afterwards.
        std::function<QWidget*(QWidget&)> start;
        std::function<bool(QWidget& screen, QWidget* focus)> expected;
        Qt::Key key;
        // Typed into the sheet before Return; no sheet opens without it.
        std::optional<QString> typed;
        std::function<void(QWidget&)> prepare;
    };
    const QList<Case> cases = {
        {QStringLiteral("goal"), SidebarItem::overview(SidebarItem::Kind::goals),
            [](QWidget& screen) -> QWidget* { return static_cast<GoalsView&>(screen).cards().value(1)->editButton(); },
            [](QWidget& screen, QWidget* focus) {
                for (GoalCard* card : static_cast<GoalsView&>(screen).cards()) {
                    if (card->goal().name == QStringLiteral("Canoe")) {
                        return focus == card->editButton();
                    }
                }
                return false;
            },
            Qt::Key_Space, QStringLiteral("Canoe"), nullptr},
        {QStringLiteral("register"), SidebarItem::account(*chequing), table(QStringLiteral("registerTable")),
            [](QWidget& screen, QWidget* focus) { return focus == screen.findChild<QWidget*>("registerTable"); },
            Qt::Key_Return, QStringLiteral("Corner Bakery\t12.50"), nullptr},
        {QStringLiteral("reminders"), SidebarItem::overview(SidebarItem::Kind::bills),
            table(QStringLiteral("remindersTable")),
            [](QWidget& screen, QWidget* focus) { return focus == screen.findChild<QWidget*>("remindersTable"); },
            Qt::Key_Return, QStringLiteral("Corner Bakery\t"), nullptr},
        {QStringLiteral("activity"), SidebarItem::account(retirement), table(QStringLiteral("activityTable")),
            [](QWidget& screen, QWidget* focus) { return focus == screen.findChild<QWidget*>("activityTable"); },
            Qt::Key_Return, QStringLiteral("7.77"), showActivity},
        {QStringLiteral("categories"), SidebarItem::overview(SidebarItem::Kind::categories),
            table(QStringLiteral("categoriesTree")),
            [](QWidget& screen, QWidget* focus) { return focus == screen.findChild<QWidget*>("categoriesTree"); },
            Qt::Key_Return, QStringLiteral("Canoe"), nullptr},
        // From the screen's toolbar: the item stays where it was.
        {QStringLiteral("new category"), SidebarItem::overview(SidebarItem::Kind::categories),
            [](QWidget& screen) -> QWidget* {
                for (auto* item : screen.window()->findChildren<QToolButton*>()) {
                    if (item->isVisible() && item->defaultAction()
                        && item->defaultAction()->text() == QStringLiteral("New Category")) {
                        return item;
                    }
                }
                return nullptr;
            },
            [](QWidget& screen, QWidget* focus) {
                auto* item = qobject_cast<QToolButton*>(focus);
                return item && screen.window()->isAncestorOf(item) && item->defaultAction()
                    && item->defaultAction()->text() == QStringLiteral("New Category");
            },
            Qt::Key_Space, QStringLiteral("Kayak"), nullptr},
        {QStringLiteral("recent transactions"), SidebarItem::overview(SidebarItem::Kind::dashboard),
            [](QWidget& screen) -> QWidget* { return screen.findChild<RecentTransactionsCard*>()->row(0); },
            [payeeRow](QWidget&, QWidget* focus) { return payeeRow(focus, QStringLiteral("Corner Bakery")); },
            Qt::Key_Space, QStringLiteral("Corner Bakery\t12.50"), nullptr},
        // Enter records the first reminder due and moves it on: its row is made again or goes.
        {QStringLiteral("upcoming enter"), SidebarItem::overview(SidebarItem::Kind::dashboard),
            [](QWidget& screen) -> QWidget* { return screen.findChild<UpcomingBillsCard*>()->enterButton(0); },
            [](QWidget& screen, QWidget* focus) {
                auto* card = screen.findChild<UpcomingBillsCard*>();
                return focus && focus->isVisible() && card->isAncestorOf(focus);
            },
            Qt::Key_Space, std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QWidget* screen = showScreen(app, c.destination, c.prepare);
        ASSERT_NE(screen, nullptr);
        QWidget* start = c.start(*screen);
        ASSERT_NE(start, nullptr);
        ASSERT_TRUE(tabTo(*window, start));
        if (qobject_cast<QAbstractItemView*>(start)) {
            QTest::keyClick(window->windowHandle(), Qt::Key_Down);
        }
        const Library before = app.store()->library();
        QTest::keyClick(window->windowHandle(), c.key);
        settle();
        if (c.typed) {
            QDialog* sheet = window->contentView()->sheetDialog();
            ASSERT_NE(sheet, nullptr) << "no sheet opened";
            activate(*sheet);
            typeInto(*sheet, *c.typed);
            QTest::keyClick(sheet->windowHandle(), Qt::Key_Return);
            settle();
            ASSERT_FALSE(app.appState()->sheet().has_value()) << "Return saves";
        }
        settle([&] { return QApplication::activeWindow() == window; });
        ASSERT_NE(app.store()->library(), before) << "nothing changed";
        ASSERT_EQ(QApplication::activeWindow(), window);
        QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(c.expected(*screen, focus))
            << "the keyboard is on " << (focus ? describe(focus).toStdString() : std::string("nothing"));
    }
}

// A button the keyboard is on but the wheel scrolled out of sight is brought back by the key
// that would press it; the next press presses it. The Upcoming list's buttons (Return) and the
// dashboard's Enter (Space), at the smallest window.
TEST_F(KeyboardTest, AKeyBringsBackAButtonScrolledOutOfSightBeforePressingIt)
{
    TobaruApp& app = startWithSample();
    MainWindow* window = app.mainWindow();
    ASSERT_TRUE(showChequing(app).has_value());
    window->resize(980, 620);
    struct Case {
        SidebarItem destination;
        // The widget the keyboard is on and the part of it the keys act on.
        std::function<QWidget*(QWidget&)> target;
        std::function<QRect(QWidget&)> place;
        Qt::Key key;
    };
    const QList<Case> cases = {
        {SidebarItem::overview(SidebarItem::Kind::bills),
            [](QWidget& screen) -> QWidget* { return screen.findChild<UpcomingList*>(); },
            [](QWidget& list) {
                const auto button = static_cast<UpcomingList&>(list).keyboardButton();
                return button ? static_cast<UpcomingList&>(list).buttonRect(button->first, button->second) : QRect();
            },
            Qt::Key_Return},
        {SidebarItem::overview(SidebarItem::Kind::dashboard),
            [](QWidget& screen) -> QWidget* { return screen.findChild<UpcomingBillsCard*>()->enterButton(0); },
            [](QWidget& button) { return button.rect(); }, Qt::Key_Space},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.destination.kind));
        QWidget* screen = showScreen(app, c.destination);
        ASSERT_NE(screen, nullptr);
        QWidget* target = c.target(*screen);
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(tabTo(*window, target));
        settle();
        ASSERT_TRUE(shows(target, c.place(*target)));
        // The wheel takes the page to an end where the button is out of sight.
        QScrollArea* page = nullptr;
        for (QWidget* outer = target->parentWidget(); outer && !page; outer = outer->parentWidget()) {
            page = qobject_cast<QScrollArea*>(outer);
        }
        ASSERT_NE(page, nullptr);
        QScrollBar* bar = page->verticalScrollBar();
        for (const int end : {bar->maximum(), bar->minimum()}) {
            bar->setValue(end);
            if (!shows(target, c.place(*target))) {
                break;
            }
        }
        ASSERT_FALSE(shows(target, c.place(*target))) << "the page does not scroll the button away";
        ASSERT_EQ(QApplication::focusWidget(), target);

        const Library before = app.store()->library();
        QTest::keyClick(window->windowHandle(), c.key);
        settle();
        EXPECT_EQ(app.store()->library(), before) << "the key pressed a button out of sight";
        EXPECT_TRUE(shows(target, c.place(*target))) << "the button is not brought back";
        QTest::keyClick(window->windowHandle(), c.key);
        settle();
        EXPECT_NE(app.store()->library(), before) << "the key on the button in sight does nothing";
    }
}

// The wheel scrolls the chosen row of a table holding the keyboard (its last, chosen with Ctrl+End)
// out of sight. When the keyboard comes back to the table, by Tab or with a change of screen, the
// table shows that row: the register and the categories.
TEST_F(KeyboardTest, ATableTakingTheKeyboardShowsTheRowTheWheelScrolledAway)
{
    const auto pressing = [](const QStringList& strokes) {
        return [strokes](MainWindow& window) {
            for (const QString& stroke : strokes) {
                keys::sequence(window.windowHandle(), QKeySequence(stroke));
                settle();
            }
        };
    };
    struct Case {
        const char* name;
        QString table;
        // Takes the keyboard away from the table and back.
        std::function<void(MainWindow&)> comeBack;
    };
    const QList<Case> cases = {
        {"register, Shift+Tab then Tab", QStringLiteral("registerTable"),
            pressing({QStringLiteral("Shift+Tab"), QStringLiteral("Tab")})},
        {"categories, Shift+Tab then Tab", QStringLiteral("categoriesTree"),
            pressing({QStringLiteral("Shift+Tab"), QStringLiteral("Tab")})},
        {"categories, Ctrl+1 then Ctrl+7", QStringLiteral("categoriesTree"),
            pressing({QStringLiteral("Ctrl+1"), QStringLiteral("Ctrl+7")})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshHome();
        TobaruApp& app = startWithSample();
        QAbstractItemView* view = nullptr;
        ASSERT_NO_FATAL_FAILURE(scrollLastRowAway(app, c.table, view));
        const QPersistentModelIndex last = view->currentIndex().siblingAtColumn(0);

        c.comeBack(*app.mainWindow());
        ASSERT_EQ(QApplication::focusWidget(), view) << "the keyboard left the table";
        EXPECT_EQ(view->currentIndex().siblingAtColumn(0), QModelIndex(last));
        EXPECT_TRUE(view->selectionModel()->isRowSelected(last.row(), last.parent()));
        EXPECT_TRUE(rowShows(*view, last)) << "the keyboard's row is out of sight";
    }
}

// With the chosen row of a table scrolled out of sight by the wheel after the table took the
// keyboard, Return or Delete only brings the row back: it opens, asks and deletes nothing. Pressed
// again, the key acts on that row. The register and the categories.
TEST_F(KeyboardTest, AKeyBringsBackARowScrolledOutOfSightBeforeActingOnIt)
{
    struct Case {
        const char* name;
        QString table;
        Qt::Key key;
    };
    const QList<Case> cases = {
        {"register, Return", QStringLiteral("registerTable"), Qt::Key_Return},
        {"register, Delete", QStringLiteral("registerTable"), Qt::Key_Delete},
        {"categories, Return", QStringLiteral("categoriesTree"), Qt::Key_Return},
        {"categories, Delete", QStringLiteral("categoriesTree"), Qt::Key_Delete},
    };
    const auto holds = [](const Library& library, const QUuid& id) {
        return library.transactions.findById(id) || library.categories.findById(id);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshHome();
        TobaruApp& app = startWithSample();
        MainWindow* window = app.mainWindow();
        QAbstractItemView* view = nullptr;
        ASSERT_NO_FATAL_FAILURE(scrollLastRowAway(app, c.table, view));
        const QPersistentModelIndex last = view->currentIndex().siblingAtColumn(0);
        auto* transactions = qobject_cast<RegisterTableModel*>(view->model());
        const QUuid entity = transactions ? transactions->id(last.row()) : categoryOfRow(app, last);
        ASSERT_TRUE(holds(app.store()->library(), entity));

        const Library before = app.store()->library();
        QTest::keyClick(window->windowHandle(), c.key);
        settle();
        EXPECT_FALSE(app.appState()->sheet().has_value()) << "the key opened a row out of sight";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the key asked about a row out of sight";
        confirmAnyQuestion(*window);
        EXPECT_EQ(app.store()->library(), before) << "the key changed the library";
        app.appState()->setSheet(std::nullopt);
        settle();
        activate(*window);
        ASSERT_EQ(QApplication::focusWidget(), view);
        EXPECT_EQ(view->currentIndex().siblingAtColumn(0), QModelIndex(last));
        EXPECT_TRUE(rowShows(*view, last)) << "the row is not brought back";

        QTest::keyClick(window->windowHandle(), c.key);
        settle();
        if (c.key == Qt::Key_Return) {
            const std::optional<ActiveSheet> sheet = app.appState()->sheet();
            ASSERT_TRUE(sheet.has_value()) << "Return on the row in sight opens nothing";
            EXPECT_EQ(sheet->id, entity) << "Return opens another row";
            app.appState()->setSheet(std::nullopt);
            settle();
        } else {
            confirmAnyQuestion(*window);
            EXPECT_FALSE(holds(app.store()->library(), entity)) << "Delete on the row in sight keeps it";
        }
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
    keys::sequence(window->windowHandle(), QKeySequence(QStringLiteral("Ctrl+N")));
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

// In either scheme, each control that can hold the keyboard and has no edge of its own shows a
// mark of at least 3:1 around it while it holds it, however the focus came there (here given by
// the program, as a sheet opening gives it): the dashboard's links and Alerts rows, the Settings
// tab bar's current tab, and the import review's account picker.
TEST_F(KeyboardTest, EveryControlHoldingTheKeyboardShowsAPlainMark)
{
    inEachScheme([&](TobaruApp& app) {
        MainWindow* window = app.mainWindow();
        window->resize(1280, 900);
        app.appState()->setSelection(SidebarItem::overview(SidebarItem::Kind::dashboard));
        settle();
        activate(*window);

        // The mark of `control` around `rect` (its own rectangle when empty), in its window.
        const auto expectMark = [](QWidget* control, const std::string& name, QRect rect = {}) {
            SCOPED_TRACE(name);
            ASSERT_NE(control, nullptr);
            QWidget* shown = control->window();
            activate(*shown);
            FocusRules::scrollIntoView(control);
            control->clearFocus();
            settle();
            ASSERT_FALSE(control->hasFocus());
            const QImage before = shown->grab().toImage();
            control->setFocus(Qt::OtherFocusReason);
            settle();
            ASSERT_TRUE(control->hasFocus());
            const QImage after = shown->grab().toImage();
            if (rect.isEmpty()) {
                rect = control->rect();
            }
            const QRect inWindow(control->mapTo(shown, rect.topLeft()), rect.size());
            // What the control stands on, just above it.
            const QColor ground
                = painted::background(before, inWindow.translated(0, -4).adjusted(0, 0, 0, 3 - inWindow.height()));
            EXPECT_GE(painted::markAround(before, after, inWindow, ground), 3.0)
                << "on " << ground.name().toStdString();
        };

        for (const char* title : {"See All", "Reports", "Open Budget"}) {
            QPushButton* link = nullptr;
            for (QPushButton* button : window->findChildren<QPushButton*>()) {
                link = button->text() == QLatin1String(title) && button->isVisible() ? button : link;
            }
            expectMark(link, title);
        }
        auto* alerts = window->findChild<AlertsCard*>();
        ASSERT_NE(alerts, nullptr);
        expectMark(alerts->row(0), "alert row");

        app.showSettings();
        settle();
        SettingsWindow* settings = app.settingsWindow();
        ASSERT_NE(settings, nullptr);
        QTabBar* tabs = settings->view()->tabBar();
        expectMark(tabs, "settings tab", tabs->tabRect(tabs->currentIndex()));
        settings->close();
        settle();

        activate(*window);
        app.appState()->setSheet(
            ActiveSheet::importReview(statementOf(app.store()->library().accounts.front().id, now, {"Corner Bakery"})));
        settle();
        QDialog* sheet = window->contentView()->sheetDialog();
        ASSERT_NE(sheet, nullptr);
        expectMark(sheet->findChild<AccountPicker*>(), "import review's account");
        app.appState()->setSheet(std::nullopt);
        settle();
    });
}

// In either scheme a line field, a date field, an amount field and a push button reached with Tab
// stand apart from how they rest by at least 3:1 at the pixels of their mark, along every side:
// a change of hue in a one-pixel edge is not seen.
TEST_F(KeyboardTest, AFieldOrButtonHoldingTheKeyboardStandsApartFromItsRestingLook)
{
    inEachScheme([&](TobaruApp& app) {
        MainWindow* window = app.mainWindow();
        ASSERT_TRUE(showChequing(app).has_value());
        keys::sequence(window->windowHandle(), QKeySequence(QStringLiteral("Ctrl+N")));
        settle();
        QDialog* sheet = window->contentView()->sheetDialog();
        ASSERT_NE(sheet, nullptr);
        activate(*sheet);
        QPushButton* cancel = nullptr;
        for (QPushButton* button : sheet->findChildren<QPushButton*>()) {
            cancel = button->text() == QStringLiteral("Cancel") ? button : cancel;
        }
        const std::pair<const char*, QWidget*> controls[] = {
            {"line field", sheet->findChild<QLineEdit*>(QStringLiteral("payee"))},
            {"date field", sheet->findChild<QWidget*>(QStringLiteral("date"))},
            {"amount field", sheet->findChild<QWidget*>(QStringLiteral("amount"))},
            {"push button", cancel},
        };
        for (const auto& [name, control] : controls) {
            SCOPED_TRACE(name);
            ASSERT_NE(control, nullptr);
            ASSERT_TRUE(pressUntil(*sheet, control));
            const std::optional<Looks> looks = looksOf(*sheet, control, Qt::Key_Tab);
            ASSERT_TRUE(looks.has_value());
            EXPECT_GE(painted::markAround(looks->resting, looks->focused, looks->rect, std::nullopt, 3), 3.0);
        }
        app.appState()->setSheet(std::nullopt);
        settle();
    });
}

// The ring of a link or a row holding the keyboard goes round what it shows: every pixel of its
// text's ink lies inside the ring with room to spare, and none is painted over.
TEST_F(KeyboardTest, ALinksRingLeavesItsTextWhole)
{
    TobaruApp& app = startWithSample();
    MainWindow* window = app.mainWindow();
    window->resize(1280, 900);
    tabToEachLink(app, [&](QAbstractButton* link) {
        const std::optional<Looks> looks = looksOf(*window, link, Qt::Key_Backtab);
        ASSERT_TRUE(looks.has_value());
        const QImage& focused = looks->focused;
        const QImage& resting = looks->resting;
        const QRect rect = looks->rect;

        const QColor ground = painted::background(resting, rect);
        QRect ink;
        QRect ring;
        int inkCovered = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const bool isInk = painted::distance(resting.pixelColor(x, y), ground) > 96;
                const bool changed = focused.pixel(x, y) != resting.pixel(x, y);
                ink |= isInk ? QRect(x, y, 1, 1) : QRect();
                ring |= changed ? QRect(x, y, 1, 1) : QRect();
                inkCovered += isInk && changed ? 1 : 0;
            }
        }
        ASSERT_FALSE(ink.isEmpty()) << "no text shows";
        ASSERT_FALSE(ring.isEmpty()) << "no ring shows";
        EXPECT_EQ(inkCovered, 0) << "the ring is painted over the text";
        // The ring is two pixels wide; a pixel more keeps the text off it.
        EXPECT_TRUE(ring.adjusted(3, 3, -3, -3).contains(ink))
            << "ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height() << ", ring " << ring.x()
            << "," << ring.y() << " " << ring.width() << "x" << ring.height();
    });
}

// Return on a link or a row holding the keyboard opens it, as Space does.
TEST_F(KeyboardTest, ReturnOpensTheLinkHoldingTheKeyboard)
{
    TobaruApp& app = startWithSample();
    MainWindow* window = app.mainWindow();
    WindowManager windowManager(*window);
    tabToEachLink(app, [&](QAbstractButton* link) {
        QSignalSpy clicked(link, &QAbstractButton::clicked);
        const std::optional<SidebarItem> was = app.appState()->selection();
        QTest::keyClick(window->windowHandle(), Qt::Key_Return);
        settle();
        EXPECT_EQ(clicked.count(), 1);
        EXPECT_TRUE(app.appState()->selection() != was || app.appState()->sheet().has_value()) << "nothing opened";
        app.appState()->setSheet(std::nullopt);
        settle();
    });
}

// Return and Enter press the button holding the keyboard, as Space does, in every window: a
// sheet's Cancel or Split Across Categories…, a question's Delete or Cancel, the main window's
// plain buttons and toolbar items, Settings' buttons. In a field, Return stays the sheet's primary
// action.
TEST_F(KeyboardTest, ReturnPressesTheButtonHoldingTheKeyboard)
{
    // A chequing account with no entries, beside the sample's.
    Account holiday;
    holiday.id = QUuid::createUuid();
    holiday.name = QStringLiteral("Holiday Fund");
    holiday.type = AccountType::chequing;
    // Where the backup panel is answered, in each case's own home.
    const auto backupPath = [this] { return m_home->filePath(QStringLiteral("Manual.tobaru")); };
    const auto transactionIDs = [](const Library& library) {
        QSet<QUuid> ids;
        for (const Transaction& transaction : library.transactions) {
            ids.insert(transaction.id);
        }
        return ids;
    };
    // The sample's first entry with one category and no transfer.
    const auto plainEntry = [](TobaruApp& app) {
        for (const Transaction& transaction : app.store()->library().transactions) {
            if (transaction.splits.empty() && !transaction.transferID) {
                return transaction.id;
            }
        }
        return QUuid();
    };
    // A new entry in the empty account's sheet, in front, with a payee and an amount typed: the
    // keyboard is in Amount.
    const auto newEntry = [&](TobaruApp& app) -> QDialog* {
        QDialog* sheet = openSheet(app, ActiveSheet::newTransaction(holiday.id));
        if (!sheet) {
            return nullptr;
        }
        typeInto(*sheet, QStringLiteral("Quayside Ferries"));
        if (!pressUntil(*sheet, sheet->findChild<QWidget*>(QStringLiteral("amount")))) {
            return nullptr;
        }
        typeInto(*sheet, QStringLiteral("12.50"));
        return sheet;
    };
    // The Delete key on the chequing register's second row: the question it asks, in front, and
    // the entry it asks about.
    const auto askDelete = [](TobaruApp& app, QUuid& doomed) -> Alert* {
        std::optional<QUuid> chequing;
        for (const Account& account : app.store()->library().accounts) {
            if (account.type == AccountType::chequing && !account.isClosed && account.name != "Holiday Fund") {
                chequing = account.id;
                break;
            }
        }
        QWidget* screen = showScreen(app, SidebarItem::account(chequing.value_or(QUuid())));
        auto* table = screen ? screen->findChild<QTableView*>(QStringLiteral("registerTable")) : nullptr;
        if (!table || !tabTo(*app.mainWindow(), table)) {
            return nullptr;
        }
        QTest::keyClick(app.mainWindow()->windowHandle(), Qt::Key_Down);
        doomed = static_cast<RegisterTableModel*>(table->model())->id(table->currentIndex().row());
        QTest::keyClick(app.mainWindow()->windowHandle(), Qt::Key_Delete);
        settle();
        auto* alert = qobject_cast<Alert*>(QApplication::activeModalWidget());
        if (alert) {
            activate(*alert);
        }
        return alert;
    };

    struct Case {
        const char* name;
        // The sample with the empty account, else a library without accounts.
        bool sample;
        // Puts the keyboard on the control Return is pressed on, in the active window; that window.
        std::function<QWidget*(TobaruApp&)> reach;
        // What Return did, from the library as it was before.
        std::function<void(TobaruApp&, const Library&)> expect;
    };
    QUuid doomed;
    QPointer<QWidget> popup;
    const Case cases[] = {
        {"a sheet's Cancel", true,
            [&](TobaruApp& app) -> QWidget* {
                QDialog* sheet = openSheet(app, ActiveSheet::editTransaction(plainEntry(app)));
                if (!sheet) {
                    return nullptr;
                }
                typeInto(*sheet, QStringLiteral("71"));
                return pressUntil(*sheet, sheet->findChild<SheetScaffold*>()->cancelButton()) ? sheet : nullptr;
            },
            [](TobaruApp& app, const Library& before) {
                EXPECT_FALSE(app.appState()->sheet().has_value()) << "the sheet is still open";
                EXPECT_EQ(app.store()->library(), before) << "the edit was saved";
            }},
        {"a sheet's Split Across Categories…", true,
            [&](TobaruApp& app) -> QWidget* {
                QDialog* sheet = newEntry(app);
                return sheet && pressUntil(*sheet, sheet->findChild<QWidget*>(QStringLiteral("splitAcross"))) ? sheet
                                                                                                              : nullptr;
            },
            [](TobaruApp& app, const Library& before) {
                QDialog* sheet = app.mainWindow()->contentView()->sheetDialog();
                ASSERT_NE(sheet, nullptr) << "the sheet closed";
                EXPECT_TRUE(sheet->findChild<QWidget*>(QStringLiteral("addSplitLine"))->isVisible())
                    << "no split lines";
                EXPECT_FALSE(sheet->findChild<TransactionEditor*>()->draft().splits().isEmpty());
                EXPECT_EQ(app.store()->library(), before) << "the entry was saved";
            }},
        {"a sheet's Delete Transaction… question, Delete ringed", true,
            [&](TobaruApp& app) -> QWidget* {
                doomed = plainEntry(app);
                QDialog* sheet = openSheet(app, ActiveSheet::editTransaction(doomed));
                auto* scaffold = sheet ? sheet->findChild<SheetScaffold*>() : nullptr;
                if (!scaffold || !pressUntil(*sheet, scaffold->destructiveButton())) {
                    return nullptr;
                }
                QTest::keyClick(sheet->windowHandle(), Qt::Key_Space);
                settle();
                Alert* alert = scaffold->destructiveConfirmation();
                if (!alert) {
                    return nullptr;
                }
                activate(*alert);
                return pressUntil(*alert, alert->findChild<QPushButton*>(QStringLiteral("confirmDestructive")))
                    ? alert
                    : nullptr;
            },
            [&](TobaruApp& app, const Library& before) {
                EXPECT_EQ(transactionIDs(before) - transactionIDs(app.store()->library()), QSet<QUuid> {doomed});
                EXPECT_FALSE(app.appState()->sheet().has_value()) << "the sheet is still open";
            }},
        {"the register's Delete question, Delete ringed", true,
            [&](TobaruApp& app) -> QWidget* {
                Alert* alert = askDelete(app, doomed);
                return alert && pressUntil(*alert, Confirmation::actionButton(alert)) ? alert : nullptr;
            },
            [&](TobaruApp& app, const Library& before) {
                EXPECT_EQ(transactionIDs(before) - transactionIDs(app.store()->library()), QSet<QUuid> {doomed});
            }},
        {"the register's Delete question, Cancel ringed", true,
            [&](TobaruApp& app) -> QWidget* {
                Alert* alert = askDelete(app, doomed);
                return alert && pressUntil(*alert, alert->button(QStringLiteral("Cancel"))) ? alert : nullptr;
            },
            [](TobaruApp& app, const Library& before) {
                EXPECT_EQ(app.store()->library(), before);
                EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the question is still open";
            }},
        {"the empty register's New Transaction", true,
            [&](TobaruApp& app) -> QWidget* {
                QWidget* screen = showScreen(app, SidebarItem::account(holiday.id));
                QWidget* add = screen ? screen->findChild<QWidget*>(QStringLiteral("emptyNewTransaction")) : nullptr;
                return add && tabTo(*app.mainWindow(), add) ? app.mainWindow() : nullptr;
            },
            [&](TobaruApp& app, const Library&) {
                EXPECT_EQ(app.appState()->sheet(), ActiveSheet::newTransaction(holiday.id));
            }},
        {"the dashboard Upcoming card's Enter", true,
            [&](TobaruApp& app) -> QWidget* {
                QWidget* screen = showScreen(app, SidebarItem::overview(SidebarItem::Kind::dashboard));
                auto* card = screen ? screen->findChild<UpcomingBillsCard*>() : nullptr;
                if (!card) {
                    return nullptr;
                }
                for (qsizetype row = 0; row < card->rows().size(); ++row) {
                    if (card->enterButton(row)->isEnabled()) {
                        doomed = card->rows()[row].item.id;
                        return tabTo(*app.mainWindow(), card->enterButton(row)) ? app.mainWindow() : nullptr;
                    }
                }
                return nullptr;
            },
            [&](TobaruApp& app, const Library& before) {
                const auto reminder = [&](const Library& library) { return *library.scheduled.findById(doomed); };
                const auto entries = [&](const Library& library) {
                    return std::count_if(library.transactions.begin(), library.transactions.end(),
                        [&](const Transaction& t) { return t.payee == reminder(before).payee; });
                };
                EXPECT_GT(entries(app.store()->library()), entries(before)) << "nothing booked";
                EXPECT_NE(reminder(app.store()->library()).nextDate, reminder(before).nextDate);
            }},
        {"a toolbar item", true,
            [&](TobaruApp& app) -> QWidget* {
                QWidget* screen = showScreen(app, SidebarItem::account(holiday.id));
                auto* action
                    = screen ? screen->findChild<QAction*>(QStringLiteral("register.newTransaction")) : nullptr;
                QWidget* item = action ? app.mainWindow()->toolBar()->widgetForAction(action) : nullptr;
                return item && tabTo(*app.mainWindow(), item) ? app.mainWindow() : nullptr;
            },
            [&](TobaruApp& app, const Library&) {
                EXPECT_EQ(app.appState()->sheet(), ActiveSheet::newTransaction(holiday.id));
            }},
        {"the sidebar's + Add", true,
            [&](TobaruApp& app) -> QWidget* {
                auto* sidebar = qobject_cast<SidebarView*>(app.mainWindow()->contentView()->sidebar());
                if (!sidebar || !tabTo(*app.mainWindow(), sidebar->addButton())) {
                    return nullptr;
                }
                // Its menu runs a loop of its own while open: noted and closed from there.
                popup = nullptr;
                QMetaObject::invokeMethod(
                    sidebar,
                    [&popup] {
                        popup = QApplication::activePopupWidget();
                        if (popup) {
                            popup->close();
                        }
                    },
                    Qt::QueuedConnection);
                return app.mainWindow();
            },
            [&](TobaruApp& app, const Library&) {
                auto* sidebar = qobject_cast<SidebarView*>(app.mainWindow()->contentView()->sidebar());
                EXPECT_TRUE(popup && popup == sidebar->addButton()->menu()) << "its menu did not open";
            }},
        {"the dashboard's Add Account…", false,
            [&](TobaruApp& app) -> QWidget* {
                QWidget* screen = showScreen(app, SidebarItem::overview(SidebarItem::Kind::dashboard));
                QWidget* add = screen ? screen->findChild<QWidget*>(QStringLiteral("addAccount")) : nullptr;
                return add && tabTo(*app.mainWindow(), add) ? app.mainWindow() : nullptr;
            },
            [](TobaruApp& app, const Library&) { EXPECT_EQ(app.appState()->sheet(), ActiveSheet::newAccount()); }},
        {"Investing's Add Account…", false,
            [&](TobaruApp& app) -> QWidget* {
                QWidget* screen = showScreen(app, SidebarItem::overview(SidebarItem::Kind::investing));
                auto* panel = screen ? screen->findChild<UnavailablePanel*>(QStringLiteral("noHoldings")) : nullptr;
                return panel && tabTo(*app.mainWindow(), panel->actionButton()) ? app.mainWindow() : nullptr;
            },
            [](TobaruApp& app, const Library&) { EXPECT_EQ(app.appState()->sheet(), ActiveSheet::newAccount()); }},
        {"Settings' Back Up…", true,
            [&](TobaruApp& app) -> QWidget* {
                app.showSettings();
                SettingsWindow* settings = app.settingsWindow();
                DataSettings* data = settings->view()->data();
                settings->view()->showTab(data);
                settle();
                activate(*settings);
                return pressUntil(*settings, data->backUpButton()) ? settings : nullptr;
            },
            [&](TobaruApp& app, const Library&) {
                settle([&app] { return !app.mainWindow()->backupActions()->isWorking(); });
                EXPECT_TRUE(QFileInfo::exists(backupPath())) << "no backup written";
            }},
        {"a field of a sheet", true, [&](TobaruApp& app) -> QWidget* { return newEntry(app); },
            [&](TobaruApp& app, const Library& before) {
                EXPECT_FALSE(app.appState()->sheet().has_value()) << "the sheet is still open";
                const QSet<QUuid> added = transactionIDs(app.store()->library()) - transactionIDs(before);
                ASSERT_EQ(added.size(), 1) << "nothing was saved";
                EXPECT_EQ(app.store()->library().transactions.findById(*added.begin())->accountID, holiday.id);
            }},
    };
    for (const Case& c : cases) {
        for (const bool keypad : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (keypad ? ", Enter" : ", Return"));
            freshHome();
            Library library(QStringLiteral("CAD"));
            if (c.sample) {
                library = SampleLibrary::make(now, QStringLiteral("CAD"), Calendar::utc());
                library.accounts.append(holiday);
            }
            writeOpenLibrary(library);
            auto panels = std::make_shared<PanelLog>();
            panels->destinationAnswer = BackupPanels::BackupDestination {backupPath(), false};
            TobaruApp::Environment env = environment();
            env.backupPanels = [panels](QWidget*) { return std::make_unique<FakePanels>(panels); };
            TobaruApp& app = startApp(std::move(env));
            app.showMainWindow();
            settle();
            WindowManager windowManager(*app.mainWindow());
            QWidget* window = c.reach(app);
            ASSERT_NE(window, nullptr) << "the keyboard did not reach the control";
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            SCOPED_TRACE(describe(focus).toStdString());
            ASSERT_EQ(focus->window(), window);
            ASSERT_EQ(QApplication::activeWindow(), window);
            const Library before = app.store()->library();
            if (keypad) {
                keys::click(window->windowHandle(), Qt::Key_Enter, Qt::KeypadModifier);
            } else {
                QTest::keyClick(window->windowHandle(), Qt::Key_Return);
            }
            settle();
            c.expect(app, before);
        }
    }
}

// When a goal's card goes while the keyboard is on it (the goal deleted from its sheet, or its
// New Goal undone), the keyboard goes to the same button of the card that took its place, or of
// the one before when the last card went, and to the empty page's New Goal… once none is left;
// never to the sidebar, and never nowhere.
TEST_F(KeyboardTest, AGoneGoalLeavesTheKeyboardOnTheCardInItsPlace)
{
    TobaruApp& app = startWithSample();
    MainWindow* window = app.mainWindow();
    WindowManager windowManager(*window);
    auto* goals = qobject_cast<GoalsView*>(showScreen(app, SidebarItem::overview(SidebarItem::Kind::goals)));
    ASSERT_NE(goals, nullptr);
    ASSERT_GE(goals->cards().size(), 3);
    const auto shownGoals = [goals] {
        QList<QUuid> ids;
        for (const GoalCard* card : goals->cards()) {
            ids.append(card->goal().id);
        }
        return ids;
    };
    const auto cardOf = [goals](const QUuid& id) -> GoalCard* {
        for (GoalCard* card : goals->cards()) {
            if (card->goal().id == id) {
                return card;
            }
        }
        return nullptr;
    };
    // Where the keyboard is expected once the goal at `at` of `ids` is gone: that button of the
    // card that takes its place, or of the one before, else the empty page's New Goal….
    const auto expectNeighbour = [&](QList<QUuid> ids, qsizetype at, bool onEdit) {
        ids.removeAt(at);
        QWidget* focus = QApplication::focusWidget();
        const std::string where = focus ? describe(focus).toStdString() : std::string("nothing");
        if (ids.isEmpty()) {
            EXPECT_EQ(focus, goals->findChild<QWidget*>(QStringLiteral("emptyNewGoal"))) << where;
            return;
        }
        GoalCard* neighbour = cardOf(ids[std::min(at, ids.size() - 1)]);
        ASSERT_NE(neighbour, nullptr);
        EXPECT_EQ(focus, onEdit ? neighbour->editButton() : neighbour->contributeButton()) << where;
        EXPECT_TRUE(focus && shows(focus)) << where;
    };

    // A new goal, saved from its sheet; its card, the last, gets the keyboard on Contribute; then
    // Undo takes the goal away again.
    goals->toolbarActions().front()->trigger();
    settle();
    QDialog* sheet = window->contentView()->sheetDialog();
    ASSERT_NE(sheet, nullptr);
    activate(*sheet);
    typeInto(*sheet, QStringLiteral("Canoe\t\t500"));
    QTest::keyClick(sheet->windowHandle(), Qt::Key_Return);
    settle([&] { return QApplication::activeWindow() == window; });
    ASSERT_FALSE(app.appState()->sheet().has_value()) << "Return saves";
    QList<QUuid> ids = shownGoals();
    GoalCard* added = goals->cards().back();
    ASSERT_EQ(added->goal().name, QStringLiteral("Canoe"));
    ASSERT_TRUE(tabTo(*window, added->contributeButton()));
    keys::sequence(window->windowHandle(), QKeySequence::Undo);
    settle();
    ASSERT_EQ(cardOf(ids.back()), nullptr) << "Undo takes the new goal away";
    expectNeighbour(ids, ids.size() - 1, false);

    // Deleted from the sheet its Edit opens: one in the middle, the last, the first, and so on
    // until none is left.
    for (int round = 0; !goals->cards().isEmpty(); ++round) {
        ids = shownGoals();
        const qsizetype at = round == 0 ? 1 : round % 2 == 1 ? ids.size() - 1 : 0;
        SCOPED_TRACE(QStringLiteral("goal %1 of %2").arg(at + 1).arg(ids.size()).toStdString());
        ASSERT_TRUE(tabTo(*window, goals->cards()[at]->editButton()));
        QTest::keyClick(window->windowHandle(), Qt::Key_Space);
        settle();
        sheet = window->contentView()->sheetDialog();
        ASSERT_NE(sheet, nullptr);
        activate(*sheet);
        auto* remove = sheet->findChild<QPushButton*>(QStringLiteral("destructiveButton"));
        ASSERT_NE(remove, nullptr);
        QTest::mouseClick(remove, Qt::LeftButton);
        settle();
        auto* confirm = qobject_cast<Alert*>(QApplication::activeModalWidget());
        ASSERT_NE(confirm, nullptr);
        auto* deleteGoal = confirm->findChild<QPushButton*>(QStringLiteral("confirmDestructive"));
        ASSERT_NE(deleteGoal, nullptr);
        QTest::mouseClick(deleteGoal, Qt::LeftButton);
        settle([&] { return !app.appState()->sheet() && QApplication::activeWindow() == window; });
        ASSERT_EQ(QApplication::activeWindow(), window);
        ASSERT_EQ(cardOf(ids[at]), nullptr) << "the goal is not deleted";
        expectNeighbour(ids, at, true);
    }
}

// An empty register's New Transaction or Import…, pressed with Space and the sheet saved with
// Return: the page holding the button goes, and the keyboard goes to the register's table with
// the saved row chosen, not to the toolbar, where Down would change what the register shows.
TEST_F(KeyboardTest, AfterTheEmptyRegistersFirstEntryTheKeyboardIsOnTheSavedRow)
{
    TobaruApp& app = startWithSample();
    MainWindow* window = app.mainWindow();
    WindowManager windowManager(*window);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString statement = folder.filePath(QStringLiteral("Statement.csv"));
    QFile file(statement);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Date,Payee,Amount\n2026-03-10,Corner Bakery,-12.50\n");
    file.close();
    struct Case {
        const char* button;
        // Whether the button asks for a file first: the statement is chosen.
        bool choosesFile;
        // Typed into the sheet that saves, before Return.
        QString typed;
    };
    const Case cases[] = {
        {"emptyNewTransaction", false, QStringLiteral("Corner Bakery\t12.50")},
        {"emptyImport", true, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Account account;
        account.id = QUuid::createUuid();
        account.name = QStringLiteral("Holiday Fund %1").arg(QString::fromLatin1(c.button));
        account.openingDate = now;
        app.store()->mutate(
            QStringLiteral("New Account"), [&](Library& library) { LibraryOperations::upsert(library, account); });
        auto* view = qobject_cast<RegisterView*>(showScreen(app, SidebarItem::account(account.id)));
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->emptyState(), RegisterEmptyState::noTransactions);
        QWidget* button = view->emptyStateView()->findChild<QPushButton*>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(tabTo(*window, button));
        PanelAnswer panel;
        if (c.choosesFile) {
            panel.answerNext(statement);
        }
        QTest::keyClick(window->windowHandle(), Qt::Key_Space);
        settle([&] { return app.appState()->sheet().has_value(); });
        ASSERT_EQ(panel.answered, c.choosesFile);
        QDialog* sheet = window->contentView()->sheetDialog();
        ASSERT_NE(sheet, nullptr);
        activate(*sheet);
        typeInto(*sheet, c.typed);
        QTest::keyClick(sheet->windowHandle(), Qt::Key_Return);
        settle([&] { return !app.appState()->sheet() && QApplication::activeWindow() == window; });
        ASSERT_EQ(QApplication::activeWindow(), window);
        QSet<QUuid> saved;
        for (const Transaction& transaction : app.store()->library().transactions) {
            if (transaction.accountID == account.id) {
                saved.insert(transaction.id);
            }
        }
        ASSERT_EQ(saved.size(), 1) << "the sheet saved no entry";
        ASSERT_EQ(view->emptyState(), RegisterEmptyState::none);

        QTest::keyClick(window->windowHandle(), Qt::Key_Down);
        settle();
        EXPECT_EQ(view->filter(), RegisterFilter::all) << "Down changed what the register shows";
        QWidget* focus = QApplication::focusWidget();
        EXPECT_EQ(focus, view->table()) << "the keyboard is on " << (focus ? describe(focus).toStdString() : "nothing");
        EXPECT_EQ(view->selection(), saved);
    }
}

// After New Account the new account's register shows with nothing in it: the keyboard is on its
// New Transaction, the step that comes next, with its mark, whether the sheet was opened from the
// dashboard of a library without accounts or with Ctrl+Shift+N from another account's register.
TEST_F(KeyboardTest, AfterNewAccountTheKeyboardIsOnTheEmptyRegistersNewTransaction)
{
    struct Case {
        const char* name;
        bool sample;
        // Puts the keyboard where the person starts, in the active main window, and opens the sheet.
        std::function<void(TobaruApp&)> open;
    };
    const Case cases[] = {
        {"the dashboard's Add Account…", false,
            [](TobaruApp& app) {
                QWidget* screen = showScreen(app, SidebarItem::overview(SidebarItem::Kind::dashboard));
                ASSERT_NE(screen, nullptr);
                QWidget* add = screen->findChild<QPushButton*>(QStringLiteral("addAccount"));
                ASSERT_NE(add, nullptr);
                ASSERT_TRUE(tabTo(*app.mainWindow(), add));
                QTest::keyClick(app.mainWindow()->windowHandle(), Qt::Key_Space);
            }},
        {"Ctrl+Shift+N in a register", true,
            [](TobaruApp& app) {
                ASSERT_TRUE(showChequing(app).has_value());
                QWidget* table = app.mainWindow()->findChild<QTableView*>(QStringLiteral("registerTable"));
                ASSERT_TRUE(tabTo(*app.mainWindow(), table));
                keys::sequence(app.mainWindow()->windowHandle(), QKeySequence(QStringLiteral("Ctrl+Shift+N")));
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshHome();
        if (c.sample) {
            writeOpenLibrary(SampleLibrary::make(now, QStringLiteral("CAD"), Calendar::utc()));
        } else {
            writeOpenLibrary(Library(QStringLiteral("CAD")));
        }
        TobaruApp& app = startApp();
        app.showMainWindow();
        settle();
        MainWindow* window = app.mainWindow();
        WindowManager windowManager(*window);
        c.open(app);
        if (HasFatalFailure()) {
            return;
        }
        settle();
        QDialog* sheet = window->contentView()->sheetDialog();
        ASSERT_NE(sheet, nullptr);
        ASSERT_EQ(app.appState()->sheet(), ActiveSheet::newAccount());
        activate(*sheet);
        typeInto(*sheet, QStringLiteral("Holiday Fund"));
        QTest::keyClick(sheet->windowHandle(), Qt::Key_Return);
        settle([&] { return !app.appState()->sheet() && QApplication::activeWindow() == window; });
        ASSERT_EQ(QApplication::activeWindow(), window);

        auto* view = qobject_cast<RegisterView*>(window->contentView()->detailView()->currentScreen());
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->account().name, QStringLiteral("Holiday Fund"));
        QWidget* focus = QApplication::focusWidget();
        ASSERT_EQ(focus, view->emptyStateView()->findChild<QWidget*>(QStringLiteral("emptyNewTransaction")))
            << "the keyboard is on " << (focus ? describe(focus).toStdString() : "nothing");
        EXPECT_TRUE(shows(focus));
        EXPECT_TRUE(showsItsMark(focus));
    }
}

// Typed over a picker, the words a person sees on an entry choose it, spaces and all, with its
// list closed or opened first; Return then saves the entry typed, in every sheet with a picker.
TEST_F(KeyboardTest, TheWordsTypedOverAPickerChooseTheirEntry)
{
    TobaruApp& app = startWithSample();
    const std::optional<QUuid> chequing = showChequing(app);
    ASSERT_TRUE(chequing.has_value());
    const auto categoryNamed = [&](const char* name) {
        for (const Category& category : app.store()->library().categories) {
            if (category.name == QLatin1String(name)) {
                return std::optional<QUuid>(category.id);
            }
        }
        ADD_FAILURE() << "no category " << name;
        return std::optional<QUuid>();
    };
    const char* const categories[]
        = {"Home Insurance", "Auto Insurance", "Gifts Received", "Interest Income", "Home Improvement", "Groceries"};
    int entered = 0;
    for (const char* name : categories) {
        SCOPED_TRACE(name);
        const QString payee = QStringLiteral("Typed %1").arg(++entered);
        enterThroughPicker(
            app, ActiveSheet::newTransaction(chequing), payee + QStringLiteral("\t12.50"), "category", name);
        const std::optional<Transaction> saved = transactionOf(app, payee);
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ(saved->categoryID, categoryNamed(name));
    }
    {
        SCOPED_TRACE("a split's first line");
        enterThroughPicker(app, ActiveSheet::newTransaction(chequing), QStringLiteral("Split Typed\t40"),
            "lineCategory", "Home Insurance");
        const std::optional<Transaction> saved = transactionOf(app, QStringLiteral("Split Typed"));
        ASSERT_TRUE(saved.has_value());
        ASSERT_FALSE(saved->splits.isEmpty());
        EXPECT_EQ(saved->splits[0].categoryID, categoryNamed("Home Insurance"));
    }
    {
        SCOPED_TRACE("a reminder");
        enterThroughPicker(app, ActiveSheet::scheduled(std::nullopt), QStringLiteral("Reminder Typed\t90"),
            "reminderCategory", "Home Improvement");
        const auto& reminders = app.store()->library().scheduled;
        const auto saved = std::find_if(reminders.begin(), reminders.end(),
            [](const ScheduledTransaction& reminder) { return reminder.payee == QStringLiteral("Reminder Typed"); });
        ASSERT_NE(saved, reminders.end());
        EXPECT_EQ(saved->categoryID, categoryNamed("Home Improvement"));
    }

    struct TypeCase {
        const char* typed;
        AccountType type;
    };
    // The list opened first with Space takes the same search; Return chooses, then saves.
    const TypeCase types[] = {{"TFSA", AccountType::brokerage}, {"RRSP", AccountType::retirement},
        {" tfsa\n", AccountType::brokerage}, {"Line of C", AccountType::lineOfCredit}, {"Mortgage", AccountType::loan}};
    for (const TypeCase& c : types) {
        SCOPED_TRACE(c.typed);
        const QString name = QStringLiteral("Typed %1").arg(++entered);
        enterThroughPicker(app, ActiveSheet::newAccount(), name, "accountType", c.typed);
        const auto& accounts = app.store()->library().accounts;
        const auto saved = std::find_if(
            accounts.begin(), accounts.end(), [&](const Account& account) { return account.name == name; });
        ASSERT_NE(saved, accounts.end());
        EXPECT_EQ(saved->type, c.type);
    }
}

// Two categories named "Insurance", after "Auto & Transport: Auto Insurance" in the list: typed,
// the name chooses the first category of that own name before an entry where only a later word
// starts with it; typed again after a pause, the next of that name, then round to the first.
// Backspace takes a mistyped letter back from the search. The same with the list opened first.
TEST_F(KeyboardTest, ACategorysOwnNameTypedChoosesItAndTypedAgainTheNextOfThatName)
{
    Library sample = SampleLibrary::make(now, QStringLiteral("CAD"), Calendar::utc());
    for (const char* parent : {"Auto & Transport", "Home"}) {
        const std::optional<Category> under = LibraryOperations::category(sample, QString::fromUtf8(parent));
        ASSERT_TRUE(under.has_value()) << parent;
        LibraryOperations::upsert(
            sample, Category {.id = QUuid::createUuid(), .name = QStringLiteral("Insurance"), .parentID = under->id});
    }
    writeOpenLibrary(sample);
    TobaruApp& app = startApp();
    app.showMainWindow();
    settle();
    const std::optional<QUuid> chequing = showChequing(app);
    ASSERT_TRUE(chequing.has_value());

    struct Case {
        const char* typed;
        const char* chosen;
    };
    const Case cases[] = {
        {"Insurance", "Auto & Transport: Insurance"},
        {"Insurance|Insurance", "Home: Insurance"},
        {"Insurance|Insurance|Insurance", "Auto & Transport: Insurance"},
        {"Hx\bome Insurance", "Home: Home Insurance"},
        {"Auto Insurance", "Auto & Transport: Auto Insurance"},
        {" Insurance\n", "Auto & Transport: Insurance"},
        {" Insurance|Insurance\n", "Home: Insurance"},
        {" Insurance|Insurance|Insurance\n", "Auto & Transport: Insurance"},
        {" Hx\bome Insurance\n", "Home: Home Insurance"},
    };
    int entered = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString payee = QStringLiteral("Insured %1").arg(++entered);
        enterThroughPicker(
            app, ActiveSheet::newTransaction(chequing), payee + QStringLiteral("\t12.50"), "category", c.typed);
        const std::optional<Transaction> saved = transactionOf(app, payee);
        ASSERT_TRUE(saved.has_value());
        const std::optional<Category> chosen
            = LibraryOperations::category(app.store()->library(), QString::fromUtf8(c.chosen));
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(saved->categoryID, chosen->id) << app.store()->index()->categoryName(saved->categoryID).toStdString();
    }
}

// Return held down on a toolbar item opens its sheet once, and the repeats leave the sheet that
// came up under them open; held on, or pressed again soon after, on the dashboard's Upcoming card,
// Return books the row it showed once, not the row drawn in its place.
TEST_F(KeyboardTest, AKeyHeldOrPressedAgainSoonActsOnce)
{
    struct Case {
        const char* name;
        // Puts the keyboard on the control in the main window; what it acts on.
        std::function<QWidget*(TobaruApp&)> reach;
        // Presses it.
        std::function<void(QWindow*)> press;
        // The sheet expected open afterwards.
        std::function<std::optional<ActiveSheet>(TobaruApp&)> sheet;
        // Whether the reminder of the card's row is booked, in one step; else nothing changes.
        bool books;
    };
    QUuid shownAccount;
    QUuid rowReminder;
    const auto editAccount = [&shownAccount](TobaruApp& app) -> QWidget* {
        const std::optional<QUuid> chequing = showChequing(app);
        shownAccount = chequing.value_or(QUuid());
        QWidget* screen = app.mainWindow()->contentView()->detailView()->currentScreen();
        auto* action = screen ? screen->findChild<QAction*>(QStringLiteral("register.editAccount")) : nullptr;
        QWidget* item = action && chequing ? app.mainWindow()->toolBar()->widgetForAction(action) : nullptr;
        return item && tabTo(*app.mainWindow(), item) ? item : nullptr;
    };
    const auto cardEnter = [&rowReminder](TobaruApp& app) -> QWidget* {
        QWidget* screen = showScreen(app, SidebarItem::overview(SidebarItem::Kind::dashboard));
        auto* card = screen ? screen->findChild<UpcomingBillsCard*>() : nullptr;
        if (!card) {
            return nullptr;
        }
        for (qsizetype row = 0; row < card->rows().size(); ++row) {
            // A row with another after it, which the keyboard goes to once this one is booked.
            if (card->enterButton(row)->isEnabled() && row + 1 < card->rows().size()) {
                rowReminder = card->rows()[row].item.id;
                return tabTo(*app.mainWindow(), card->enterButton(row)) ? card->enterButton(row) : nullptr;
            }
        }
        return nullptr;
    };
    const auto held = [](QWindow* window) { keys::hold(window, Qt::Key_Return); };
    const auto twiceSoon = [](QWindow* window) {
        PressClock clock;
        QTest::keyClick(window, Qt::Key_Return);
        settle();
        clock.advance(120);
        QTest::keyClick(window, Qt::Key_Return);
        settle();
    };
    const auto none = [](TobaruApp&) { return std::optional<ActiveSheet>(); };
    const Case cases[] = {
        {"Return held on Edit Account", editAccount, held,
            [&shownAccount](TobaruApp&) { return std::optional(ActiveSheet::editAccount(shownAccount)); }, false},
        {"Return held on the Upcoming card's Enter", cardEnter, held, none, true},
        {"Return twice, 120 ms apart, on the Upcoming card's Enter", cardEnter, twiceSoon, none, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshHome();
        TobaruApp& app = startWithSample();
        QWidget* control = c.reach(app);
        ASSERT_NE(control, nullptr);
        const Library before = app.store()->library();
        const std::optional<ActiveSheet> expectedSheet = c.sheet(app);
        c.press(app.mainWindow()->windowHandle());

        EXPECT_EQ(app.appState()->sheet(), expectedSheet);
        const Library& after = app.store()->library();
        if (c.books) {
            // The reminder whose row held the keyboard moved on to its next due date, and no other.
            QSet<QUuid> moved;
            for (const ScheduledTransaction& reminder : after.scheduled) {
                if (reminder.nextDate != before.scheduled.findById(reminder.id)->nextDate) {
                    moved.insert(reminder.id);
                }
            }
            EXPECT_EQ(moved, QSet<QUuid> {rowReminder});
            EXPECT_GT(after.transactions.size(), before.transactions.size()) << "nothing was entered";
            EXPECT_EQ(app.mainWindow()->undoStack()->count(), 1);
        } else {
            EXPECT_EQ(after, before);
        }
        if (QDialog* sheet = app.mainWindow()->contentView()->sheetDialog()) {
            sheet->reject();
            settle();
        }
    }
}

// Return on a choice of a sheet (a type, a direction, a symbol) runs the sheet's primary action, as
// from a field: the sheet saves what it shows and closes. The keyboard comes to the choice with
// Tab or Shift+Tab through the active sheet, or with a click; where an arrow moves the ring on, it
// chooses too, and the library holds the segment the ring went to, not the one chosen before.
TEST_F(KeyboardTest, ReturnOnAChoiceRunsTheSheetsPrimaryAction)
{
    const auto added = [](const Library& after, const QString& payee) -> std::optional<Transaction> {
        for (const Transaction& t : after.transactions) {
            if (t.payee == payee) {
                return t;
            }
        }
        return std::nullopt;
    };
    const QString firstSymbol = GoalDraft::symbolNames().value(0);
    const QString secondSymbol = GoalDraft::symbolNames().value(1);
    enum class Reach { tab, backtab, click };
    struct Case {
        const char* name;
        std::function<ActiveSheet(const Library&)> request;
        // Typed into the sheet from its first field, a tab as Tab.
        QString typed;
        // The segment chosen as the sheet opens and how the keyboard comes to it; the arrow then
        // pressed, if any, and the segment it goes to.
        QString chosen;
        Reach reach;
        std::optional<Qt::Key> arrow;
        QString lands;
        // What was saved, from the library as it was before.
        std::function<void(const Library& before, const Library& after)> expect;
    };
    const auto newEntry
        = [](const Library& library) { return ActiveSheet::newTransaction(library.accounts.front().id); };
    const auto newCategory = [](const Library&) { return ActiveSheet::category(std::nullopt, CategoryKind::expense); };
    const auto newGoal = [](const Library&) { return ActiveSheet::goal(std::nullopt); };
    const auto transfer
        = [](const Library& library) { return ActiveSheet::editTransaction(outgoingTransfer(library).id); };
    const auto saved = [added](const char* payee, const char* amount) {
        return [added, payee, amount](const Library&, const Library& after) {
            const std::optional<Transaction> entry = added(after, QString::fromUtf8(payee));
            ASSERT_TRUE(entry.has_value()) << "nothing was saved";
            EXPECT_EQ(entry->amount, dec(amount));
        };
    };
    const auto category = [](const char* name, CategoryKind kind) {
        return [name, kind](const Library& before, const Library& after) {
            ASSERT_EQ(after.categories.size(), before.categories.size() + 1) << "nothing was saved";
            const std::optional<Category> made = LibraryOperations::category(after, QString::fromUtf8(name));
            ASSERT_TRUE(made.has_value());
            EXPECT_EQ(made->kind, kind);
        };
    };
    const auto goal = [](const QString& symbol) {
        return [symbol](const Library& before, const Library& after) {
            ASSERT_EQ(after.goals.size(), before.goals.size() + 1) << "nothing was saved";
            EXPECT_EQ(after.goals.back().name, QStringLiteral("Canoe"));
            EXPECT_EQ(after.goals.back().symbolName, symbol);
        };
    };
    const auto direction = [](bool in) {
        return [in](const Library& before, const Library& after) {
            const Transaction* edited = after.transactions.findById(outgoingTransfer(before).id);
            ASSERT_NE(edited, nullptr);
            EXPECT_NE(after, before) << "the edit was not saved";
            EXPECT_EQ(edited->amount > Decimal(0), in);
        };
    };
    const Case cases[] = {
        {"New Category's Type", newCategory, QStringLiteral("Busking"), QStringLiteral("Expense"), Reach::tab,
            std::nullopt, {}, category("Busking", CategoryKind::expense)},
        {"New Category's Type, Left to Income", newCategory, QStringLiteral("Busking"), QStringLiteral("Expense"),
            Reach::backtab, Qt::Key_Left, QStringLiteral("Income"), category("Busking", CategoryKind::income)},
        {"the goal's symbol", newGoal, QStringLiteral("Canoe\t\t900"), firstSymbol, Reach::tab, std::nullopt, {},
            goal(firstSymbol)},
        {"the goal's symbols, Right to the next", newGoal, QStringLiteral("Canoe\t\t900"), firstSymbol, Reach::backtab,
            Qt::Key_Right, secondSymbol, goal(secondSymbol)},
        {"New Transaction after a click on Deposit", newEntry, QStringLiteral("Quayside Ferries\t12.50"),
            QStringLiteral("Deposit"), Reach::click, std::nullopt, {}, saved("Quayside Ferries", "12.50")},
        {"New Transaction's Type, Right to Deposit", newEntry, QStringLiteral("Quayside Ferries\t12.50"),
            QStringLiteral("Payment"), Reach::backtab, Qt::Key_Right, QStringLiteral("Deposit"),
            saved("Quayside Ferries", "12.50")},
        {"New Reminder's type, Right to Income", [](const Library&) { return ActiveSheet::scheduled(std::nullopt); },
            QStringLiteral("Lakeside Tutoring\t40"), QStringLiteral("Bill"), Reach::backtab, Qt::Key_Right,
            QStringLiteral("Income"),
            [](const Library& before, const Library& after) {
                ASSERT_EQ(after.scheduled.size(), before.scheduled.size() + 1) << "nothing was saved";
                const ScheduledTransaction& reminder = after.scheduled.back();
                EXPECT_EQ(reminder.payee, QStringLiteral("Lakeside Tutoring"));
                EXPECT_EQ(reminder.amount, Decimal(40)) << "not saved as income";
            }},
        {"a transfer's Direction", transfer, QStringLiteral("9"), QStringLiteral("Money Out"), Reach::tab, std::nullopt,
            {}, direction(false)},
        {"a transfer's Direction, Right to Money In", transfer, QString(), QStringLiteral("Money Out"), Reach::backtab,
            Qt::Key_Right, QStringLiteral("Money In"), direction(true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshHome();
        TobaruApp& app = startWithSample();
        const Library before = app.store()->library();
        QDialog* sheet = openSheet(app, c.request(before));
        ASSERT_NE(sheet, nullptr);
        typeInto(*sheet, c.typed);
        QAbstractButton* chosen = segmentTitled(*sheet, c.chosen);
        ASSERT_NE(chosen, nullptr);
        if (c.reach == Reach::click) {
            QTest::mouseClick(
                sheet->windowHandle(), Qt::LeftButton, Qt::NoModifier, chosen->mapTo(sheet, chosen->rect().center()));
        } else {
            ASSERT_TRUE(pressUntil(*sheet, chosen, c.reach == Reach::tab ? Qt::Key_Tab : Qt::Key_Backtab));
        }
        ASSERT_EQ(QApplication::focusWidget(), chosen);
        ASSERT_TRUE(chosen->isChecked());
        if (c.arrow) {
            QAbstractButton* lands = segmentTitled(*sheet, c.lands);
            ASSERT_NE(lands, nullptr);
            QTest::keyClick(sheet->windowHandle(), *c.arrow);
            settle();
            ASSERT_EQ(QApplication::focusWidget(), lands) << "the ring did not move";
            EXPECT_TRUE(lands->isChecked()) << "the ring moved, the choice stayed";
            EXPECT_FALSE(chosen->isChecked());
        }
        QTest::keyClick(sheet->windowHandle(), Qt::Key_Return);
        settle();

        EXPECT_FALSE(app.appState()->sheet().has_value()) << "the sheet is still open";
        c.expect(before, app.store()->library());
    }
}

// In the main window, which has no primary action, the arrows choose in a choice and Return chooses
// what holds the keyboard, as Space does: Bills & Income's horizon and the Categories' kind, each
// reached with Tab. The screen follows each choice; an arrow at either end stays put.
TEST_F(KeyboardTest, TheArrowsAndReturnChooseInTheMainWindow)
{
    struct Step {
        Qt::Key key;
        // The segment with the ring and chosen afterwards, and whether the key pressed it.
        const char* chosen;
        bool pressed;
    };
    struct Case {
        const char* name;
        SidebarItem::Kind screen;
        const char* start;
        QList<Step> steps;
        // The choice the screen shows.
        std::function<QString(QWidget& screen)> shown;
    };
    const Case cases[] = {
        {"Bills & Income's horizon", SidebarItem::Kind::bills, "30 Days",
            {{Qt::Key_Left, "2 Weeks", true}, {Qt::Key_Left, "2 Weeks", false}, {Qt::Key_Right, "30 Days", true},
                {Qt::Key_Return, "30 Days", true}, {Qt::Key_Space, "30 Days", true}, {Qt::Key_Right, "60 Days", true},
                {Qt::Key_Right, "90 Days", true}, {Qt::Key_Right, "90 Days", false}},
            [](QWidget& screen) {
                const int days = static_cast<BillsView&>(screen).horizonDays();
                for (const BillsSchedule::HorizonChoice& choice : BillsSchedule::horizonChoices) {
                    if (choice.days == days) {
                        return QString::fromUtf8(choice.title);
                    }
                }
                return QString();
            }},
        {"the Categories' kind", SidebarItem::Kind::categories, "Expenses",
            {{Qt::Key_Left, "Expenses", false}, {Qt::Key_Right, "Income", true}, {Qt::Key_Return, "Income", true},
                {Qt::Key_Right, "Income", false}, {Qt::Key_Left, "Expenses", true}, {Qt::Key_Space, "Expenses", true}},
            [](QWidget& screen) {
                return static_cast<CategoriesView&>(screen).kind() == CategoryKind::income ? QStringLiteral("Income")
                                                                                           : QStringLiteral("Expenses");
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshHome();
        TobaruApp& app = startWithSample();
        MainWindow& window = *app.mainWindow();
        QWidget* screen = showScreen(app, SidebarItem::overview(c.screen));
        ASSERT_NE(screen, nullptr);
        const auto segment = [&window](const char* title) { return segmentTitled(window, QString::fromUtf8(title)); };
        QAbstractButton* start = segment(c.start);
        ASSERT_NE(start, nullptr);
        ASSERT_NE(start->group(), nullptr);
        ASSERT_TRUE(start->isChecked());
        ASSERT_TRUE(tabTo(window, start));
        QSignalSpy pressed(start->group(), &QButtonGroup::buttonClicked);

        for (const Step& step : c.steps) {
            SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
            pressed.clear();
            QTest::keyClick(window.windowHandle(), step.key);
            settle();
            QAbstractButton* chosen = segment(step.chosen);
            ASSERT_NE(chosen, nullptr);
            EXPECT_EQ(QApplication::focusWidget(), chosen);
            EXPECT_TRUE(chosen->isChecked());
            EXPECT_EQ(c.shown(*screen), QString::fromUtf8(step.chosen));
            EXPECT_EQ(pressed.size(), step.pressed ? 1 : 0);
        }
        EXPECT_FALSE(app.appState()->sheet().has_value()) << "a key opened a sheet";
    }
}

// What Return presses is what shows as the default, filled, in every place with a default button
// of its own: the push button holding the keyboard (a sheet's Cancel, the Contribute panel's
// Withdraw, the welcome's Start Fresh), the place's own default once the keyboard is back in a
// field; and Return does what the filled button does. The Delete of a delete question once the
// keyboard moved there from Cancel, where it starts.
TEST_F(KeyboardTest, TheButtonReturnPressesIsTheOneFilled)
{
    // The fill of a button as the window shows it.
    const auto fill = [](QWidget& window, QWidget* button) {
        const QRect rect(button->mapTo(&window, QPoint(0, 0)), button->size());
        return painted::background(onshow::onScreen(window), rect.adjusted(3, 3, -3, -3));
    };
    // A place as it opened: its window, a field in it, its own default button and another.
    struct Place {
        QWidget* window = nullptr;
        QWidget* field = nullptr;
        QPushButton* own = nullptr;
        QPushButton* other = nullptr;
    };
    struct Case {
        const char* name;
        std::function<Place(TobaruApp*&)> open;
        // What Return did, pressed on the other button or from the field.
        std::function<void(TobaruApp&, const Library& before, bool onOther)> expect;
    };
    const auto firstRun = [this](TobaruApp*& app) -> WelcomeView* {
        app = &startApp();
        app->showMainWindow();
        activate(*app->mainWindow());
        // Once faded in: the cover's colours are its own.
        ContentView* content = app->mainWindow()->contentView();
        settle([content] { return content->coverScreen() && !content->coverScreen()->graphicsEffect(); });
        auto* gate = qobject_cast<GateView*>(content->coverScreen());
        return gate ? qobject_cast<WelcomeView*>(gate->screen()) : nullptr;
    };
    // The goal the Contribute panel was opened for.
    QUuid goalID;
    const Case cases[] = {
        {"a sheet's Cancel",
            [this](TobaruApp*& app) {
                app = &startWithSample();
                QDialog* sheet = openSheet(*app, ActiveSheet::category(std::nullopt, CategoryKind::expense));
                if (!sheet) {
                    return Place {};
                }
                typeInto(*sheet, QStringLiteral("Kite Surfing"));
                auto* scaffold = sheet->findChild<SheetScaffold*>();
                return Place {
                    sheet, sheet->findChild<QLineEdit*>(), scaffold->primaryButton(), scaffold->cancelButton()};
            },
            [](TobaruApp& app, const Library& before, bool onOther) {
                EXPECT_FALSE(app.appState()->sheet().has_value()) << "the sheet is still open";
                EXPECT_EQ(
                    LibraryOperations::category(app.store()->library(), QStringLiteral("Kite Surfing")).has_value(),
                    !onOther);
                EXPECT_EQ(app.store()->library().categories.size(), before.categories.size() + (onOther ? 0 : 1));
            }},
        {"the Contribute panel's Withdraw",
            [this, &goalID](TobaruApp*& app) {
                app = &startWithSample();
                auto* goals
                    = qobject_cast<GoalsView*>(showScreen(*app, SidebarItem::overview(SidebarItem::Kind::goals)));
                if (!goals || goals->cards().isEmpty()
                    || !tabTo(*app->mainWindow(), goals->cards()[0]->contributeButton())) {
                    return Place {};
                }
                goalID = goals->cards()[0]->goal().id;
                QTest::keyClick(app->mainWindow()->windowHandle(), Qt::Key_Space);
                settle();
                ContributionPopover* popover = goals->popover();
                if (!popover || QApplication::activePopupWidget() != popover) {
                    return Place {};
                }
                // The whole amount is chosen as the panel opens: typing replaces it.
                QTest::keyClicks(popover->amountField(), QStringLiteral("40"));
                return Place {popover, popover->amountField(), popover->addButton(), popover->withdrawButton()};
            },
            [&goalID](TobaruApp& app, const Library& before, bool onOther) {
                const Library& after = app.store()->library();
                ASSERT_EQ(after.goals.size(), before.goals.size());
                for (std::size_t i = 0; i < after.goals.size(); ++i) {
                    const Decimal added = onOther ? dec("-40") : dec("40");
                    EXPECT_EQ(
                        after.goals[i].saved - before.goals[i].saved, after.goals[i].id == goalID ? added : Decimal(0))
                        << after.goals[i].name.toStdString();
                }
                EXPECT_EQ(app.mainWindow()->undoStack()->undoText(),
                    onOther ? QStringLiteral("Withdraw from Goal") : QStringLiteral("Contribute to Goal"));
            }},
        {"the welcome's Start Fresh",
            [&firstRun](TobaruApp*& app) {
                WelcomeView* welcome = firstRun(app);
                if (!welcome) {
                    return Place {};
                }
                return Place {app->mainWindow(), welcome->currencyPicker(), welcome->exploreSampleButton(),
                    welcome->startFreshButton()};
            },
            [](TobaruApp& app, const Library& before, bool onOther) {
                const Library& after = app.store()->library();
                EXPECT_GT(after.categories.size(), before.categories.size()) << "no library was chosen";
                EXPECT_EQ(after.accounts.empty(), onOther) << "not the library chosen";
            }},
        {"the password step's Cancel",
            [&firstRun](TobaruApp*& app) {
                WelcomeView* welcome = firstRun(app);
                if (!welcome) {
                    return Place {};
                }
                welcome->startFreshButton()->click();
                settle();
                NewPasswordPanel* panel = welcome->passwordPanel();
                if (QApplication::focusWidget() != panel->form()->passwordField()) {
                    return Place {};
                }
                QTest::keyClicks(panel->form()->passwordField(), QStringLiteral("kettle-harbour-87"));
                QTest::keyClicks(panel->form()->confirmField(), QStringLiteral("kettle-harbour-87"));
                return Place {app->mainWindow(), panel->form()->passwordField(), panel->buttons()->submitButton(),
                    panel->buttons()->cancelButton()};
            },
            [](TobaruApp& app, const Library&, bool onOther) {
                auto* gate = qobject_cast<GateView*>(app.mainWindow()->contentView()->coverScreen());
                auto* welcome = gate ? qobject_cast<WelcomeView*>(gate->screen()) : nullptr;
                if (onOther) {
                    ASSERT_NE(welcome, nullptr);
                    EXPECT_FALSE(welcome->isChosen()) << "Cancel did not go back to the welcome";
                    EXPECT_FALSE(app.store()->usesPassword());
                } else {
                    settle([&app] { return app.store()->usesPassword(); });
                    EXPECT_TRUE(app.store()->usesPassword()) << "the password was not set";
                }
            }},
    };
    for (const Case& c : cases) {
        for (const bool onOther : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (onOther ? ", Return on it" : ", Return back in the field"));
            freshHome();
            TobaruApp* app = nullptr;
            const Place place = c.open(app);
            ASSERT_TRUE(app && place.window && place.field && place.own && place.other);
            QWidget& window = *place.window;
            ASSERT_TRUE(pressUntil(window, place.field, Qt::Key_Backtab));
            const QColor filled = fill(window, place.own);
            const QColor plain = fill(window, place.other);
            ASSERT_NE(filled, plain);
            ASSERT_TRUE(pressUntil(window, place.other));
            EXPECT_EQ(fill(window, place.other), filled) << "the button Return presses is not filled";
            EXPECT_EQ(fill(window, place.own), plain) << "the place's own default still looks like what Return presses";
            if (!onOther) {
                ASSERT_TRUE(pressUntil(window, place.field, Qt::Key_Backtab));
                EXPECT_EQ(fill(window, place.own), filled) << "not filled again with the keyboard in a field";
                EXPECT_EQ(fill(window, place.other), plain);
            }
            const Library before = app->store()->library();
            QTest::keyClick(window.windowHandle(), Qt::Key_Return);
            settle();
            c.expect(*app, before, onOther);
        }
    }

    freshHome();
    TobaruApp& app = startWithSample();
    // The register's delete question.
    ASSERT_TRUE(showChequing(app).has_value());
    auto* table = app.mainWindow()->findChild<QTableView*>(QStringLiteral("registerTable"));
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(tabTo(*app.mainWindow(), table));
    QTest::keyClick(app.mainWindow()->windowHandle(), Qt::Key_Delete);
    settle();
    auto* alert = qobject_cast<Alert*>(QApplication::activeModalWidget());
    ASSERT_NE(alert, nullptr);
    activate(*alert);
    QPushButton* keep = alert->button(QStringLiteral("Cancel"));
    QPushButton* doom = Confirmation::actionButton(alert);
    ASSERT_EQ(QApplication::focusWidget(), keep);
    const QColor keepFilled = fill(*alert, keep);
    const QColor doomResting = fill(*alert, doom);
    ASSERT_TRUE(pressUntil(*alert, doom));
    EXPECT_NE(fill(*alert, keep), keepFilled) << "Cancel still looks like what Return presses";
    EXPECT_NE(fill(*alert, doom), doomResting) << "Delete, which Return presses, looks as before";
    EXPECT_TRUE(doom->isDefault());
    alert->reject();
    settle();
}
