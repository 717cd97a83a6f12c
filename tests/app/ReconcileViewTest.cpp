/*
 * Drives the reconcile sheet inside a dialog with real key presses and clicks. Each test checks
 * the figures the sheet shows, the title and tooltip of its Finish button, and what finishing does
 * to the store and the undo history. Each test calls open() after SetUp has stored the four-entry
 * example, so the view reads the stored library when it is built. The helpers then find the
 * sheet's children by object name or type. Keys go straight to the widget through
 * QApplication::sendEvent, not through window focus, and settle() runs before sizes or positions
 * are read.
 */
#include "LibraryViewFixture.h"
#include "core/IndexTestLibrary.h"

#include "kit/AmountField.h"
#include "kit/MoneyText.h"
#include "reconcile/ReconcileTableModel.h"
#include "reconcile/ReconcileView.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace tobaru;
using tobaru::test::dec;

namespace
{

// The sheet in a dialog over the worked example: opening balance 500.00; A +200.00
// reconciled, B -50.00 cleared yesterday, C -30.00 uncleared today, D -10.00 cleared three
// days ahead.
class ReconcileViewTest : public LibraryViewFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so store, clock, now and context exist before the library is
        // built here.
        LibraryViewFixture::SetUp();
        Library library(QStringLiteral("CAD"));
        Account chequing = makeAccount(QStringLiteral("Chequing"), AccountType::chequing, "500");
        account = chequing.id;
        library.accounts.push_back(chequing);
        const Calendar calendar = clock.calendar();
        // Each entry is dated a number of days from now on the clock's calendar and named by its
        // position, so the first is Entry 0; the returned id lets SetUp keep B's.
        const auto add = [&](int days, const char* amount, ClearedState state) {
            Transaction t;
            t.id = QUuid::createUuid();
            t.accountID = account;
            // The calendar's result is dereferenced unchecked, so each offset has to give a valid
            // date.
            t.date = *calendar.addingDays(now, days);
            t.payee = QStringLiteral("Entry %1").arg(library.transactions.size());
            t.amount = dec(amount);
            t.cleared = state;
            library.transactions.push_back(t);
            return t.id;
        };
        add(-10, "200", ClearedState::reconciled);
        b = add(-1, "-50", ClearedState::cleared);
        add(0, "-30", ClearedState::uncleared);
        add(3, "-10", ClearedState::cleared);
        // The library is stored once, after all four entries, so the view sees the whole account
        // when open() builds it.
        store->replaceLibrary(library);
    }

    void TearDown() override
    {
        // The dialog owns the view, so resetting it first destroys the view before the fixture it
        // was built from is torn down.
        dialog.reset();
        LibraryViewFixture::TearDown();
    }

    ReconcileView* open()
    {
        // Assigning a new dialog destroys any earlier one with its view, so open() can run again
        // within a test.
        dialog = std::make_unique<QDialog>();
        // The layout is parented to the dialog and adopts the view, so the dialog owns both and
        // view stays a non-owning pointer.
        auto* layout = new QVBoxLayout(dialog.get());
        view = new ReconcileView(context, account);
        layout->addWidget(view);
        // open() shows the dialog window-modally and returns at once, so the test keeps running
        // with the sheet on screen.
        dialog->open();
        return view;
    }

    // The three figures in the bar, in order.
    QList<Decimal> figures() const
    {
        QList<Decimal> amounts;
        // Figures come in the order findChildren returns them; in the worked example that gives
        // 700.00, 650.00, -10.00.
        for (const MoneyText* figure : view->findChildren<MoneyText*>()) {
            amounts.append(figure->amount());
        }
        return amounts;
    }

    void press(QWidget* target, Qt::Key key)
    {
        // Only the press is sent, with no modifiers and no text.
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    // Types `ending` over the ending balance, key by key, and leaves the field.
    void typeEndingBalance(const char* ending)
    {
        auto* balance = view->findChild<AmountField*>(QStringLiteral("endingBalance"));
        balance->setFocus();
        // Selecting everything first makes the typed characters replace the current balance rather
        // than add to it.
        balance->selectAll();
        for (const QChar c : QString::fromLatin1(ending)) {
            // The character travels as the event text with Key_unknown, so the field takes it as
            // typed input, whatever key it is.
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(balance, &key);
        }
        // Tab moves focus out of the field; settle then lets the figures and the Finish title
        // catch up with the new value.
        press(balance, Qt::Key_Tab);
        settle();
    }

    // b is entry B's id, kept so tests can look B up after finishing.
    QUuid account, b;
    std::unique_ptr<QDialog> dialog;
    ReconcileView* view = nullptr;
};

} // namespace

