/*
 * Exercises AccountDraft, which turns edited fields into a saved Account, and AccountEditor, the
 * sheet that drives a draft from its widgets, on top of LibraryViewFixture's store, undo stack,
 * app state, clock, context and fixed `now`. The tests act as a user would by setting widget text
 * and then emitting textEdited or activated by hand, because Qt's setText and setCurrentIndex
 * never emit those user-only signals. Results are read back from the draft, the rows' hidden
 * state, the store's library, the sidebar selection and the undo stack's count and action name.
 */
#include "LibraryViewFixture.h"

#include "accounts/AccountDraft.h"
#include "accounts/AccountEditor.h"
#include "frame/SheetScaffold.h"
#include "index/LibraryIndex.h"
#include "kit/AmountField.h"
#include "kit/DateField.h"

#include "kit/Alert.h"
#include "support/TestDecimal.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <QMessageBox>
#include <QPushButton>

using namespace tobaru;
using namespace Qt::StringLiterals;

namespace
{

// A null text means the saved field should hold no value; any other text is parsed with dec, so
// the case tables can write nullptr for "dropped".
std::optional<Decimal> opt(const char* text)
{
    return text ? std::optional<Decimal>(dec(text)) : std::nullopt;
}

// Adds only a lookup; every other member used below comes from LibraryViewFixture.
class AccountEditorTest : public LibraryViewFixture
{
protected:
    // Linear search of the live library; nullptr once the account is gone, which the delete, undo
    // and redo checks depend on.
    const Account* accountByID(const QUuid& id) const
    {
        for (const Account& account : store->library().accounts) {
            if (account.id == id) {
                return &account;
            }
        }
        return nullptr;
    }
};

} // namespace

