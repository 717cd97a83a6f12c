/*
 * Drives the security editor, the investment activity editor and the update-prices sheet as a user
 * would, each alone in a dialog over a small fixture library, and checks what they save, the undo
 * steps they leave and the notes they show. SetUp swaps in the fixture library before every test.
 * open builds a fresh dialog around one sheet, find looks its parts up by object name, and type
 * feeds key events and then emits editingFinished so the sheet takes the text. Later tests send
 * real key and mouse clicks through the window to follow focus, and one routes the sheets through
 * the app's main window.
 */
#include "Keys.h"
#include "LibraryViewFixture.h"
#include "Settle.h"
#include "core/IndexTestLibrary.h"

#include "frame/Screen.h"
#include "frame/SheetScaffold.h"
#include "index/LibraryIndex.h"
#include "investing/ActivitySecurityPicker.h"
#include "investing/InvestmentTransactionEditor.h"
#include "investing/SecurityEditor.h"
#include "investing/UpdatePricesView.h"
#include "kit/AccountPicker.h"
#include "kit/Alert.h"
#include "kit/AmountField.h"
#include "kit/DateField.h"
#include "kit/MoneyText.h"
#include "kit/ShortDate.h"
#include "kit/TwoLineLabel.h"
#include "ops/LibraryOperations.h"
#include "shell/ContentView.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

using namespace tobaru;
using tobaru::test::dec;

