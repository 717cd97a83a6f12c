#include "Activate.h"
#include "DefaultLocale.h"
#include "Desktop.h"
#include "Keys.h"
#include "Mouse.h"
#include "PaintedInk.h"
#include "PlanningFixture.h"

#include "frame/SheetScaffold.h"
#include "kit/AccountPicker.h"
#include "kit/AmountField.h"
#include "kit/Appearance.h"
#include "kit/ChartMarks.h"
#include "kit/LineChart.h"
#include "kit/Metric.h"
#include "kit/PressRules.h"
#include "planning/BillsView.h"
#include "planning/RemindersModel.h"
#include "planning/ScheduledEditor.h"
#include "planning/UpcomingList.h"
#include "shell/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsTextItem>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QUndoStack>
#include <QtCharts/QAbstractAxis>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>

#include <functional>
#include <span>
#include <tuple>

namespace tobaru
{
namespace
{

using Action = UpcomingList::Action;

// The first row of a payee in the list.
qsizetype rowOf(const UpcomingList& list, const QString& payee)
{
    for (qsizetype i = 0; i < list.entries().size(); ++i) {
        if (list.entries()[i].kind == UpcomingList::Entry::Kind::occurrence && list.entries()[i].text == payee) {
            return i;
        }
    }
    return -1;
}

class BillsViewTest : public PlanningFixture
{
protected:
    void withReminders(std::initializer_list<ScheduledTransaction> reminders)
    {
        Library library = base;
        for (const ScheduledTransaction& r : reminders) {
            library.scheduled.push_back(r);
        }
        load(library);
    }

    std::unique_ptr<BillsView> shown()
    {
        auto view = std::make_unique<BillsView>(context);
        view->resize(1000, 1400);
        view->show();
        settle();
        return view;
    }

    static void pressKey(QWidget& widget, int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }

    static void click(QWidget* widget, QPoint at)
    {
        QMouseEvent press(
            QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        QMouseEvent release(
            QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &release);
    }
};

TEST_F(BillsViewTest, EnterAndSkipFromTheList)
{
    // Amounts in Canadian dollars as a US English reader sees them.
    const DefaultLocale english("en_US");
    ScheduledTransaction hydroBill = reminder(QStringLiteral("Hydro"), "-118", Frequency::monthly, at(2026, 3, 1, 9));
    hydroBill.categoryID = hydro;
    withReminders({hydroBill, reminder(QStringLiteral("Pay"), "2000", Frequency::biweekly, at(2026, 3, 13, 9))});
    auto view = shown();
    UpcomingList& list = *view->upcomingList();

    const qsizetype row = rowOf(list, QStringLiteral("Hydro"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(list.entries()[row - 1].kind, UpcomingList::Entry::Kind::day);
    EXPECT_TRUE(list.entries()[row - 1].overdue);
    EXPECT_EQ(list.entries()[row].amountText, QStringLiteral("-CA$118.00"));
    ASSERT_TRUE(list.isButtonEnabled(row, Action::enter));

    click(&list, list.buttonRect(row, Action::enter).center());
    ASSERT_EQ(store->library().transactions.size(), 1u);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Enter Hydro"));
    settle();
    // The row moved to the following due date; the Pay income shows its plus sign.
    EXPECT_EQ(list.entries()[rowOf(list, QStringLiteral("Hydro")) - 1].text, QStringLiteral("Wednesday, April 1"));
    EXPECT_EQ(list.entries()[rowOf(list, QStringLiteral("Pay"))].amountText, QStringLiteral("+CA$2,000.00"));
    EXPECT_EQ(view->billsMetric()->amount(), Decimal(118));
    EXPECT_EQ(view->incomeMetric()->amount(), Decimal(4000));

    const qsizetype pay = rowOf(list, QStringLiteral("Pay"));
    click(&list, list.buttonRect(pay, Action::skip).center());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Skip Pay"));
    EXPECT_EQ(undo.undoCount(), 2u);
    EXPECT_EQ(store->library().scheduled[1].nextDate, at(2026, 3, 27, 9));
}

TEST_F(BillsViewTest, KeyboardReachesTheButtons)
{
    withReminders({reminder(QStringLiteral("Hydro"), "-118", Frequency::monthly, at(2026, 3, 1, 9)),
        reminder(QStringLiteral("Orphan"), "-5", Frequency::monthly, at(2026, 3, 2, 9), QUuid::createUuid()),
        reminder(QStringLiteral("Pay"), "2000", Frequency::biweekly, at(2026, 3, 13, 9))});
    auto view = shown();
    UpcomingList& list = *view->upcomingList();
    const auto press = [&list](int key) { pressKey(list, key); };
    EXPECT_EQ(list.keyboardButton(), std::nullopt);
    list.setFocus(Qt::TabFocusReason);
    EXPECT_EQ(list.keyboardButton(), std::pair(rowOf(list, QStringLiteral("Hydro")), Action::enter));
    // Down from Enter lands on the orphan's Skip (its Enter is off), then on Pay's Skip, the
    // same button as before.
    press(Qt::Key_Down);
    EXPECT_EQ(list.keyboardButton(), std::pair(rowOf(list, QStringLiteral("Orphan")), Action::skip));
    press(Qt::Key_Down);
    EXPECT_EQ(list.keyboardButton(), std::pair(rowOf(list, QStringLiteral("Pay")), Action::skip));
    press(Qt::Key_Left);
    EXPECT_EQ(list.keyboardButton(), std::pair(rowOf(list, QStringLiteral("Pay")), Action::enter));
    press(Qt::Key_Return);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Enter Pay"));
}

TEST_F(BillsViewTest, ReturnAfterAClickActsOnTheClickedButton)
{
    withReminders({reminder(QStringLiteral("Hydro"), "-118", Frequency::monthly, at(2026, 3, 1, 9)),
        reminder(QStringLiteral("Gym"), "-40", Frequency::monthly, at(2026, 3, 2, 9)),
        reminder(QStringLiteral("Pay"), "2000", Frequency::biweekly, at(2026, 3, 13, 9))});
    auto view = shown();
    UpcomingList& list = *view->upcomingList();
    const auto press = [&list](int key) { pressKey(list, key); };
    QList<std::pair<qsizetype, Action>> triggered;
    QObject::connect(&list, &UpcomingList::actionTriggered, [&](qsizetype occurrence, Action action) {
        triggered.append({occurrence, action});
    });
    const qsizetype gym = rowOf(list, QStringLiteral("Gym"));
    const qsizetype pay = rowOf(list, QStringLiteral("Pay"));
    // The press alone moves the keyboard there; then Return and Space act on the same button.
    for (const auto& [row, action, key] :
        {std::tuple(gym, Action::skip, Qt::Key_Return), std::tuple(pay, Action::enter, Qt::Key_Space)}) {
        triggered.clear();
        const QPoint at = list.buttonRect(row, action).center();
        QMouseEvent down(
            QEvent::MouseButtonPress, at, list.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&list, &down);
        EXPECT_EQ(list.keyboardButton(), std::pair(row, action));
        QMouseEvent up(
            QEvent::MouseButtonRelease, at, list.mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&list, &up);
        press(key);
        const qsizetype occurrence = list.entries()[row].occurrence;
        EXPECT_EQ(triggered, (QList<std::pair<qsizetype, Action>> {{occurrence, action}, {occurrence, action}}));
    }
}

TEST_F(BillsViewTest, ReturnAfterAClickActsOnTheMarkedButtonNotTheClickedDueDate)
{
    // The car loan's next due date shows in the 60-day view, the paycheque's in the 30-day one:
    // Return after the click must not book it early. The gym pass is due once and goes when it
    // is entered. The click alone enters or skips; the keyboard then marks another reminder's
    // button, and Return acts on that one.
    const ScheduledTransaction loan
        = reminder(QStringLiteral("Car Loan"), "-350", Frequency::monthly, at(2026, 3, 3, 9));
    const ScheduledTransaction pay
        = reminder(QStringLiteral("Paycheque"), "2000", Frequency::biweekly, at(2026, 3, 4, 9));
    const ScheduledTransaction gym = reminder(QStringLiteral("Gym Pass"), "-40", Frequency::once, at(2026, 3, 6, 9));
    struct Case {
        QString clicked;
        Action action;
        int horizonDays;
        // Each reminder's next date after the click and Return (none once it is gone), and
        // the payees of the entries recorded.
        QMap<QString, std::optional<Instant>> nextDates;
        QStringList entered;
    };
    const QList<Case> cases = {
        {pay.payee, Action::enter, 30,
            {{loan.payee, loan.nextDate}, {pay.payee, at(2026, 3, 18, 9)}, {gym.payee, gym.nextDate}}, {pay.payee}},
        {pay.payee, Action::skip, 30,
            {{loan.payee, loan.nextDate}, {pay.payee, at(2026, 3, 18, 9)}, {gym.payee, gym.nextDate}}, {}},
        {loan.payee, Action::enter, 60,
            {{loan.payee, at(2026, 4, 3, 9)}, {pay.payee, pay.nextDate}, {gym.payee, gym.nextDate}}, {loan.payee}},
        {loan.payee, Action::skip, 60,
            {{loan.payee, at(2026, 4, 3, 9)}, {pay.payee, pay.nextDate}, {gym.payee, gym.nextDate}}, {}},
        {gym.payee, Action::enter, 30,
            {{loan.payee, loan.nextDate}, {pay.payee, pay.nextDate}, {gym.payee, std::nullopt}}, {gym.payee}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clicked.toStdString() + (c.action == Action::enter ? " Enter, " : " Skip, ")
            + std::to_string(c.horizonDays) + " days");
        withReminders({loan, pay, gym});
        auto view = shown();
        view->setHorizonDays(c.horizonDays);
        settle();
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        UpcomingList& list = *view->upcomingList();
        // The reminder's next due date is listed with its buttons once it is entered or skipped.
        QTest::mouseClick(
            &list, Qt::LeftButton, Qt::NoModifier, list.buttonRect(rowOf(list, c.clicked), c.action).center());
        settle();
        ASSERT_EQ(QApplication::focusWidget(), &list);
        if (c.clicked != gym.payee) {
            ASSERT_TRUE(list.isButtonEnabled(rowOf(list, c.clicked), c.action));
        }
        const auto marked = list.keyboardButton();
        ASSERT_TRUE(marked.has_value()) << "the list holds the keyboard with no button marked";
        const QString markedPayee = list.entries()[marked->first].text;
        EXPECT_NE(markedPayee, c.clicked);
        QTest::keyClick(view->windowHandle(), Qt::Key_Return);
        settle();

        QMap<QString, std::optional<Instant>> nextDates;
        for (const ScheduledTransaction& r : {loan, pay, gym}) {
            nextDates[r.payee] = std::nullopt;
        }
        for (const ScheduledTransaction& r : store->library().scheduled) {
            nextDates[r.payee] = r.nextDate;
        }
        // The click did as the case says; Return moved the marked reminder on, once, and no other.
        for (auto due = c.nextDates.cbegin(); due != c.nextDates.cend(); ++due) {
            if (due.key() == markedPayee) {
                EXPECT_NE(nextDates[due.key()], due.value()) << "Return leaves the marked reminder as it was";
            } else {
                EXPECT_EQ(nextDates[due.key()], due.value()) << due.key().toStdString();
            }
        }
        QStringList entered;
        for (const Transaction& t : store->library().transactions) {
            entered.append(t.payee);
        }
        QStringList expected = c.entered;
        if (marked->second == Action::enter) {
            expected.append(markedPayee);
        }
        entered.sort();
        expected.sort();
        EXPECT_EQ(entered, expected);
    }
}

// Bills & Income in the main window over three monthly bills, each due once in the next 30 days
// (the clock stands at 15 March, 12:00).
class BillsPressTest : public ShellFixture
{
protected:
    struct Press {
        // A key, or a click on the button the first press acted on when none.
        std::optional<Qt::Key> key;
        // Milliseconds after the press before.
        int after;
    };
    // Presses on StreamFlix's Enter or Skip, with the first `reminders` listed.
    struct Case {
        const char* name;
        Action action;
        int reminders;
        QList<Press> presses;
        // Whether Rewards Visa Payment was booked too.
        bool second = false;
        // Whether each booking keeps the window busy well past the double-click interval.
        bool busy = false;
    };

    static Instant march(int day) { return Calendar::utc().date(2026, 3, day, 9).value(); }

    // With the first `reminders` of the three.
    TobaruApp& startBills(int reminders = 3)
    {
        Library library(QStringLiteral("CAD"));
        Account chequing;
        chequing.id = QUuid::createUuid();
        chequing.name = QStringLiteral("Everyday Chequing");
        chequing.openingBalance = Decimal(5000);
        library.accounts.append(chequing);
        const std::tuple<const char*, int, int> all[] = {std::tuple("StreamFlix", -20, 16),
            std::tuple("Rewards Visa Payment", -1850, 18), std::tuple("Cityline", -75, 20)};
        for (const auto& [payee, amount, due] : std::span(all).first(reminders)) {
            ScheduledTransaction r;
            r.id = QUuid::createUuid();
            r.payee = QString::fromLatin1(payee);
            r.accountID = chequing.id;
            r.amount = Decimal(amount);
            r.frequency = Frequency::monthly;
            r.nextDate = march(due);
            library.scheduled.append(r);
        }
        writeOpenLibrary(library);
        TobaruApp& app = startApp();
        app.showMainWindow();
        MainWindow& window = *app.mainWindow();
        window.resize(1280, 820);
        activate(window);
        keys::sequence(window.windowHandle(), QKeySequence(QStringLiteral("Ctrl+2")));
        events::settle();
        return app;
    }

    // A new home with the first `reminders`, Bills & Income shown and the keyboard on StreamFlix's
    // Enter or Skip in the Upcoming list, reached with Tab.
    TobaruApp& startAtStreamFlix(int reminders, Action action)
    {
        freshHome();
        TobaruApp& app = startBills(reminders);
        MainWindow& window = *app.mainWindow();
        UpcomingList& list = *window.findChild<BillsView*>()->upcomingList();
        for (int step = 0; step < 100 && QApplication::focusWidget() != &list; ++step) {
            QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
        }
        EXPECT_EQ(QApplication::focusWidget(), &list);
        if (action == Action::skip) {
            QTest::keyClick(window.windowHandle(), Qt::Key_Right);
        }
        EXPECT_EQ(list.keyboardButton(), std::pair(rowOf(list, QStringLiteral("StreamFlix")), action));
        return app;
    }

    // Where StreamFlix's Enter or Skip shows in `window`.
    static QPoint streamFlixButton(MainWindow& window, Action action)
    {
        const UpcomingList& list = *window.findChild<BillsView*>()->upcomingList();
        return list.mapTo(&window, list.buttonRect(rowOf(list, QStringLiteral("StreamFlix")), action).center());
    }

    // StreamFlix's first due date entered or skipped once, Rewards Visa Payment's entered once when
    // `second`, and nothing more: no other entry, step or sheet.
    void expectActedOn(TobaruApp& app, Action action, int reminders, bool second)
    {
        QMap<QString, std::pair<int, Instant>> expected = {{QStringLiteral("StreamFlix"),
            {action == Action::enter ? 1 : 0, Calendar::utc().date(2026, 4, 16, 9).value()}}};
        if (reminders > 1) {
            expected[QStringLiteral("Rewards Visa Payment")]
                = second ? std::pair(1, Calendar::utc().date(2026, 4, 18, 9).value()) : std::pair(0, march(18));
            expected[QStringLiteral("Cityline")] = {0, march(20)};
        }
        EXPECT_EQ(state(app), expected);
        EXPECT_EQ(app.mainWindow()->undoStack()->count(), second ? 2 : 1);
        EXPECT_FALSE(app.appState()->sheet().has_value()) << "a sheet opened";
    }

    // Each reminder's entries and next date, by payee.
    static QMap<QString, std::pair<int, Instant>> state(TobaruApp& app)
    {
        QMap<QString, std::pair<int, Instant>> found;
        for (const ScheduledTransaction& r : app.store()->library().scheduled) {
            found[r.payee].second = r.nextDate;
        }
        for (const Transaction& t : app.store()->library().transactions) {
            ++found[t.payee].first;
        }
        return found;
    }
};

// Two presses before the list is drawn again, and a double-click whose second click comes after it
// was (the next entry's button then lies under the pointer): the first due date listed is entered
// or skipped once, and nothing else changes.
TEST_F(BillsPressTest, ADoublePressActsOnceOnTheDueDateItShowed)
{
    using Press = std::function<void(MainWindow&, UpcomingList&, Action)>;
    const Press twoKeys = [](MainWindow& window, UpcomingList& list, Action action) {
        // The keyboard lands on the first Enter.
        for (int step = 0; step < 100 && QApplication::focusWidget() != &list; ++step) {
            QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
        }
        ASSERT_EQ(QApplication::focusWidget(), &list);
        if (action == Action::skip) {
            QTest::keyClick(window.windowHandle(), Qt::Key_Right);
        }
        const auto button = list.keyboardButton();
        ASSERT_TRUE(button.has_value());
        ASSERT_EQ(*button, std::pair(rowOf(list, QStringLiteral("StreamFlix")), action));
        keys::atOnce(window.windowHandle(), {Qt::Key_Return, Qt::Key_Return});
    };
    const Press doubleClick = [](MainWindow& window, UpcomingList& list, Action action) {
        const QPoint at
            = list.mapTo(&window, list.buttonRect(rowOf(list, QStringLiteral("StreamFlix")), action).center());
        ASSERT_EQ(window.childAt(at), &list) << "the button is out of sight";
        mouse::doubleClick(window.windowHandle(), at);
    };
    struct Case {
        const char* name;
        Action action;
        Press press;
    };
    const Case cases[] = {
        {"Return twice on Enter", Action::enter, twoKeys},
        {"Return twice on Skip", Action::skip, twoKeys},
        {"double-click on Enter", Action::enter, doubleClick},
        {"double-click on Skip", Action::skip, doubleClick},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshHome();
        TobaruApp& app = startBills();
        MainWindow& window = *app.mainWindow();
        auto* view = window.findChild<BillsView*>();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->isVisible());
        UpcomingList& list = *view->upcomingList();
        ASSERT_GE(rowOf(list, QStringLiteral("StreamFlix")), 0);
        ASSERT_NO_FATAL_FAILURE(c.press(window, list, c.action));
        events::settle();

        const Instant april16 = Calendar::utc().date(2026, 4, 16, 9).value();
        const QMap<QString, std::pair<int, Instant>> expected = {
            {QStringLiteral("StreamFlix"), {c.action == Action::enter ? 1 : 0, april16}},
            {QStringLiteral("Rewards Visa Payment"), {0, march(18)}},
            {QStringLiteral("Cityline"), {0, march(20)}},
        };
        EXPECT_EQ(state(app), expected);
        EXPECT_EQ(app.mainWindow()->undoStack()->count(), 1);
    }
}

// Return, Enter or Space held down on a button of the list books or skips its due date once,
// however long it is held; none of the repeats reaches the button now in its place, nor, once
// the list is empty, "New Reminder…".
TEST_F(BillsPressTest, AKeyHeldDownActsOnce)
{
    struct Case {
        const char* name;
        Qt::Key key;
        Action action;
        int reminders;
    };
    const Case cases[] = {
        {"Return on Enter", Qt::Key_Return, Action::enter, 3},
        {"keypad Enter on Enter", Qt::Key_Enter, Action::enter, 3},
        {"Space on Enter", Qt::Key_Space, Action::enter, 3},
        {"Return on Skip", Qt::Key_Return, Action::skip, 3},
        {"Return on the only Enter", Qt::Key_Return, Action::enter, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TobaruApp& app = startAtStreamFlix(c.reminders, c.action);
        ASSERT_FALSE(HasFatalFailure());
        keys::hold(app.mainWindow()->windowHandle(), c.key);

        expectActedOn(app, c.action, c.reminders, false);
    }
}

// Presses on the list at a person's pace, timed by the desktop's stamps on the keys and clicks: a
// second press within the double-click interval, of the keys or the mouse, a double- or
// triple-click, books or skips the first due date once; what the list drawn again put in its place
// (or, once the list is empty, "New Reminder…") is left alone, though the pointer was moved there.
// So too when the first booking keeps the window busy well past the interval (a large library on a
// slow machine): the second press is timed when the person made it, not when the busy window took
// it. Presses the interval apart each act on the button marked.
TEST_F(BillsPressTest, APersonsQuickSecondPressActsOnceOnTheDueDateItShowed)
{
    const int interval = desktop::Pace::interval();
    ASSERT_GT(interval, 250);
    const Case cases[] = {
        {"Return twice on Enter, 5 ms apart", Action::enter, 3, {{Qt::Key_Return, 300}, {Qt::Key_Return, 5}}},
        {"Return twice on Enter, 120 ms apart", Action::enter, 3, {{Qt::Key_Return, 300}, {Qt::Key_Return, 120}}},
        {"Return twice on Skip, 120 ms apart", Action::skip, 3, {{Qt::Key_Return, 300}, {Qt::Key_Return, 120}}},
        {"Space twice on Enter, 100 ms apart", Action::enter, 3, {{Qt::Key_Space, 300}, {Qt::Key_Space, 100}}},
        {"a double-click on Enter", Action::enter, 3, {{std::nullopt, 300}, {std::nullopt, 200}}},
        {"a double-click on Skip", Action::skip, 3, {{std::nullopt, 300}, {std::nullopt, 200}}},
        {"a triple-click on Enter", Action::enter, 3, {{std::nullopt, 300}, {std::nullopt, 150}, {std::nullopt, 150}}},
        {"a triple-click on Skip", Action::skip, 3, {{std::nullopt, 300}, {std::nullopt, 150}, {std::nullopt, 150}}},
        {"three clicks 60 ms apart", Action::enter, 3, {{std::nullopt, 300}, {std::nullopt, 60}, {std::nullopt, 60}}},
        {"Return, then a click on the same place 250 ms later", Action::enter, 3,
            {{Qt::Key_Return, 300}, {std::nullopt, 250}}},
        {"Return on the only Enter, again 150 ms later", Action::enter, 1,
            {{Qt::Key_Return, 300}, {Qt::Key_Return, 150}}},
        {"Return twice 120 ms apart, the first booking keeping the window busy", Action::enter, 3,
            {{Qt::Key_Return, 300}, {Qt::Key_Return, 120}}, false, true},
        {"two clicks 120 ms apart, the first booking keeping the window busy", Action::enter, 3,
            {{std::nullopt, 300}, {std::nullopt, 120}}, false, true},
        {"Return twice, the interval apart", Action::enter, 3, {{Qt::Key_Return, 300}, {Qt::Key_Return, interval}},
            true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TobaruApp& app = startAtStreamFlix(c.reminders, c.action);
        ASSERT_FALSE(HasFatalFailure());
        MainWindow& window = *app.mainWindow();
        const QPoint at = streamFlixButton(window, c.action);
        ASSERT_EQ(window.childAt(at), window.findChild<UpcomingList*>()) << "the button is out of sight";
        // Each booking keeps the window from the person's input past the interval.
        const QMetaObject::Connection slow = c.busy ? QObject::connect(app.store(), &LibraryStore::libraryChanged,
                                                 [interval] { QThread::msleep(interval + 200); })
                                                    : QMetaObject::Connection();
        {
            desktop::Pace pace;
            for (const Press& press : c.presses) {
                if (press.key) {
                    pace.key(window.windowHandle(), *press.key, press.after);
                } else {
                    pace.click(window.windowHandle(), at, press.after);
                }
            }
        }
        QObject::disconnect(slow);

        expectActedOn(app, c.action, c.reminders, c.second);
    }
}

// The list drawn again and again with no press between (a booking undone and redone, however
// often) keeps no more marks of the buttons that slid than its drawings make once; the person's
// input the interval after the press lets them go at the next drawing.
TEST_F(BillsPressTest, TheMarksOfButtonsThatSlidStayFewWhileNoPressComes)
{
    TobaruApp& app = startAtStreamFlix(3, Action::enter);
    ASSERT_FALSE(HasFatalFailure());
    MainWindow& window = *app.mainWindow();
    QUndoStack& steps = *window.undoStack();
    const auto undoAndRedo = [&steps](int times) {
        for (int i = 0; i < times; ++i) {
            steps.undo();
            events::settle();
            steps.redo();
            events::settle();
        }
    };
    desktop::Pace pace;
    pace.key(window.windowHandle(), Qt::Key_Return, 300);
    ASSERT_EQ(steps.count(), 1) << "StreamFlix wasn't booked";
    undoAndRedo(2);
    const qsizetype drawnTwice = PressRules::slidMarks();
    EXPECT_GT(drawnTwice, 0) << "no button was marked as slid";
    undoAndRedo(100);
    EXPECT_LE(PressRules::slidMarks(), drawnTwice);

    pace.move(window.windowHandle(), QPoint(1, 1), desktop::Pace::interval());
    undoAndRedo(1);
    EXPECT_EQ(PressRules::slidMarks(), 0);
    expectActedOn(app, Action::enter, 3, false);
}

TEST_F(BillsViewTest, ReminderOfAGoneAccountOffersOnlySkip)
{
    withReminders(
        {reminder(QStringLiteral("Orphan"), "-10", Frequency::monthly, at(2026, 3, 6, 9), QUuid::createUuid())});
    auto view = shown();
    UpcomingList& list = *view->upcomingList();
    const qsizetype row = rowOf(list, QStringLiteral("Orphan"));
    ASSERT_GE(row, 0);
    EXPECT_FALSE(list.isButtonEnabled(row, Action::enter));
    EXPECT_TRUE(list.isButtonEnabled(row, Action::skip));
    EXPECT_TRUE(list.entries()[row].enterRefusal);
    click(&list, list.buttonRect(row, Action::enter).center());
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(store->library().transactions.isEmpty());
}

TEST_F(BillsViewTest, ForecastFollowsAccountHorizonAndAlert)
{
    withReminders({reminder(QStringLiteral("Hydro"), "-118", Frequency::monthly, at(2026, 3, 6, 9))});
    auto view = shown();
    EXPECT_EQ(view->forecastAccountID(), chequing);
    LineChart& chart = *view->forecastChart();
    ASSERT_EQ(chart.points().size(), 31);
    EXPECT_EQ(chart.points()[0].value, 1000.0);
    EXPECT_EQ(chart.points()[1].value, 882.0);
    ASSERT_TRUE(chart.rule());
    EXPECT_EQ(chart.rule()->value, 100.0);
    EXPECT_EQ(chart.ruleCaption(), QStringLiteral("Low-balance alert"));

    view->setHorizonDays(90);
    settle();
    EXPECT_EQ(chart.points().size(), 91);

    view->accountPicker()->setSelection(savings);
    view->setForecastAccountID(savings);
    settle();
    EXPECT_FALSE(chart.rule());
    EXPECT_EQ(chart.points().back().value, 5000.0);

    // A chosen account is kept when the screen is shown again.
    view->hide();
    view->show();
    settle();
    EXPECT_EQ(view->forecastAccountID(), savings);
}

// The chosen horizon stands 3:1 from the others in both schemes, as painted.
TEST_F(BillsViewTest, TheChosenHorizonStandsOut)
{
    const QPalette saved = QApplication::palette();
    for (const Appearance::Scheme scheme : {Appearance::Scheme::light, Appearance::Scheme::dark}) {
        SCOPED_TRACE(scheme == Appearance::Scheme::light ? "light" : "dark");
        QApplication::setPalette(Appearance::palette(scheme));
        auto view = shown();
        view->setHorizonDays(60);
        settle();
        auto* picker = view->findChild<QWidget*>(QStringLiteral("horizonPicker"));
        ASSERT_NE(picker, nullptr);
        const QImage image = picker->grab().toImage();
        // Inside each button, clear of its edge and its text.
        const auto fill = [&](const QAbstractButton* button) {
            return image.pixelColor(button->mapTo(picker, QPoint(4, button->height() / 2)));
        };
        const QList<QAbstractButton*> buttons = picker->findChildren<QAbstractButton*>();
        const auto chosen = std::find_if(buttons.begin(), buttons.end(), [](auto* b) { return b->isChecked(); });
        ASSERT_NE(chosen, buttons.end());
        EXPECT_EQ((*chosen)->text(), QStringLiteral("60 Days"));
        for (const QAbstractButton* other : buttons) {
            if (other != *chosen) {
                EXPECT_GE(painted::contrast(fill(*chosen), fill(other)), 3.0)
                    << fill(*chosen).name().toStdString() << " beside " << fill(other).name().toStdString();
            }
        }
    }
    QApplication::setPalette(saved);
}

TEST_F(BillsViewTest, EmptyLibraryAndTheReminderGrid)
{
    // Amounts in Canadian dollars as a US English reader sees them.
    const DefaultLocale english("en_US");
    Library library = base;
    library.accounts.removeIf([](const Account& a) { return a.type != AccountType::creditCard; });
    load(library);
    auto view = shown();
    EXPECT_TRUE(view->emptyState()->isVisible());
    EXPECT_EQ(view->reminderCount()->text(), QStringLiteral("0"));
    EXPECT_EQ(view->remindersModel()->rowCount(), 0);
    EXPECT_EQ(view->forecastAccountID(), std::nullopt);
    EXPECT_FALSE(view->forecastChart()->isVisible());
    EXPECT_FALSE(view->netMetric()->amount().isNegative());

    view->toolbarActions().front()->trigger();
    EXPECT_EQ(appState->sheet(), ActiveSheet::scheduled(std::nullopt));

    ScheduledTransaction b = reminder(QStringLiteral("bank"), "-1", Frequency::monthly, at(2026, 3, 20, 9), visa);
    ScheduledTransaction a
        = reminder(QStringLiteral("Apartment"), "-900", Frequency::monthly, at(2026, 3, 20, 9), visa);
    library.scheduled.push_back(b);
    library.scheduled.push_back(a);
    store->mutate(QStringLiteral("Add"), [&](Library& l) { l = library; });
    settle();
    EXPECT_FALSE(view->emptyState()->isVisible());
    EXPECT_EQ(view->reminderCount()->text(), QStringLiteral("2"));
    RemindersModel& model = *view->remindersModel();
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(0, RemindersModel::payee), Qt::DisplayRole), QStringLiteral("Apartment"));
    EXPECT_EQ(model.data(model.index(0, RemindersModel::account), Qt::DisplayRole), QStringLiteral("Visa"));
    EXPECT_EQ(model.data(model.index(0, RemindersModel::amount), Qt::DisplayRole), QStringLiteral("-CA$900.00"));

    QTableView& table = *view->remindersTable();
    // The last column keeps some room before the card's edge.
    EXPECT_LE(table.geometry().right(), table.parentWidget()->width() - 12);
    const QRect cell = table.visualRect(model.index(1, RemindersModel::edit));
    click(table.viewport(), cell.center());
    EXPECT_EQ(appState->sheet(), ActiveSheet::scheduled(b.id));
}

TEST(LineChartMarks, RoundValuesCoverTheRange)
{
    struct Case {
        double low;
        double high;
        std::vector<double> marks;
    };
    const Case cases[] = {
        {0, 100, {0, 20, 40, 60, 80, 100}},
        {880, 2880.5, {500, 1000, 1500, 2000, 2500, 3000}},
        {-1250, 300, {-1500, -1000, -500, 0, 500}},
        {1000, 1000, {900, 950, 1000, 1050, 1100}},
        {0, 0, {-1, -0.5, 0, 0.5, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LineChart::roundMarks(c.low, c.high, 5), c.marks) << c.low << " to " << c.high;
    }
    const Formatting english(QLocale(QLocale::English, QLocale::Canada));
    EXPECT_EQ(LineChart::markLabel(2500, u"CAD", english), QStringLiteral("$2.5K"));
    EXPECT_EQ(LineChart::markLabel(std::numeric_limits<double>::quiet_NaN(), u"CAD", english), QString());
}

} // namespace
} // namespace tobaru

namespace tobaru
{
namespace
{

// The axis labels as the chart draws them.
QStringList drawnLabels(LineChart& chart, bool visibleOnly)
{
    QStringList labels;
    for (QGraphicsItem* item : chart.scene()->items()) {
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && (!visibleOnly || text->isVisible())) {
            labels.append(text->toPlainText());
        }
    }
    return labels;
}

TEST(LineChartMarks, MarksFitTheHeightSoNoLabelIsElided)
{
    const Formatting english(QLocale(QLocale::English, QLocale::Canada));
    struct Case {
        double low;
        double high;
    };
    // Each of these ranges takes seven marks at the usual five steps.
    const Case cases[] = {{10150, 11050}, {0.5, 10.5}, {12420, 13410}, {-0.9, 0.1}, {3.1e6, 4.05e6}, {-4.1e9, -3.1e9}};
    for (const Case& c : cases) {
        ASSERT_EQ(LineChart::roundMarks(c.low, c.high, 5).size(), 7u) << c.low;
        LineChart chart;
        chart.setFormatting(english);
        chart.resize(600, 180);
        const Instant day = Instant::fromSeconds(1772323200);
        chart.setPoints(
            {{day, c.low}, {day.addingSeconds(86400 * 15), c.high}, {day.addingSeconds(86400 * 30), c.low}});
        chart.show();
        QApplication::processEvents();
        QApplication::processEvents();
        const std::vector<double>& marks = chart.valueMarks();
        EXPECT_LE(marks.front(), c.low);
        EXPECT_GE(marks.back(), c.high);
        EXPECT_GE(marks.size(), 3u);
        const QStringList labels = chart.valueLabels();
        for (const QString& drawn : drawnLabels(chart, false)) {
            EXPECT_FALSE(drawn.contains(QStringLiteral("...")) || drawn.contains(QChar(0x2026)))
                << c.low << ": " << drawn.toStdString();
        }
        // Every value label is shown whole.
        const QStringList shown = drawnLabels(chart, true);
        for (const QString& label : labels) {
            EXPECT_TRUE(shown.contains(label)) << c.low << ": " << label.toStdString();
        }
    }
    // A tall chart keeps the usual marks.
    EXPECT_GE(ChartMarks::fittedMarks(10150, 11050, ChartMarks::stepsFor(400), false).size(),
        ChartMarks::fittedMarks(10150, 11050, ChartMarks::stepsFor(150), false).size());
    EXPECT_LE(ChartMarks::fittedMarks(10150, 11050, ChartMarks::stepsFor(150), false).size(), 5u);
}

TEST(LineChartMarks, TheRuleCaptionStaysOffTheCurve)
{
    const Instant day = Instant::fromSeconds(1772323200);
    // Curves that run where the caption would first go: just above the rule at the left, then
    // just below it too.
    const QList<QList<double>> curves = {{120, 118, 400, 380, 360}, {120, 80, 400, 380, 360}, {120, 80, 120, 80, 110}};
    for (const QList<double>& values : curves) {
        LineChart chart;
        chart.resize(600, 180);
        QList<LineChart::Point> points;
        for (qsizetype i = 0; i < values.size(); ++i) {
            points.append({day.addingSeconds(86400 * i), values[i]});
        }
        chart.setPoints(points);
        chart.setRule(LineChart::Rule {100, QStringLiteral("Low-balance alert"), QColor(255, 149, 0)});
        chart.show();
        QApplication::processEvents();
        const QRectF box = chart.ruleCaptionBox();
        ASSERT_FALSE(box.isEmpty());
        QLineSeries* line = nullptr;
        for (QAbstractSeries* series : chart.chart()->series()) {
            if (auto* candidate = qobject_cast<QLineSeries*>(series);
                candidate && candidate->count() == values.size()) {
                line = candidate;
            }
        }
        ASSERT_TRUE(line);
        // The curve sampled across the caption's width never enters it.
        const double start = line->at(0).x();
        const double end = line->at(line->count() - 1).x();
        for (int step = 0; step <= 400; ++step) {
            const double x = start + (end - start) * step / 400.0;
            qsizetype i = 0;
            while (i + 2 < line->count() && line->at(i + 1).x() < x) {
                ++i;
            }
            const QPointF a = line->at(i);
            const QPointF b = line->at(i + 1);
            const QPointF drawn = chart.chart()->mapToPosition(
                QPointF(x, a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x())), line);
            EXPECT_FALSE(box.contains(drawn)) << values.front() << " at " << step;
        }
    }
}

TEST(LineChartMarks, DataColoursComeFromTheActiveGroup)
{
    LineChart chart;
    QPalette palette = chart.palette();
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(0, 122, 255));
    palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(210, 210, 216));
    palette.setColor(QPalette::Active, QPalette::WindowText, QColor(0, 0, 0));
    palette.setColor(QPalette::Inactive, QPalette::WindowText, QColor(128, 128, 128));
    palette.setCurrentColorGroup(QPalette::Inactive);
    // Set up while its window is inactive: the line is still the active accent.
    chart.setPalette(palette);
    ASSERT_FALSE(chart.isActiveWindow());
    QLineSeries* line = nullptr;
    for (QAbstractSeries* series : chart.chart()->series()) {
        if (auto* candidate = qobject_cast<QLineSeries*>(series); candidate && candidate->pen().widthF() == 2) {
            line = candidate;
        }
    }
    ASSERT_TRUE(line);
    EXPECT_EQ(line->pen().color(), QColor(0, 122, 255));
    QColor labels = QColor(0, 0, 0);
    labels.setAlphaF(0.55F);
    EXPECT_EQ(chart.chart()->axes(Qt::Vertical).front()->labelsColor(), labels);
}

TEST_F(BillsViewTest, AnAmountThatIsNoNumberKeepsTheReminderAsItWas)
{
    const ScheduledTransaction hydroBill
        = reminder(QStringLiteral("Hydro"), "-118", Frequency::monthly, at(2026, 3, 1, 9));
    withReminders({hydroBill});
    const std::unique_ptr<SheetScaffold> sheet = ScheduledEditor::sheet(hydroBill.id, context);
    sheet->show();
    AmountField* amount = sheet->findChild<ScheduledEditor*>()->amountField();
    amount->setFocus();
    const auto retype = [&](const QString& text) {
        keys::click(amount, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(amount, text);
        QTest::keyClick(amount, Qt::Key_Return);
        QApplication::processEvents();
    };

    // Neither Return nor the button stores the amount shown before the typing.
    retype(QStringLiteral("12x"));
    EXPECT_TRUE(amount->hasUnreadableText());
    EXPECT_FALSE(sheet->primaryButton()->isEnabled());
    sheet->primaryButton()->click();
    EXPECT_EQ(store->library().scheduled.findById(hydroBill.id)->amount, dec("-118"));
    EXPECT_EQ(undo.undoCount(), 0);

    retype(QStringLiteral("125.50"));
    ASSERT_TRUE(sheet->primaryButton()->isEnabled());
    sheet->primaryButton()->click();
    EXPECT_EQ(store->library().scheduled.findById(hydroBill.id)->amount, dec("-125.50"));
}

} // namespace
} // namespace tobaru