// Sets the draft's fields directly, without the editor, and checks what draft.account() keeps for
// each account type.
TEST_F(AccountEditorTest, SaveRulesPerType)
{
    // The first five fields are what the user entered; the saved* fields are the expected Account,
    // with nullptr meaning no value.
    struct Case {
        const char* label;
        AccountType type;
        QString name;
        bool lowBalanceOn;
        const char* lowBalance;
        const char* creditLimit;
        const char* interestRate;
        QString savedName;
        const char* savedLowBalance;
        const char* savedCreditLimit;
        const char* savedInterestRate;
    };
    const Case cases[] = {
        {"chequing keeps an alert of 0 and hidden figures above zero", AccountType::chequing, u" \tDaily\u00A0"_s, true,
            "0", "5000", "2", u"Daily"_s, "0", "5000", "2"},
        {"savings keeps a negative alert", AccountType::savings, u"Rainy Day"_s, true, "-50", "0", "3.5",
            u"Rainy Day"_s, "-50", nullptr, "3.5"},
        {"an alert switched off is dropped", AccountType::cash, u"Wallet"_s, false, "20", "0", "0", u"Wallet"_s,
            nullptr, nullptr, nullptr},
        {"a card drops the alert and figures not above zero", AccountType::creditCard, u"Visa"_s, true, "100", "-5",
            "0", u"Visa"_s, nullptr, nullptr, nullptr},
        {"a loan keeps its rate", AccountType::loan, u"Mortgage 2"_s, true, "1", "0", "4.25", u"Mortgage 2"_s, nullptr,
            nullptr, "4.25"},
        {"line breaks are not trimmed", AccountType::asset, u"\nHouse \n"_s, false, "0", "0", "0", u"\nHouse \n"_s,
            nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new draft (no id) built from the store's index and the fixture's fixed `now`.
        AccountDraft draft(std::nullopt, *store->index(), now);
        draft.draft.type = c.type;
        draft.draft.name = c.name;
        draft.hasLowBalanceAlert = c.lowBalanceOn;
        draft.lowBalance = dec(c.lowBalance);
        draft.creditLimit = dec(c.creditLimit);
        draft.interestRate = dec(c.interestRate);
        const Account saved = draft.account();
        EXPECT_EQ(saved.name, c.savedName);
        EXPECT_EQ(saved.lowBalanceAlert, opt(c.savedLowBalance));
        EXPECT_EQ(saved.creditLimit, opt(c.savedCreditLimit));
        EXPECT_EQ(saved.interestRate, opt(c.savedInterestRate));
        // Saving keeps the draft's id rather than making a new one, which the editor tests rely on
        // to find the saved account.
        EXPECT_EQ(saved.id, draft.draft.id);
    }
}

// Each type is picked as a user would pick it, and the test checks which rows the editor then
// shows and what the opening row is called.
TEST_F(AccountEditorTest, RowsFollowTheType)
{
    AccountEditor editor(std::nullopt, context);
    struct Case {
        AccountType type;
        const char* openingTitle;
        bool creditLimit, interestRate, lowBalance, hint;
    };
    const Case cases[] = {
        {AccountType::chequing, "Opening Balance", false, false, true, false},
        {AccountType::savings, "Opening Balance", false, true, true, false},
        {AccountType::cash, "Opening Balance", false, false, true, false},
        {AccountType::creditCard, "Opening Balance", true, false, false, true},
        {AccountType::lineOfCredit, "Opening Balance", true, true, false, true},
        {AccountType::brokerage, "Opening Cash", false, false, false, false},
        {AccountType::retirement, "Opening Cash", false, false, false, false},
        {AccountType::asset, "Opening Balance", false, false, false, false},
        {AccountType::liability, "Opening Balance", false, false, false, true},
        {AccountType::loan, "Opening Balance", false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.type).toStdString());
        // The picker also holds group headings, so a type's entry is looked up rather than taken
        // from the enum's order; asserting it is non-negative checks that every type is offered.
        const int entry = editor.typeEntry(c.type);
        ASSERT_GE(entry, 0);
        editor.typePicker()->setCurrentIndex(entry);
        // setCurrentIndex alone does not emit activated, so the signal is emitted to run the
        // editor's reaction to a pick.
        emit editor.typePicker()->activated(entry);
        EXPECT_EQ(editor.draft().draft.type, c.type);
        EXPECT_EQ(editor.openingField()->title().toStdString(), c.openingTitle);
        // isHidden is used rather than isVisible because the editor is never shown, and an unshown
        // widget is never visible whatever its own state.
        EXPECT_EQ(!editor.creditLimitField()->isHidden(), c.creditLimit);
        EXPECT_EQ(!editor.interestRateField()->isHidden(), c.interestRate);
        EXPECT_EQ(!editor.lowBalanceSwitch()->isHidden(), c.lowBalance);
        EXPECT_EQ(!editor.liabilityHint()->isHidden(), c.hint);
        if (c.hint) {
            EXPECT_EQ(editor.liabilityHint()->text(), u"Enter amounts owed as a negative number, e.g. -1,250.00."_s);
        }
    }
    // The group headings cannot be chosen.
    EXPECT_EQ(editor.typePicker()->itemText(0), u"Banking"_s);
    // Row 0 is a heading, so its model flags lack ItemIsEnabled.
    EXPECT_FALSE(editor.typePicker()->model()->flags(editor.typePicker()->model()->index(0, 0)) & Qt::ItemIsEnabled);
    // The minimum balance shows only while the switch is on.
    editor.typePicker()->setCurrentIndex(editor.typeEntry(AccountType::chequing));
    emit editor.typePicker()->activated(editor.typeEntry(AccountType::chequing));
    EXPECT_TRUE(editor.lowBalanceField()->isHidden());
    editor.lowBalanceSwitch()->setChecked(true);
    EXPECT_FALSE(editor.lowBalanceField()->isHidden());
}

// Covers the whole path for a new account: name checks, amount parsing, the click on Add Account,
// and a single undo step covering both the insertion and the change of selection.
TEST_F(AccountEditorTest, NewAccountBecomesTheSelectionInOneUndoStep)
{
    AccountEditor editor(std::nullopt, context);
    EXPECT_EQ(editor.scaffold()->primaryButton()->text(), u"Add Account"_s);
    EXPECT_EQ(editor.scaffold()->destructiveButton(), nullptr);
    EXPECT_FALSE(editor.scaffold()->canSave());
    editor.nameField()->setText(u"   "_s);
    // textEdited is what the editor listens to, and setText does not emit it, so it is emitted
    // with the new text.
    emit editor.nameField()->textEdited(editor.nameField()->text());
    EXPECT_FALSE(editor.scaffold()->canSave()) << "a name of spaces only";
    editor.nameField()->setText(u" Joint Chequing "_s);
    emit editor.nameField()->textEdited(editor.nameField()->text());
    ASSERT_TRUE(editor.scaffold()->canSave());

    // "1,250.75" has a group separator; committing before the click makes the saved opening
    // balance 1250.75.
    editor.openingField()->setText(u"1,250.75"_s);
    emit editor.openingField()->textEdited(editor.openingField()->text());
    editor.openingField()->commit();
    // Counted before the click so the test can require exactly one new step, even though the
    // library and the selection both change.
    const std::size_t stepsBefore = undo.undoCount();
    editor.scaffold()->primaryButton()->click();

    const QUuid id = editor.draft().draft.id;
    const Account* saved = accountByID(id);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->name, u"Joint Chequing"_s);
    EXPECT_EQ(saved->type, AccountType::chequing);
    EXPECT_EQ(saved->openingBalance, dec("1250.75"));
    // With no date picked, the opening date is the fixture's `now`.
    EXPECT_EQ(saved->openingDate, now);
    EXPECT_FALSE(saved->isClosed);
    EXPECT_FALSE(saved->creditLimit || saved->lowBalanceAlert || saved->interestRate);
    EXPECT_EQ(store->library().accounts.back().id, id) << "a new account goes last";
    EXPECT_EQ(appState->selection(), SidebarItem::account(id));
    EXPECT_EQ(undo.undoCount(), stepsBefore + 1);
    EXPECT_EQ(undo.undoActionName(), u"New Account"_s);

    // Undo removes the account and redo restores it under the same id.
    undo.undo();
    EXPECT_EQ(accountByID(id), nullptr);
    undo.redo();
    EXPECT_NE(accountByID(id), nullptr);
}