TEST_F(ReconcileViewTest, WorkedExampleFinishesAsOneUndoableStep)
{
    // Taken before opening, so the undo at the end is checked against the library the sheet
    // started from.
    const Library before = store->library();
    open();
    EXPECT_EQ(view->windowTitle(), "Reconcile Chequing");
    // A is already reconciled and D lies after today, so only B and C are listed.
    EXPECT_EQ(view->model()->rowCount(), 2);
    // B opens ticked because it is cleared; C, uncleared, opens unticked.
    EXPECT_EQ(view->model()->index(0, ReconcileTableModel::tick).data(Qt::CheckStateRole), Qt::Checked);
    EXPECT_EQ(view->model()->index(1, ReconcileTableModel::tick).data(Qt::CheckStateRole), Qt::Unchecked);
    // The ending balance opens at 640.00; cleared is 700.00 - 50.00 = 650.00, so the difference is
    // 640.00 - 650.00 = -10.00.
    EXPECT_EQ(view->findChild<AmountField*>(QStringLiteral("endingBalance"))->value(), dec("640.00"));
    EXPECT_EQ(figures(), (QList<Decimal> {dec("700.00"), dec("650.00"), dec("-10.00")}));
    EXPECT_EQ(view->finishButton()->text(), "Finish with Adjustment");

    // A tick moves the figures at once; untick it again before finishing.
    const QModelIndex second = view->model()->index(1, ReconcileTableModel::tick);
    // Ticking C takes cleared to 650.00 - 30.00 = 620.00 and the difference to 640.00 - 620.00 =
    // 20.00.
    view->model()->setData(second, Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(figures(), (QList<Decimal> {dec("700.00"), dec("620.00"), dec("20.00")}));
    view->model()->setData(second, Qt::Unchecked, Qt::CheckStateRole);

    const std::size_t steps = undo.undoCount();
    // Return sent to Mark All finishes with the ticks as they stand: only B is reconciled and the
    // -10.00 difference is booked, so C is not ticked first.
    press(view->findChild<QPushButton*>(QStringLiteral("markAll")), Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    // Reconciling B and adding the adjustment count as a single step named Reconcile.
    EXPECT_EQ(undo.undoCount(), steps + 1);
    EXPECT_EQ(undo.undoActionName(), "Reconcile");
    EXPECT_EQ(store->library().transactions.findById(b)->cleared, ClearedState::reconciled);
    // The adjustment is appended after every other transaction and dated now.
    EXPECT_EQ(store->library().transactions.back().amount, dec("-10.00"));
    EXPECT_EQ(store->library().transactions.back().date, now);

    // One undo removes both B's reconciled mark and the adjustment.
    undo.undo();
    EXPECT_TRUE(store->library() == before);
}

TEST_F(ReconcileViewTest, NothingTickedAndNothingOffLeavesNoUndoStep)
{
    open();
    // With B unticked, cleared is the last reconciled 700.00, so an ending balance of 700 leaves
    // no difference.
    view->model()->setData(view->model()->index(0, ReconcileTableModel::tick), Qt::Unchecked, Qt::CheckStateRole);
    auto* balance = view->findChild<AmountField*>(QStringLiteral("endingBalance"));
    balance->setFocus();
    balance->selectAll();
    for (const QChar c : QStringLiteral("700")) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(balance, &key);
    }
    // commit() takes up the typed value here instead of Tab.
    balance->commit();
    EXPECT_EQ(figures().last(), Decimal());
    EXPECT_EQ(view->finishButton()->text(), "Finish");
    EXPECT_EQ(view->finishButton()->toolTip(), "Mark ticked transactions as reconciled");

    const Library before = store->library();
    const std::size_t steps = undo.undoCount();
    // Finishing with nothing ticked and no difference closes the sheet but records nothing: no
    // undo step and an unchanged library.
    view->finishButton()->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(undo.undoCount(), steps);
    EXPECT_TRUE(store->library() == before);
}

TEST_F(ReconcileViewTest, EscapeCancelsAndUnreadableBalanceCannotFinish)
{
    open();
    auto* balance = view->findChild<AmountField*>(QStringLiteral("endingBalance"));
    balance->setFocus();
    balance->selectAll();
    // A lone x leaves the field without a readable amount, which disables Finish.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(balance, &key);
    EXPECT_FALSE(view->finishButton()->isEnabled());
    // Return neither finishes nor closes while Finish is disabled.
    press(balance, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());

    const Library before = store->library();
    // Escape closes the dialog and leaves the library as it was.
    press(balance, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(store->library() == before);
}

TEST_F(ReconcileViewTest, FinishButtonKeepsItsTitleWhateverTheFigures)
{
    // Cleared is 650.00: these endings leave differences of 28,724.06 and 999,999,999,999.99.
    for (const char* ending : {"29374.06", "1000000000649.99", "-28074.06"}) {
        // The third ending gives a difference of -28,724.06, the first one's negative.
        SCOPED_TRACE(ending);
        // Each ending gets its own dialog, reset at the end of the pass.
        open();
        typeEndingBalance(ending);
        // adjustSize lets the dialog grow to its size hint before any widths are checked.
        dialog->adjustSize();
        settle();
        // None of these endings equals 650.00, so Finish keeps its adjustment title throughout.
        ASSERT_FALSE(view->reconciliation().isBalanced());
        QPushButton* finish = view->finishButton();
        EXPECT_EQ(finish->text(), QStringLiteral("Finish with Adjustment"));
        // The button is at least as wide as its hint, and its rectangle, mapped into the view's
        // coordinates, lies inside the view.
        EXPECT_GE(finish->width(), finish->sizeHint().width());
        EXPECT_TRUE(
            view->rect().contains(finish->geometry().translated(finish->parentWidget()->mapTo(view, QPoint()))));
        for (const MoneyText* figure : view->findChildren<MoneyText*>()) {
            EXPECT_GE(figure->width(), figure->sizeHint().width()) << figure->text().toStdString();
        }
        // The sheet stays at least 720 pixels wide with any of these figures.
        EXPECT_GE(view->width(), 720);
        dialog.reset();
    }
}

TEST_F(ReconcileViewTest, ArrowsMoveAndSpaceTicks)
{
    open();
    QTableView* table = view->table();
    // The table accepts focus from Tab, so it can be reached from the keyboard.
    EXPECT_TRUE(table->focusPolicy() & Qt::TabFocus);
    dialog->activateWindow();
    // Making the dialog the active window lets the table really take focus.
    QApplication::setActiveWindow(dialog.get());
    table->setFocus(Qt::TabFocusReason);
    settle();
    // B (ticked on opening) then C.
    ASSERT_EQ(table->currentIndex().row(), 0);
    press(table, Qt::Key_Down);
    EXPECT_EQ(table->currentIndex().row(), 1);
    const Decimal before = view->reconciliation().clearedTotal();
    // Space on C ticks it, taking 30.00 off cleared.
    press(table, Qt::Key_Space);
    EXPECT_EQ(view->reconciliation().clearedTotal(), before - Decimal(30));
    EXPECT_EQ(view->model()->index(1, ReconcileTableModel::tick).data(Qt::CheckStateRole).value<Qt::CheckState>(),
        Qt::Checked);
    press(table, Qt::Key_Up);
    // On B, Space unticks it and cleared rises by 50.00; the next Space ticks it again.
    press(table, Qt::Key_Space);
    EXPECT_EQ(view->reconciliation().clearedTotal(), before - Decimal(30) + Decimal(50));
    press(table, Qt::Key_Space);
    EXPECT_EQ(view->reconciliation().clearedTotal(), before - Decimal(30));
}

// The rows share the table's width as every money table does: the largest amount whole, a long
// payee cut with an ellipsis, every column in view.
TEST_F(ReconcileViewTest, TheLargestAmountStaysWholeBesideALongPayee)
{
    Library library = store->library();
    // A copy of the third entry, C, keeps C's date of today, so it is listed.
    Transaction huge = library.transactions[2];
    huge.id = QUuid::createUuid();
    // Six repeats cut to 200 characters give a payee far wider than its column; the row is later
    // found by its exact text.
    huge.payee = QStringLiteral("Joint Savings &<b>x</b> Emergency Fund ").repeated(6).left(200);
    huge.amount = dec("-999999999999.99");
    library.transactions.push_back(huge);
    store->replaceLibrary(library);
    open();
    events::settle();
    QTableView* table = view->table();
    const QHeaderView* header = table->horizontalHeader();
    int row = 0;
    // Scans for the row showing this exact payee; ASSERT_LT stops the test if none is found.
    while (row < table->model()->rowCount()
        && table->model()->index(row, ReconcileTableModel::payee).data() != huge.payee) {
        ++row;
    }
    ASSERT_LT(row, table->model()->rowCount());
    const QString amount = table->model()->index(row, ReconcileTableModel::amount).data().toString();
    // The amount column is wider than its text and the header fits the viewport, while the payee
    // column is narrower than its text, so only the payee is cut.
    EXPECT_GT(header->sectionSize(ReconcileTableModel::amount), table->fontMetrics().horizontalAdvance(amount));
    EXPECT_LE(header->length(), table->viewport()->width());
    EXPECT_LT(header->sectionSize(ReconcileTableModel::payee), table->fontMetrics().horizontalAdvance(huge.payee));
    EXPECT_EQ(table->textElideMode(), Qt::ElideRight);
}

TEST_F(ReconcileViewTest, FigureColumnsFitTheirWidestTextsWhereverTheyAreListed)
{
    // Thousands of everyday entries, the largest deposit and the largest payment more than a
    // thousand rows down the list, where a table that measured only the rows near the top would
    // not look.
    Library library = store->library();
    const Calendar calendar = clock.calendar();
    for (int i = 0; i < 3000; ++i) {
        Transaction t;
        t.id = QUuid::createUuid();
        t.accountID = account;
        // Ten entries share each day going back from yesterday: entry 0 is yesterday and entry
        // 1500 is 151 days back.
        t.date = *calendar.addingDays(now, -1 - i / 10);
        t.payee = QStringLiteral("Corner Store");
        // Only entries 0 and 1500 carry the two large amounts; every other entry is -12.34.
        t.amount = i == 0 ? dec("9876543210.00") : i == 1500 ? dec("-987654321.00") : dec("-12.34");
        library.transactions.push_back(t);
    }
    store->replaceLibrary(library);
    open();
    events::settle();
    QTableView* table = view->table();
    const QHeaderView* header = table->horizontalHeader();
    for (const QString& amount : {MoneyText::formatted(dec("9876543210.00"), false, u"CAD", Formatting()),
             MoneyText::formatted(dec("-987654321.00"), false, u"CAD", Formatting())}) {
        // Each formatted amount matches exactly one row, so the width check measures text the
        // table really shows.
        EXPECT_TRUE(table->model()
                        ->match(table->model()->index(0, ReconcileTableModel::amount), Qt::DisplayRole, amount, 1,
                            Qt::MatchExactly)
                        .size()
            == 1)
            << amount.toStdString();
        EXPECT_GT(header->sectionSize(ReconcileTableModel::amount), table->fontMetrics().horizontalAdvance(amount))
            << amount.toStdString();
    }

    // A tick leaves the figure columns as wide as they were.
    const int dateWidth = header->sectionSize(ReconcileTableModel::date);
    const int amountWidth = header->sectionSize(ReconcileTableModel::amount);
    table->setFocus();
    // Row 2000 lies far below the rows first in view.
    table->setCurrentIndex(table->model()->index(2000, ReconcileTableModel::tick));
    const QVariant before = table->currentIndex().data(Qt::CheckStateRole);
    // Space flips that row's tick; the widths read before it are then compared with the widths
    // after.
    press(table, Qt::Key_Space);
    events::settle();
    EXPECT_NE(table->currentIndex().data(Qt::CheckStateRole), before);
    EXPECT_EQ(header->sectionSize(ReconcileTableModel::date), dateWidth);
    EXPECT_EQ(header->sectionSize(ReconcileTableModel::amount), amountWidth);
}

// Finish takes its longer or shorter title as the difference comes and goes; Mark All and
// Cancel stay where they were, so a click aimed at Mark All still lands on it.
TEST_F(ReconcileViewTest, ButtonsKeepTheirPlaceAsFinishChangesItsTitle)
{
    open();
    settle();
    // Maps a widget's rectangle into the dialog's coordinates, so every position is compared in
    // one frame.
    const auto where
        = [this](const QWidget* widget) { return QRect(widget->mapTo(dialog.get(), QPoint()), widget->size()); };
    auto* markAll = view->findChild<QPushButton*>(QStringLiteral("markAll"));
    auto* cancel = view->findChild<QPushButton*>(QStringLiteral("cancel"));
    QPushButton* finish = view->finishButton();
    ASSERT_EQ(finish->text(), QStringLiteral("Finish with Adjustment"));
    // Positions and dialog size are recorded while Finish shows its longer title.
    const QList<QRect> before = {where(markAll), where(cancel), where(finish)};
    const QSize sheetBefore = dialog->size();

    // Cleared is 650.00: an ending balance of 650 balances, and back to 640 does not.
    for (const auto& [ending, title] : {std::pair("650", "Finish"), std::pair("640", "Finish with Adjustment")}) {
        SCOPED_TRACE(ending);
        typeEndingBalance(ending);
        ASSERT_EQ(finish->text(), QString::fromLatin1(title));
        EXPECT_EQ((QList<QRect> {where(markAll), where(cancel), where(finish)}), before);
        EXPECT_EQ(dialog->size(), sheetBefore);
        // The point where Mark All first stood still hits Mark All.
        EXPECT_EQ(dialog->childAt(before[0].center()), markAll);
        // Finish stays wide enough for whichever title it shows.
        EXPECT_GE(finish->width(), finish->fontMetrics().horizontalAdvance(finish->text()));
    }
}