namespace
{

// Puts the caret of a date field in its month, wherever the locale writes it.
void caretInMonth(DateField* field)
{
    // The month section's end is read from the text the line edit shows, parsed against the
    // field's current date; with no month section the caret is left where it was.
    auto* line = field->findChild<QLineEdit*>();
    for (const ShortDate::Section& section : ShortDate::read(line->text(), field->date()).sections) {
        if (section.field == ShortDate::Field::month) {
            // With the caret at the month's end, the Down key in the backOneMonth step lowers the
            // month and not another part of the date.
            line->setCursorPosition(static_cast<int>(section.end));
        }
    }
}

// The sheets in a dialog over a small library: a brokerage account holding 12.3456 shares of
// XEQT (current price 30, last point 30 on 1 March), VFV at 100 without history, and a chequing
// account. The clock stands at 2026-03-15 12:00 UTC, in Toronto.
class InvestmentEditorsTest : public LibraryViewFixture
{
protected:
    // The buy 30 days back leaves 12.3456 XEQT shares held, and its cost plus commission comes out
    // of the brokerage account's 1000, which the buy test treats as the starting cash.
    void SetUp() override
    {
        LibraryViewFixture::SetUp();
        Library library(QStringLiteral("CAD"));
        Account brokerageAccount = makeAccount(QStringLiteral("Brokerage"), AccountType::brokerage, "1000");
        brokerage = brokerageAccount.id;
        library.accounts.push_back(brokerageAccount);
        library.accounts.push_back(makeAccount(QStringLiteral("Chequing"), AccountType::chequing));
        Security x;
        x.id = QUuid::createUuid();
        x.symbol = QStringLiteral("XEQT");
        // Markup and an ampersand in the name let the picker test expect it back character for
        // character.
        x.name = QStringLiteral("<b>All</b> & Equity");
        x.kind = SecurityKind::etf;
        x.price = dec("30");
        // Fourteen days before noon on 15 March gives the single point on 1 March, which later
        // outranks a back-dated point.
        x.priceHistory = {{Instant::fromSeconds(now.seconds() - 14 * 86'400), dec("30")}};
        xeqt = x.id;
        library.securities.push_back(x);
        Security v;
        v.id = QUuid::createUuid();
        v.symbol = QStringLiteral("VFV");
        v.name = QStringLiteral("S&P 500");
        // No history is set, so VFV's first recorded point becomes its only one.
        v.price = dec("100");
        vfv = v.id;
        library.securities.push_back(v);
        InvestmentTransaction entry;
        entry.id = QUuid::createUuid();
        entry.accountID = brokerage;
        entry.securityID = xeqt;
        // Thirty days back puts the buy at 13 February, noon UTC, earlier than the back-dated
        // prices the tests record.
        entry.date = Instant::fromSeconds(now.seconds() - 30 * 86'400);
        entry.action = InvestmentAction::buy;
        entry.shares = dec("12.3456");
        entry.price = dec("24.123456");
        entry.commission = dec("4.95");
        buy = entry.id;
        library.investmentTransactions.push_back(entry);
        store->replaceLibrary(library);
    }

    void TearDown() override
    {
        // The dialog, and the sheet it owns, is destroyed before the base fixture's own teardown
        // runs, so the sheet never outlives what that teardown releases.
        dialog.reset();
        LibraryViewFixture::TearDown();
    }

    template <typename Sheet, typename... Args> Sheet* open(Args&&... args)
    {
        // Assigning a new dialog destroys the previous one and every widget in it, so a sheet
        // pointer from an earlier open must not be used after the next open.
        dialog = std::make_unique<QDialog>();
        auto* layout = new QVBoxLayout(dialog.get());
        // The sheet gets the test's arguments followed by the fixture's context, and the layout
        // parents it to the dialog.
        auto* sheet = new Sheet(std::forward<Args>(args)..., context);
        layout->addWidget(sheet);
        // open() shows the dialog window-modal and returns at once, unlike exec(), so the test
        // keeps running with the sheet on screen.
        dialog->open();
        return sheet;
    }

    template <typename T = QWidget> T* find(const char* name) const
    {
        // Widgets are matched by objectName anywhere under the dialog. A miss is recorded as a
        // non-fatal failure tagged with the name, and null is returned.
        T* widget = dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Types into a field as the user does, replacing its text, and leaves it.
    static void type(QLineEdit* field, const QString& text)
    {
        // Focus and a full selection make the first character replace the old text rather than add
        // to it.
        field->setFocus();
        field->selectAll();
        for (const QChar c : text) {
            QKeyEvent event(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &event);
        }
        // The focus never leaves the field, so editingFinished is emitted by hand to make the
        // sheet read the text as if the user had moved on.
        emit field->editingFinished();
    }

    static void confirmDestructive(SheetScaffold* scaffold)
    {
        // A sheet for something new has no delete button; the helper stops there.
        ASSERT_NE(scaffold->destructiveButton(), nullptr);
        scaffold->destructiveButton()->click();
        // The first click only shows the confirmation; the item goes once its confirmDestructive
        // button is pressed.
        scaffold->destructiveConfirmation()->findChild<QPushButton*>(QStringLiteral("confirmDestructive"))->click();
    }

    // The rule note under a field, when shown.
    static QString ruleUnder(QWidget* field)
    {
        // Each label under the field's parent is tried, and the first visible one with text is
        // returned; an empty string means no note shows.
        for (QLabel* label : field->parentWidget()->findChildren<QLabel*>()) {
            // isVisibleTo the window counts a label as shown even before the dialog itself is on
            // screen.
            if (label->isVisibleTo(field->window()) && !label->text().isEmpty()) {
                return label->text();
            }
        }
        return {};
    }

    const Security& security(const QUuid& id) const { return *store->library().securities.findById(id); }
    const InvestmentTransaction* entry(const QUuid& id) const
    {
        return store->library().investmentTransactions.findById(id);
    }
    Decimal sharesHeld(const QUuid& securityID) const
    {
        // Holdings come from the index's view of the brokerage account, so they follow the store
        // after each save.
        for (const Holding& holding : store->index()->holdings(brokerage)) {
            if (holding.securityID == securityID) {
                return holding.shares;
            }
        }
        // When the account holds none, a default Decimal is returned, which the delete test checks
        // with isZero.
        return Decimal();
    }

    QUuid brokerage, xeqt, vfv, buy;
    std::unique_ptr<QDialog> dialog;
};

TEST_F(InvestmentEditorsTest, ANewSecurityIsSavedWithItsFirstPricePointInOneUndoStep)
{
    // The library is copied first so that one undo can be compared against it.
    const Library before = store->library();
    auto* editor = open<SecurityEditor>(std::nullopt);
    QPushButton* save = editor->scaffold()->primaryButton();
    // A new security has nothing to delete, and Save stays off until the required fields are
    // filled.
    EXPECT_EQ(editor->scaffold()->destructiveButton(), nullptr);
    EXPECT_FALSE(save->isEnabled());
    // The symbol comes back as ZCN, trimmed and upper-cased, while the name keeps its trailing
    // space.
    type(find<QLineEdit>("symbol"), QStringLiteral(" \tzcn "));
    type(find<QLineEdit>("name"), QStringLiteral("Canada Index "));
    // setCurrentIndex alone does not emit activated, so both are done to act as a user's choice;
    // index 1 is saved as etf.
    find<QComboBox>("kind")->setCurrentIndex(1);
    emit find<QComboBox>("kind")->activated(1);
    // All six decimals, 31.123456, are kept rather than rounded to cents.
    type(find<AmountField>("price"), QStringLiteral("31.123456"));
    ASSERT_TRUE(save->isEnabled());
    save->click();
    EXPECT_FALSE(dialog->isVisible());

    const Security& added = store->library().securities.back();
    EXPECT_EQ(added.symbol, "ZCN");
    EXPECT_EQ(added.name, "Canada Index ");
    EXPECT_EQ(added.kind, SecurityKind::etf);
    EXPECT_EQ(added.price.toString(), "31.123456");
    ASSERT_EQ(added.priceHistory.size(), 1);
    EXPECT_EQ(added.priceHistory[0].date, now);
    EXPECT_EQ(undo.undoActionName(), "New Security");
    // A single undo removes the security together with its first point.
    undo.undo();
    EXPECT_TRUE(store->library() == before);
}

TEST_F(InvestmentEditorsTest, EditingASecurityRecordsAChangedPriceAndDeletingTakesItsActivityAlong)
{
    auto* editor = open<SecurityEditor>(xeqt);
    EXPECT_EQ(find<QLineEdit>("symbol")->text(), "XEQT");
    // The stored 30 is shown with two decimals.
    EXPECT_EQ(find<AmountField>("price")->text(), "30.00");
    // A negative price is refused, with a note.
    type(find<AmountField>("price"), QStringLiteral("-1"));
    EXPECT_FALSE(editor->scaffold()->primaryButton()->isEnabled());
    EXPECT_EQ(ruleUnder(find<AmountField>("price")), "A price can\u2019t be negative.");
    type(find<AmountField>("price"), QStringLiteral("32.5"));
    EXPECT_TRUE(ruleUnder(find<AmountField>("price")).isEmpty());
    editor->scaffold()->primaryButton()->click();
    EXPECT_EQ(undo.undoActionName(), "Edit Security");
    EXPECT_EQ(security(xeqt).price, dec("32.5"));
    // The change to 32.5 adds a point dated now after the one from 1 March.
    ASSERT_EQ(security(xeqt).priceHistory.size(), 2);
    EXPECT_EQ(security(xeqt).priceHistory.back().date, now);

    // Only the name changed: no further point.
    editor = open<SecurityEditor>(xeqt);
    type(find<QLineEdit>("name"), QStringLiteral("All Equity"));
    editor->scaffold()->primaryButton()->click();
    EXPECT_EQ(security(xeqt).name, "All Equity");
    EXPECT_EQ(security(xeqt).priceHistory.size(), 2);

    // Copied after the two edits, so undoing the delete returns to this state with the buy entry
    // included.
    const Library before = store->library();
    editor = open<SecurityEditor>(xeqt);
    EXPECT_EQ(editor->scaffold()->destructiveButton()->text(), "Delete Security");
    confirmDestructive(editor->scaffold());
    EXPECT_EQ(store->library().securities.findById(xeqt), nullptr);
    // The buy of XEQT goes with the security in the same undo step.
    EXPECT_EQ(entry(buy), nullptr);
    EXPECT_EQ(undo.undoActionName(), "Delete Security");
    undo.undo();
    EXPECT_TRUE(store->library() == before);
}

TEST_F(InvestmentEditorsTest, ABuyTotalsAndChangesTheHoldings)
{
    auto* editor = open<InvestmentTransactionEditor>(brokerage, std::nullopt);
    EXPECT_EQ(editor->scaffold()->destructiveButton(), nullptr);
    auto* picker = find<ActivitySecurityPicker>("security");
    // A placeholder comes first, then the securities by symbol, VFV before XEQT, each shown as
    // symbol, dash and name.
    ASSERT_EQ(picker->count(), 3);
    EXPECT_EQ(picker->itemText(0), "Choose\u2026");
    EXPECT_EQ(picker->itemText(1), "VFV \u2014 S&P 500");
    EXPECT_EQ(picker->itemText(2), "XEQT \u2014 <b>All</b> & Equity");
    // Index 1 is VFV.
    picker->pick(1);
    // The new entry takes the security's price.
    EXPECT_EQ(find<AmountField>("price")->value(), dec("100"));
    EXPECT_FALSE(editor->scaffold()->primaryButton()->isEnabled());

    type(find<AmountField>("shares"), QStringLiteral("10"));
    type(find<AmountField>("price"), QStringLiteral("5"));
    type(find<AmountField>("commission"), QStringLiteral("9.99"));
    auto* total = find<MoneyText>("total");
    // A buy costs shares times price plus commission: 10 × 5 + 9.99 = 59.99.
    EXPECT_EQ(total->amount(), dec("59.99"));
    auto* action = find<QComboBox>("action");
    action->setCurrentIndex(1);
    emit action->activated(1);
    // Index 1 makes it a sale, whose total is the proceeds less commission: 50 − 9.99 = 40.01.
    EXPECT_EQ(total->amount(), dec("40.01"));
    action->setCurrentIndex(0);
    // Back to a buy, so 59.99 is what the save records.
    emit action->activated(0);
    EXPECT_TRUE(editor->scaffold()->primaryButton()->isEnabled());
    editor->scaffold()->primaryButton()->click();

    EXPECT_EQ(undo.undoActionName(), "Record Activity");
    const InvestmentTransaction& saved = store->library().investmentTransactions.back();
    EXPECT_EQ(saved.accountID, brokerage);
    EXPECT_EQ(saved.securityID, vfv);
    // A buy takes cash out, so its cash effect is the negative total.
    EXPECT_EQ(saved.cashEffect(), dec("-59.99"));
    EXPECT_EQ(sharesHeld(vfv), dec("10"));
    // The earlier buy cost 12.3456 × 24.123456 + 4.95 = 302.7685383936, leaving 1000 −
    // 302.7685383936 − 59.99 = 637.2414616064 in cash.
    const Decimal earlierBuy = dec("12.3456") * dec("24.123456") + dec("4.95");
    EXPECT_EQ(store->index()->currentCash(brokerage), dec("1000") - earlierBuy - dec("59.99"));
}

TEST_F(InvestmentEditorsTest, EditingAnEntryKeepsEveryDigitAndClearsWhatTheActionDoesNotUse)
{
    // Opened for the existing buy by its id alone.
    auto* editor = open<InvestmentTransactionEditor>(std::nullopt, buy);
    // The fields show the stored digits, four and six decimals, rather than cents.
    EXPECT_EQ(find<AmountField>("shares")->text(), "12.3456");
    EXPECT_EQ(find<AmountField>("price")->text(), "24.123456");
    EXPECT_EQ(find<ActivitySecurityPicker>("security")->selection(), xeqt);
    const std::size_t steps = undo.undoCount();
    // Saving without a change records no undo step and leaves the stored digits as they were.
    editor->scaffold()->primaryButton()->click();
    EXPECT_EQ(undo.undoCount(), steps) << "nothing changed, nothing to undo";
    EXPECT_EQ(entry(buy)->shares.toString(), "12.3456");

    editor = open<InvestmentTransactionEditor>(std::nullopt, buy);
    auto* action = find<QComboBox>("action");
    action->setCurrentIndex(4); // Reinvest Dividend
    emit action->activated(4);
    // Reinvesting hides the commission, and the total is shares times price alone: 12.3456 ×
    // 24.123456 = 297.8185383936.
    EXPECT_FALSE(find<AmountField>("commission")->isVisibleTo(dialog.get()));
    EXPECT_EQ(find<MoneyText>("total")->amount(), dec("12.3456") * dec("24.123456"));
    type(find<QLineEdit>("memo"), QStringLiteral("DRIP"));
    editor->scaffold()->primaryButton()->click();
    EXPECT_EQ(undo.undoActionName(), "Edit Activity");
    // The edit replaces the entry in place: it stays first in the list under the same id.
    EXPECT_EQ(store->library().investmentTransactions[0].id, buy);
    EXPECT_EQ(entry(buy)->action, InvestmentAction::reinvest);
    // The hidden commission is cleared on save rather than kept at 4.95.
    EXPECT_TRUE(entry(buy)->commission.isZero());
    EXPECT_EQ(entry(buy)->shares.toString(), "12.3456");
    EXPECT_EQ(entry(buy)->memo, "DRIP");
}

TEST_F(InvestmentEditorsTest, TheActivityEditorRefusesNegativeMagnitudesAndUnreadableNumbers)
{
    auto* editor = open<InvestmentTransactionEditor>(std::nullopt, buy);
    QPushButton* save = editor->scaffold()->primaryButton();
    // The stored buy is valid, so Save starts enabled and each case shows that one bad field turns
    // it off.
    ASSERT_TRUE(save->isEnabled());
    struct Case {
        const char* field;
        const char* text;
        const char* rule;
    };
    const Case cases[] = {
        {"price", "-1", "A price can\u2019t be negative."},
        {"commission", "-0.01", "A commission can\u2019t be negative."},
        {"shares", "-3", "Enter the number of shares, above zero."},
        {"shares", "12..3", ""},
    };
    // Each case types bad text and checks either the note or, for text that is not a number, the
    // unreadable flag. It then types the old text back and expects Save to be on again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        auto* field = find<AmountField>(c.field);
        const QString was = field->text();
        type(field, QString::fromUtf8(c.text));
        EXPECT_FALSE(save->isEnabled());
        // An empty rule marks a case with no note, only unreadable text.
        if (*c.rule) {
            EXPECT_EQ(ruleUnder(field), QString::fromUtf8(c.rule));
        } else {
            EXPECT_TRUE(field->hasUnreadableText());
        }
        type(field, was);
        EXPECT_TRUE(save->isEnabled());
    }

    // A dividend needs an amount above zero.
    auto* action = find<QComboBox>("action");
    // Index 2 is a dividend, which needs an amount; the entry has none yet, so Save goes off.
    action->setCurrentIndex(2);
    emit action->activated(2);
    EXPECT_FALSE(save->isEnabled());
    type(find<AmountField>("amount"), QStringLiteral("-5"));
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(ruleUnder(find<AmountField>("amount")), "Enter the amount received, above zero.");
    type(find<AmountField>("amount"), QStringLiteral("5"));
    EXPECT_TRUE(save->isEnabled());
    save->click();
    // Saving the dividend keeps the amount and zeroes the shares, price and commission the buy
    // used.
    EXPECT_EQ(entry(buy)->amount, dec("5"));
    EXPECT_TRUE(entry(buy)->shares.isZero());
    EXPECT_TRUE(entry(buy)->price.isZero());
    EXPECT_TRUE(entry(buy)->commission.isZero());
}

// A total the library can store is saved, however large. A field holds at most 38 digits, so
// only an entry stored with larger numbers (each storable alone) has a total past that: the
// editor refuses it with a note under the total, and the edit itself refuses it as the
// register's does.
TEST_F(InvestmentEditorsTest, TheActivityEditorRefusesATotalTooLargeToStore)
{
    // 1 followed by 20 zeros fits a field, and the total 1e20 × 1e20 = 1e40 is saved though it has
    // more than 38 digits.
    const QString e20 = QStringLiteral("1") + QString(20, u'0');
    auto* editor = open<InvestmentTransactionEditor>(std::nullopt, buy);
    type(find<AmountField>("shares"), e20);
    type(find<AmountField>("price"), e20);
    ASSERT_TRUE(editor->scaffold()->primaryButton()->isEnabled());
    editor->scaffold()->primaryButton()->click();
    EXPECT_EQ(entry(buy)->shares * entry(buy)->price, dec("1e40"));

    // 1e600 is written straight into the store because no field can hold it. The buy is the
    // library's only entry, so size() − 1 reaches it.
    InvestmentTransaction stored = *entry(buy);
    stored.shares = dec("1e600");
    stored.price = dec("1e600");
    store->mutate(QStringLiteral("Edit Activity"), [&](Library& library) {
        library.investmentTransactions.mutableAt(library.investmentTransactions.size() - 1) = stored;
    });
    ASSERT_EQ(entry(buy)->shares, dec("1e600"));
    const Library before = store->library();
    // Buy, sell, reinvest: the total, with cash or without, is shares times price.
    for (const int action : {0, 1, 4}) {
        SCOPED_TRACE(action);
        editor = open<InvestmentTransactionEditor>(std::nullopt, buy);
        auto* picker = find<QComboBox>("action");
        picker->setCurrentIndex(action);
        emit picker->activated(action);
        EXPECT_FALSE(editor->scaffold()->primaryButton()->isEnabled());
        auto* total = find<MoneyText>("total");
        QStringList notes;
        // Every visible label with text beside the total, other than the total itself, is
        // gathered, so a second note would fail the comparison.
        for (QLabel* label : total->parentWidget()->findChildren<QLabel*>()) {
            if (label != total && label->isVisibleTo(dialog.get()) && !label->text().isEmpty()) {
                notes.append(label->text());
            }
        }
        EXPECT_EQ(notes, QStringList {QStringLiteral("This total is too large for Tobaru to store.")});
    }

    // The edit refuses it whoever asks: nothing changes, and the store says why.
    EXPECT_FALSE(store->mutate(
        QStringLiteral("Edit Activity"), [&](Library& library) { LibraryOperations::upsert(library, stored); }));
    // mutate returns false and keeps the library as it was, and lastError holds the reason.
    EXPECT_TRUE(store->library() == before);
    EXPECT_TRUE(store->lastError().has_value());
}

TEST_F(InvestmentEditorsTest, DeletingAnEntryIsOneUndoStep)
{
    const Library before = store->library();
    auto* editor = open<InvestmentTransactionEditor>(std::nullopt, buy);
    EXPECT_EQ(editor->scaffold()->destructiveButton()->text(), "Delete Activity");
    confirmDestructive(editor->scaffold());
    EXPECT_EQ(entry(buy), nullptr);
    // With the only buy gone, the account holds no XEQT.
    EXPECT_TRUE(sharesHeld(xeqt).isZero());
    EXPECT_EQ(undo.undoActionName(), "Delete Activity");
    undo.undo();
    EXPECT_TRUE(store->library() == before);
}

TEST_F(InvestmentEditorsTest, SheetsForSomethingGoneCloseWithAShortAlert)
{
    struct Case {
        const char* name;
        std::function<void()> open;
        const char* message;
    };
    // Each sheet is opened for a fresh random id that matches nothing in the library.
    const Case cases[] = {
        {"security", [&] { open<SecurityEditor>(QUuid::createUuid()); }, "This security no longer exists."},
        {"activity", [&] { open<InvestmentTransactionEditor>(brokerage, QUuid::createUuid()); },
            "This investment activity no longer exists."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        appState->setAlertMessage(std::nullopt);
        const Library before = store->library();
        c.open();
        // The sheet opens first and closes only once events are settled, leaving the alert set and
        // the library unchanged.
        EXPECT_TRUE(dialog->isVisible());
        settle();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(appState->alertMessage(), QString::fromUtf8(c.message));
        EXPECT_TRUE(store->library() == before);
    }

    // Deleted while its sheet was open: the save says so instead of bringing it back.
    appState->setAlertMessage(std::nullopt);
    auto* editor = open<SecurityEditor>(vfv);
    type(find<QLineEdit>("name"), QStringLiteral("Renamed"));
    // The security is deleted through the store while its editor still holds the rename.
    store->mutate(QStringLiteral("Delete Security"),
        [this](Library& library) { LibraryOperations::deleteSecurity(library, vfv); });
    const Library afterDelete = store->library();
    editor->scaffold()->primaryButton()->click();
    settle();
    // The save leaves the library as the delete left it, and the alert says the changes were
    // dropped.
    EXPECT_TRUE(store->library() == afterDelete);
    EXPECT_EQ(appState->alertMessage(), "This security no longer exists, so your changes weren\u2019t saved.");
}

TEST_F(InvestmentEditorsTest, UpdatePricesRecordsOnlyEditedFieldsInOneStep)
{
    const Library before = store->library();
    auto* sheet = open<UpdatePricesView>();
    QPushButton* update = sheet->scaffold()->primaryButton();
    EXPECT_EQ(update->text(), "Update");
    ASSERT_NE(sheet->field(vfv), nullptr);
    // Each field starts at its security's current price, with two decimals.
    EXPECT_EQ(sheet->field(vfv)->text(), "100.00");

    // Unreadable text holds Update back.
    type(sheet->field(xeqt), QStringLiteral("3o"));
    EXPECT_FALSE(update->isEnabled());
    type(sheet->field(xeqt), QStringLiteral("31.5"));
    // Typed back to the current price: still recorded.
    type(sheet->field(vfv), QStringLiteral("101"));
    type(sheet->field(vfv), QStringLiteral("100"));
    EXPECT_TRUE(update->isEnabled());
    update->click();
    EXPECT_FALSE(dialog->isVisible());

    EXPECT_EQ(undo.undoActionName(), "Update Prices");
    EXPECT_EQ(security(xeqt).price, dec("31.5"));
    // XEQT gains a second point dated now, and 31.5 becomes current.
    EXPECT_EQ(security(xeqt).priceHistory.size(), 2);
    EXPECT_EQ(security(xeqt).priceHistory.back().date, now);
    ASSERT_EQ(security(vfv).priceHistory.size(), 1);
    EXPECT_EQ(security(vfv).priceHistory[0].price, dec("100"));
    undo.undo();
    EXPECT_TRUE(store->library() == before);

    // Nothing edited: nothing recorded, no undo step.
    const std::size_t steps = undo.undoCount();
    // On a fresh sheet with nothing typed, Update records nothing and adds no undo step.
    sheet = open<UpdatePricesView>();
    sheet->scaffold()->primaryButton()->click();
    EXPECT_EQ(undo.undoCount(), steps);
    EXPECT_TRUE(store->library() == before);
}

TEST_F(InvestmentEditorsTest, ABackDatedPriceIsFiledInOrderAndDoesNotBecomeCurrent)
{
    auto* sheet = open<UpdatePricesView>();
    DateField* date = sheet->dateField();
    // No day after today can be picked.
    EXPECT_EQ(date->maximumDate(), QDate(2026, 3, 15));
    // 20 February falls after the buy on 13 February and before XEQT's point on 1 March.
    date->pickDay(QDate(2026, 2, 20));
    type(sheet->field(xeqt), QStringLiteral("20"));
    type(sheet->field(vfv), QStringLiteral("90"));
    sheet->scaffold()->primaryButton()->click();

    // XEQT has a newer point (1 March): its price stays. VFV's only point is the new one.
    const Security& x = security(xeqt);
    ASSERT_EQ(x.priceHistory.size(), 2);
    // The history stays in date order: the 20 February point lands at index 0, ahead of 1 March.
    EXPECT_EQ(x.priceHistory[0].price, dec("20"));
    EXPECT_EQ(clock.calendar().components(x.priceHistory[0].date).day, 20);
    EXPECT_EQ(x.price, dec("30"));
    EXPECT_EQ(security(vfv).price, dec("90"));
}

// The notes under a price field: each shows under the field it is about and no other, says
// what is wrong with the text typed there, and goes once the text is put right.
TEST_F(InvestmentEditorsTest, UpdatePricesShowsEachNoteUnderItsOwnField)
{
    auto* sheet = open<UpdatePricesView>();
    // The dialog must be the active window so keys sent to its window handle reach the focused
    // field.
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    QWindow* window = dialog->windowHandle();
    // The visible texts laid out under a field and ending where it ends, above the next field.
    const auto notesUnder = [this, sheet](const QUuid& id) {
        AmountField* field = sheet->field(id);
        // The field's rectangle is taken in sheet coordinates. next starts at the sheet's bottom
        // and is lowered to the top of the nearest other field below.
        const QRect at(field->mapTo(sheet, QPoint(0, 0)), field->size());
        int next = sheet->height();
        for (const QUuid& other : {vfv, xeqt}) {
            const int top = sheet->field(other)->mapTo(sheet, QPoint(0, 0)).y();
            if (top > at.top()) {
                next = std::min(next, top);
            }
        }
        QStringList notes;
        for (const QLabel* label : sheet->findChildren<QLabel*>()) {
            const QRect note(label->mapTo(sheet, QPoint(0, 0)), label->size());
            // A label counts when it lies wholly between the field's bottom and the next field's
            // top and its right edge lines up with the field's.
            if (label->isVisible() && note.top() > at.bottom() && note.bottom() < next && note.right() == at.right()) {
                notes.append(label->text());
            }
        }
        return notes;
    };
    // %1 is later replaced by the field's title, which is its symbol.
    const QString notANumber = QStringLiteral("Enter a number for %1, such as 1,250.00.");
    const QString aboveZero = QStringLiteral("Only a price above zero is recorded.");
    struct Case {
        const char* name;
        QString typed;
        // The note expected under the field, %1 standing for the symbol.
        QStringList notes;
    };
    const QList<Case> cases = {
        {"not a number", QStringLiteral("3o"), {notANumber}},
        {"too long to store", QString(40, u'7'),
            {QStringLiteral("%1 is too large to store. Enter a number of at most 38 digits.")}},
        {"put right", QStringLiteral("31.5"), {}},
        {"zero", QStringLiteral("0"), {aboveZero}},
        {"below zero, then unreadable: one note at a time", QStringLiteral("-2x"), {notANumber}},
        {"below zero", QStringLiteral("-2"), {aboveZero}},
        {"put right again", QStringLiteral("12"), {}},
    };
    // Both orders run, VFV and then XEQT, each case typing into one field and expecting nothing
    // under the other.
    for (const auto& [typedIn, other] : {std::pair(vfv, xeqt), std::pair(xeqt, vfv)}) {
        const QString symbol = sheet->field(typedIn)->title();
        for (const Case& c : cases) {
            SCOPED_TRACE(symbol.toStdString() + ": " + c.name);
            AmountField* field = sheet->field(typedIn);
            // A real click focuses the field and Ctrl+A selects its text, so the keys that follow
            // replace it.
            QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, field->rect().center());
            keys::click(window, Qt::Key_A, Qt::ControlModifier);
            for (const QChar key : c.typed) {
                QTest::keyClick(window, key.toLatin1());
            }
            // The focus moves on, so a readable price is taken.
            QTest::keyClick(window, Qt::Key_Tab);
            events::settle();
            QStringList expected;
            for (const QString& note : c.notes) {
                // Only a note containing %1 gets the symbol; the others are compared as written.
                expected.append(note.contains(u"%1") ? note.arg(symbol) : note);
            }
            EXPECT_EQ(notesUnder(typedIn), expected);
            EXPECT_EQ(notesUnder(other), QStringList());
        }
    }
}

// Only a price the user typed is recorded, however the focus moves: through the fields with
// Tab, out of one by a click on another, or with Return pressing Update from inside one. The
// keys and clicks go through the window, as the keyboard and mouse send them.
TEST_F(InvestmentEditorsTest, UpdatePricesRecordsOnlyTheFieldsTypedInWhateverTheFocusDoes)
{
    Library library = store->library();
    // ZAG is added without history, making three fields to move between.
    Security z;
    z.id = QUuid::createUuid();
    z.symbol = QStringLiteral("ZAG");
    z.name = QStringLiteral("Aggregate Bond");
    z.price = dec("14");
    const QUuid zag = z.id;
    library.securities.push_back(z);
    store->replaceLibrary(library);

    // The fields in the sheet's order: VFV, XEQT, ZAG.
    enum Step { clickVFV, clickXEQT, clickZAG, tab, type42, backOneMonth, pressReturn, clickUpdate };
    struct Case {
        const char* name;
        QList<Step> steps;
        // The security given a point of 42, and the month it falls in (on the 15th); none:
        // nothing recorded.
        std::optional<QUuid> priced;
        int month = 3;
    };
    // In the third case, clicking ZAG takes focus from XEQT after 42 is typed, and that change of
    // focus is what must record it.
    const QList<Case> cases = {
        {"Update without typing", {clickVFV, clickUpdate}, std::nullopt},
        {"Tab through every field, then Return", {clickVFV, tab, tab, pressReturn}, std::nullopt},
        {"click one field, type in another", {clickVFV, clickXEQT, type42, clickZAG, clickUpdate}, xeqt},
        {"type, then Tab on and Return", {clickVFV, tab, type42, tab, pressReturn}, xeqt},
        {"back-dated, one price typed", {backOneMonth, clickVFV, type42, tab, tab, clickUpdate}, vfv, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Library before = store->library();
        const std::size_t steps = undo.undoCount();
        auto* sheet = open<UpdatePricesView>();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        QWindow* window = dialog->windowHandle();
        // Each click is followed by settling so the focus change is handled before the next step.
        const auto click = [](QWidget* widget) {
            QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
            events::settle();
        };
        for (const Step step : c.steps) {
            switch (step) {
            case clickVFV:
                click(sheet->field(vfv));
                break;
            case clickXEQT:
                click(sheet->field(xeqt));
                break;
            case clickZAG:
                click(sheet->field(zag));
                break;
            case tab:
                QTest::keyClick(window, Qt::Key_Tab);
                break;
            case type42:
                // The case fails here if focus is not in an amount field, since the keys would go
                // elsewhere.
                ASSERT_TRUE(qobject_cast<AmountField*>(QApplication::focusWidget()));
                keys::click(window, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(window, '4');
                QTest::keyClick(window, '2');
                break;
            case backOneMonth:
                // Tab focus, then the caret in the month, so Down lowers March to February while
                // the day stays at 15.
                sheet->dateField()->setFocus(Qt::TabFocusReason);
                caretInMonth(sheet->dateField());
                QTest::keyClick(window, Qt::Key_Down);
                break;
            case pressReturn:
                QTest::keyClick(window, Qt::Key_Return);
                break;
            case clickUpdate:
                click(sheet->scaffold()->primaryButton());
                break;
            }
            events::settle();
        }
        // Every case ends with the sheet closed, by Update or by Return.
        EXPECT_FALSE(dialog->isVisible());

        for (const QUuid& id : {vfv, xeqt, zag}) {
            const Security& was = *before.securities.findById(id);
            const Security& is = security(id);
            // A security not priced must keep both its history and its price exactly.
            if (c.priced != id) {
                EXPECT_EQ(is.priceHistory, was.priceHistory) << is.symbol.toStdString();
                EXPECT_EQ(is.price, was.price) << is.symbol.toStdString();
                continue;
            }
            ASSERT_EQ(is.priceHistory.size(), was.priceHistory.size() + 1) << is.symbol.toStdString();
            // The new point is the one the old history lacks, found wherever it was filed in the
            // order.
            const auto added = std::find_if(is.priceHistory.cbegin(), is.priceHistory.cend(),
                [&](const PricePoint& point) { return !was.priceHistory.contains(point); });
            ASSERT_NE(added, is.priceHistory.cend());
            EXPECT_EQ(added->price, dec("42"));
            const DateComponents day = clock.calendar().components(added->date);
            EXPECT_EQ(std::pair(day.month, day.day), std::pair(c.month, 15));
        }
        // There is one undo step exactly when something was recorded.
        EXPECT_EQ(undo.undoCount(), steps + (c.priced ? 1 : 0));
        // The library is put back so each case starts from the same prices.
        store->replaceLibrary(before);
    }
}

// Through the window: each kind of investing sheet opens its own editor, and one for a
// security that is gone closes with the window's alert.
TEST_F(InvestmentEditorsTest, TheWindowRoutesTheInvestingSheets)
{
    // The library is written out for the app to open, so the main window works on the same data
    // and ids.
    writeOpenLibrary(store->library());
    TobaruApp& app = startApp();
    app.showMainWindow();
    ContentView* view = app.mainWindow()->contentView();
    // Setting the sheet on the app state makes the content view show a sheet dialog holding the
    // matching editor.
    app.appState()->setSheet(ActiveSheet::investment(brokerage, std::nullopt));
    ASSERT_NE(view->sheetDialog(), nullptr);
    auto* activity = view->sheetDialog()->findChild<InvestmentTransactionEditor*>();
    ASSERT_NE(activity, nullptr);
    // The new activity's draft takes its account from the sheet request.
    EXPECT_EQ(activity->draft().account, brokerage);
    app.appState()->setSheet(ActiveSheet::updatePrices());
    EXPECT_NE(view->sheetDialog()->findChild<UpdatePricesView*>(), nullptr);
    app.appState()->setSheet(ActiveSheet::security(xeqt));
    EXPECT_NE(view->sheetDialog()->findChild<SecurityEditor*>(), nullptr);

    // For an id that matches nothing, after settling the dialog is gone, no sheet remains set, and
    // the window's alert shows the message.
    app.appState()->setSheet(ActiveSheet::security(QUuid::createUuid()));
    settle();
    EXPECT_EQ(view->sheetDialog(), nullptr);
    EXPECT_FALSE(app.appState()->sheet());
    ASSERT_NE(view->alert(), nullptr);
    EXPECT_TRUE(view->alert()->isVisible());
    EXPECT_EQ(app.appState()->alertMessage(), "This security no longer exists.");
    app.mainWindow()->close();
}

} // namespace

// A long name gives way to the notes under its price: the list never grows wider than its view,
// so nothing scrolls sideways out of sight, and the name is cut shorter instead.
TEST_F(InvestmentEditorsTest, UpdatePricesCutsALongNameRatherThanScrollingWhenANoteShows)
{
    Library library = store->library();
    const qsizetype at = library.securities.indexOfId(vfv).value();
    // VFV's name is set to the phrase three times over, far wider than the list.
    library.securities.modify(
        at, [](Security& s) { s.name = QStringLiteral("Vanguard S&P 500 Index ETF ").repeated(3); });
    store->replaceLibrary(library);
    auto* sheet = open<UpdatePricesView>();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    auto* list = sheet->findChild<QScrollArea*>(QStringLiteral("securities"));
    ASSERT_NE(list, nullptr);
    // The label titled VFV is the one whose caption holds the long name.
    TwoLineLabel* name = nullptr;
    for (TwoLineLabel* label : sheet->findChildren<TwoLineLabel*>()) {
        if (label->title() == QStringLiteral("VFV")) {
            name = label;
        }
    }
    ASSERT_NE(name, nullptr);

    AmountField* field = sheet->field(vfv);
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, field->rect().center());
    keys::click(dialog->windowHandle(), Qt::Key_A, Qt::ControlModifier);
    // The text 3o brings up the not-a-number note under VFV's field.
    for (const char key : {'3', 'o'}) {
        QTest::keyClick(dialog->windowHandle(), key);
    }
    events::settle();

    // The content stays within the viewport and the horizontal scroll stays at 0, while the
    // caption ends in an ellipsis and the label starts inside the list.
    EXPECT_LE(list->widget()->width(), list->viewport()->width());
    EXPECT_EQ(list->horizontalScrollBar()->value(), 0);
    EXPECT_TRUE(name->shownCaption().endsWith(QChar(0x2026))) << name->shownCaption().toStdString();
    EXPECT_TRUE(name->isVisible());
    EXPECT_GE(name->mapTo(sheet, QPoint(0, 0)).x(), list->mapTo(sheet, QPoint(0, 0)).x());
}