// Loads an existing account into the editor, checks that saving without changes adds no undo step,
// and checks that a real edit keeps the account's position and the current selection.
TEST_F(AccountEditorTest, EditingLoadsTheAccountAndSavesInPlace)
{
    Account visa = accountNamed(u"Rewards Visa"_s);
    // The credit limit is set through the store first, so the editor has a non-default value to
    // load.
    store->mutate(u"Set Up"_s, [&](Library& library) {
        library.accounts.modify(*library.accounts.indexOfId(visa.id), [](Account& a) { a.creditLimit = dec("5000"); });
    });
    // Recorded so the edited account can be shown to stay at the same place in the list.
    const auto position = store->library().accounts.indexOfId(visa.id);
    AccountEditor editor(visa.id, context);
    EXPECT_EQ(editor.scaffold()->primaryButton()->text(), u"Save"_s);
    EXPECT_EQ(editor.creditLimitField()->value(), dec("5000"));
    EXPECT_EQ(editor.nameField()->text(), u"Rewards Visa"_s);

    // Saved unchanged: no undo step.
    const std::size_t steps = undo.undoCount();
    editor.scaffold()->primaryButton()->click();
    EXPECT_EQ(undo.undoCount(), steps);

    // A fresh editor on the same account, since the first one has already saved.
    AccountEditor second(visa.id, context);
    second.creditLimitField()->setText(u"0"_s);
    // A limit of 0 is not above zero, so saving drops the card's limit and leaves it with no
    // value.
    emit second.creditLimitField()->textEdited(u"0"_s);
    second.creditLimitField()->commit();
    second.scaffold()->primaryButton()->click();
    EXPECT_EQ(accountByID(visa.id)->creditLimit, std::nullopt);
    EXPECT_EQ(store->library().accounts.indexOfId(visa.id), position);
    EXPECT_EQ(undo.undoActionName(), u"Edit Account"_s);
    EXPECT_EQ(appState->selection(), SidebarItem::overview(SidebarItem::Kind::dashboard)) << "an edit moves nothing";
}

// A typo in an amount must leave Save unavailable rather than let the last readable value be
// saved.
TEST_F(AccountEditorTest, UnreadableAmountHoldsSaveBackAndNeverSavesTheOldValue)
{
    const Account chequing = accountNamed(u"Everyday Chequing"_s);
    AccountEditor editor(chequing.id, context);
    ASSERT_TRUE(editor.scaffold()->canSave());
    editor.openingField()->selectAll();
    // Typed one key event at a time over the selected text; the letter O in "12O0" makes the
    // amount unreadable.
    for (QChar c : u"12O0"_s) {
        // Key code 0 with the character as the event's text, so the line edit inserts exactly that
        // character.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor.openingField(), &press);
    }
    editor.openingField()->commit();
    EXPECT_FALSE(editor.scaffold()->canSave());
    EXPECT_FALSE(editor.scaffold()->primaryButton()->isEnabled());
    const std::size_t steps = undo.undoCount();
    // QAbstractButton::click does nothing on a disabled button, so the undo count must stay the
    // same.
    editor.scaffold()->primaryButton()->click();
    EXPECT_EQ(undo.undoCount(), steps);

    // A hidden row's unreadable text still holds Save back.
    editor.openingField()->setValue(dec("1"));
    ASSERT_TRUE(editor.scaffold()->canSave());
    // Switching to a card shows the credit limit row, "lots" is entered in it, and switching back
    // to chequing hides the row again; the unreadable text still blocks saving.
    editor.typePicker()->setCurrentIndex(editor.typeEntry(AccountType::creditCard));
    emit editor.typePicker()->activated(editor.typeEntry(AccountType::creditCard));
    editor.creditLimitField()->setText(u"lots"_s);
    emit editor.creditLimitField()->textEdited(u"lots"_s);
    editor.typePicker()->setCurrentIndex(editor.typeEntry(AccountType::chequing));
    emit editor.typePicker()->activated(editor.typeEntry(AccountType::chequing));
    EXPECT_FALSE(editor.scaffold()->canSave());
}

// Picking a day in the opening date picker replaces only the date; the hour and minute come from
// the fixture's `now`, read back through the clock's calendar.
TEST_F(AccountEditorTest, OpeningDatePickerKeepsTheTimeOfDay)
{
    AccountEditor editor(std::nullopt, context);
    // 2026-03-15 08:00 in Toronto.
    editor.openingDatePicker()->pickDay(QDate(2025, 7, 1));
    const DateComponents day = clock.calendar().components(editor.draft().draft.openingDate);
    // Expected: July 1, 2025 at 08:00.
    EXPECT_EQ((std::array {day.year, day.month, day.day, day.hour, day.minute}), (std::array {2025, 7, 1, 8, 0}));
}

// Removes one account from outside the editor and one from the editor while it is selected, then
// checks the selection, the account's transactions and undo.
TEST_F(AccountEditorTest, DeletingMovesTheSelectionOnlyWhenItShowsTheAccount)
{
    const Account chequing = accountNamed(u"Everyday Chequing"_s);
    const Account savings = accountNamed(u"High-Interest Savings"_s);
    // The number of transactions in the account, used to check that deleting removes them all and
    // that undo brings every one back.
    const qsizetype entries = store->index()->transactionsByAccount(chequing.id).size();
    ASSERT_GT(entries, 0);

    // Deleted from the sidebar while another account is shown: the selection stays.
    appState->setSelection(SidebarItem::account(chequing.id));
    // A temporary draft for the savings account removes it directly, as the sidebar does.
    AccountDraft(savings.id, *store->index(), now).remove(*store, *appState);
    EXPECT_EQ(appState->selection(), SidebarItem::account(chequing.id));
    EXPECT_EQ(accountByID(savings.id), nullptr);

    // Deleted while shown: the dashboard first, then the deletion in one undo step.
    bool sawAccountGone = false;
    // Notes whether the chequing account still existed at the moment the selection changed; true
    // shows that the selection left it before it was deleted.
    QObject::connect(appState.get(), &AppState::selectionChanged, [&] { sawAccountGone = accountByID(chequing.id); });
    AccountEditor editor(chequing.id, context);
    ASSERT_NE(editor.scaffold()->destructiveButton(), nullptr);
    EXPECT_EQ(editor.scaffold()->destructiveButton()->text(), u"Delete Account"_s);
    // Clicking the delete button only opens a confirmation; nothing is removed until that alert's
    // button is pressed.
    editor.scaffold()->destructiveButton()->click();
    Alert* confirmation = editor.scaffold()->destructiveConfirmation();
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->title(), u"Delete Account?"_s);
    // The confirming button is found by its object name inside the alert.
    confirmation->findChild<QPushButton*>(u"confirmDestructive"_s)->click();
    EXPECT_TRUE(sawAccountGone) << "the account still existed when the selection left it";
    EXPECT_EQ(appState->selection(), SidebarItem::overview(SidebarItem::Kind::dashboard));
    EXPECT_EQ(accountByID(chequing.id), nullptr);
    EXPECT_TRUE(store->index()->transactionsByAccount(chequing.id).empty());
    EXPECT_EQ(undo.undoActionName(), u"Delete Account"_s);

    // Undo restores the account and all of its transactions but does not move the selection back.
    undo.undo();
    ASSERT_NE(accountByID(chequing.id), nullptr);
    EXPECT_EQ(store->index()->transactionsByAccount(chequing.id).size(), entries);
    EXPECT_EQ(appState->selection(), SidebarItem::overview(SidebarItem::Kind::dashboard))
        << "undo leaves the selection";
}

// An id that matches no account gives the editor a draft with new-account defaults and a fresh id,
// not the id it was given.
TEST_F(AccountEditorTest, AnAccountNoLongerThereKeepsTheDefaults)
{
    const QUuid gone = QUuid::createUuid();
    AccountEditor editor(gone, context);
    EXPECT_EQ(editor.scaffold()->sheetTitle(), u"Account Details"_s);
    EXPECT_NE(editor.draft().draft.id, gone);
    EXPECT_EQ(editor.draft().draft.type, AccountType::chequing);
    EXPECT_TRUE(editor.draft().draft.name.isEmpty());
}
