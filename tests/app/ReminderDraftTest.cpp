/*
 * Tests the reminder form model: a ReminderDraft is built from an optional stored reminder id plus
 * the fixture's index, clock time and calendar, edited through its public fields, then saved to or
 * removed from the store, with the undo step's name checked. The fixture helpers load a library
 * into the store and build drafts from it. The tests cover the defaults of a new form, how a
 * stored signed amount loads as a kind and a positive magnitude, how the kind decides the stored
 * sign, category and transfer on save, what canSave requires, and how edits, deletes and an id
 * naming nothing behave.
 */
#include "PlanningFixture.h"

#include "planning/ReminderDraft.h"

namespace tobaru
{
namespace
{

using Kind = ReminderDraft::Kind;

class ReminderDraftTest : public PlanningFixture
{
protected:
    // Builds a draft the way the form does: a nullopt id starts a new reminder, and the index
    // currently loaded into the store supplies defaults such as the account.
    ReminderDraft draftFor(std::optional<QUuid> id) const
    {
        return ReminderDraft::make(id, index(), clock.now(), calendar());
    }

    // Reloads the store from the base library plus this one reminder, so reminders saved by
    // earlier loop iterations are gone; the returned id is what draftFor needs to open it for
    // editing.
    QUuid store1(const ScheduledTransaction& r)
    {
        Library library = base;
        library.scheduled.push_back(r);
        load(library);
        return r.id;
    }
};

TEST_F(ReminderDraftTest, NewReminderDefaults)
{
    const ReminderDraft draft = draftFor(std::nullopt);
    EXPECT_EQ(draft.title(), QStringLiteral("New Reminder"));
    EXPECT_EQ(draft.kind, Kind::bill);
    EXPECT_EQ(draft.accountID, chequing);
    EXPECT_EQ(draft.draft.frequency, Frequency::monthly);
    // The next date starts at the clock's current instant.
    EXPECT_EQ(draft.draft.nextDate, clock.now());
    EXPECT_FALSE(draft.hasEndDate);
    // The end date is filled in even though it is switched off, so turning it on shows this date.
    EXPECT_EQ(draft.endDate, at(2027, 3, 5, 10));
    // A fresh draft cannot save until a payee and a nonzero amount are given, as WhatSaveNeeds
    // checks.
    EXPECT_FALSE(draft.canSave());

    // Without an open Banking account there is no account, and nothing can be saved.
    Library library = base;
    // Keeps only credit card accounts, so no account qualifies as the draft's default.
    library.accounts.removeIf([](const Account& a) { return a.type != AccountType::creditCard; });
    load(library);
    ReminderDraft bare = draftFor(std::nullopt);
    bare.draft.payee = QStringLiteral("Hydro");
    bare.amount = Decimal(10);
    EXPECT_EQ(bare.accountID, std::nullopt);
    EXPECT_FALSE(bare.canSave());
    // Save on a draft that cannot save must leave the store as it was rather than append.
    bare.save(*store);
    EXPECT_TRUE(store->library().scheduled.isEmpty());
}

TEST_F(ReminderDraftTest, StoredRemindersLoadAsKindAndMagnitude)
{
    // amount is the stored signed value; shown is the magnitude the draft displays; kind is what
    // the sign and the transfer target map to.
    struct Case {
        const char* amount;
        bool transfer;
        Kind kind;
        const char* shown;
        // A transfer always leaves its account, so a stored positive one is saved negative.
        bool savedUnchanged;
    };
    // For example "-50" without a target loads as a bill showing 50, and "20" with a target loads
    // as a transfer whose rebuilt reminder holds -20, so it no longer equals the stored one.
    const Case cases[] = {
        {"-50", false, Kind::bill, "50", true},
        {"75", false, Kind::income, "75", true},
        {"-500", true, Kind::transfer, "500", true},
        {"20", true, Kind::transfer, "20", false},
        {"0", false, Kind::bill, "0", true},
    };
    for (const Case& c : cases) {
        // Each case gets a weekly reminder with its own signed amount, saved alone by store1
        // below.
        ScheduledTransaction r = reminder(QStringLiteral("Stored"), c.amount, Frequency::weekly, at(2026, 3, 9, 9));
        if (c.transfer) {
            r.transferAccountID = savings;
        }
        // A stored end date makes the draft load with hasEndDate on.
        r.endDate = at(2026, 12, 31);
        const ReminderDraft draft = draftFor(store1(r));
        EXPECT_EQ(draft.kind, c.kind) << c.amount;
        EXPECT_EQ(draft.amount, dec(c.shown)) << c.amount;
        EXPECT_EQ(draft.title(), QStringLiteral("Edit Reminder"));
        EXPECT_TRUE(draft.hasEndDate);
        EXPECT_EQ(draft.endDate, at(2026, 12, 31));
        // reminder() rebuilds the stored form from the draft, so equality shows the load and
        // rebuild lose nothing.
        EXPECT_EQ(draft.reminder() == r, c.savedUnchanged) << c.amount;
        // Payee and account are set in every case, so only the zero amount blocks saving.
        EXPECT_EQ(draft.canSave(), std::string_view(c.amount) != "0");
    }
}

TEST_F(ReminderDraftTest, KindDecidesSignTransferAndCategory)
{
    // typed is what the user enters; stored is the saved amount, whose sign comes from the kind
    // alone.
    struct Case {
        Kind kind;
        const char* typed;
        const char* stored;
        bool keepsCategory;
        bool hasTransfer;
    };
    // Bills and transfers store negative and income positive whatever sign was typed; transfers
    // drop the category, and only transfers keep the target even though every case sets one.
    const Case cases[] = {
        {Kind::bill, "42.10", "-42.10", true, false},
        {Kind::bill, "-42.10", "-42.10", true, false},
        {Kind::income, "-1500", "1500", true, false},
        {Kind::income, "1500", "1500", true, false},
        {Kind::transfer, "250", "-250", false, true},
        {Kind::transfer, "-250", "-250", false, true},
    };
    for (const Case& c : cases) {
        // Reloading the base library each time leaves exactly one reminder after the save, which
        // the size check relies on.
        load(base);
        ReminderDraft draft = draftFor(std::nullopt);
        draft.draft.payee = QStringLiteral("  Hydro  ");
        draft.draft.categoryID = hydro;
        draft.transferID = savings;
        draft.kind = c.kind;
        draft.amount = dec(c.typed);
        // endDate still holds its default here, so the saved nullopt shows that hasEndDate alone
        // decides.
        draft.hasEndDate = false;
        ASSERT_TRUE(draft.canSave());
        draft.save(*store);
        ASSERT_EQ(store->library().scheduled.size(), 1u);
        const ScheduledTransaction& saved = store->library().scheduled[0];
        EXPECT_EQ(saved.amount, dec(c.stored)) << c.typed;
        EXPECT_EQ(saved.categoryID.has_value(), c.keepsCategory);
        EXPECT_EQ(saved.transferAccountID.has_value(), c.hasTransfer);
        // Padding is kept on save even though a payee of spaces alone cannot be saved.
        EXPECT_EQ(saved.payee, QStringLiteral("  Hydro  ")) << "stored as typed";
        EXPECT_EQ(saved.endDate, std::nullopt) << "an end date picked but switched off is not stored";
        EXPECT_EQ(undo.undoActionName(), QStringLiteral("New Reminder"));
    }
}

TEST_F(ReminderDraftTest, WhatSaveNeeds)
{
    struct Case {
        const char* name;
        const char* payee;
        bool account;
        const char* amount;
        Kind kind;
        std::optional<int> target; // 0 chequing (the source), 1 savings
        bool canSave;
    };
    // Saving needs a payee that is not only whitespace, an account, a nonzero amount and, for a
    // transfer, a target other than the source account.
    const Case cases[] = {
        {"complete bill", "Hydro", true, "10", Kind::bill, std::nullopt, true},
        {"spaces only", " \t ", true, "10", Kind::bill, std::nullopt, false},
        {"no account", "Hydro", false, "10", Kind::bill, std::nullopt, false},
        {"zero", "Hydro", true, "0", Kind::income, std::nullopt, false},
        {"transfer without target", "Move", true, "10", Kind::transfer, std::nullopt, false},
        {"transfer to itself", "Move", true, "10", Kind::transfer, 0, false},
        {"transfer elsewhere", "Move", true, "10", Kind::transfer, 1, true},
    };
    for (const Case& c : cases) {
        ReminderDraft draft = draftFor(std::nullopt);
        draft.draft.payee = QString::fromUtf8(c.payee);
        draft.accountID = c.account ? std::optional(chequing) : std::nullopt;
        draft.amount = dec(c.amount);
        draft.kind = c.kind;
        // Maps the case's index to an account: 0 chequing, 1 savings.
        draft.transferID = c.target ? std::optional(*c.target == 0 ? chequing : savings) : std::nullopt;
        EXPECT_EQ(draft.canSave(), c.canSave) << c.name;
    }
}

TEST_F(ReminderDraftTest, EditingDeletingAndAnIdThatNamesNothing)
{
    ScheduledTransaction r = reminder(QStringLiteral("Hydro"), "-50", Frequency::monthly, at(2026, 3, 9, 9));
    r.categoryID = hydro;
    const QUuid id = store1(r);

    // A draft opened from a stored id replaces that reminder in place, so the count stays 1.
    ReminderDraft draft = draftFor(id);
    draft.kind = Kind::transfer;
    draft.transferID = savings;
    draft.save(*store);
    EXPECT_EQ(store->library().scheduled.size(), 1u);
    // Switching the edit to a transfer drops the category the reminder had.
    EXPECT_EQ(store->library().scheduled[0].categoryID, std::nullopt);
    EXPECT_EQ(store->library().scheduled[0].transferAccountID, savings);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Edit Reminder"));

    // The draft is reopened so it holds the saved transfer; switching back to a bill then clears
    // the target.
    draft = draftFor(id);
    draft.kind = Kind::bill;
    draft.save(*store);
    EXPECT_EQ(store->library().scheduled[0].transferAccountID, std::nullopt);

    // Removing deletes as one undo step, and undoing it brings the reminder back.
    draftFor(id).remove(*store);
    EXPECT_TRUE(store->library().scheduled.isEmpty());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Delete Reminder"));
    undo.undo();
    EXPECT_EQ(store->library().scheduled.size(), 1u);

    // Deleted meanwhile: the form starts as a new one but keeps its title; Save appends.
    const std::size_t steps = undo.undoCount();
    // A random id matches no stored reminder.
    ReminderDraft stale = draftFor(QUuid::createUuid());
    EXPECT_EQ(stale.title(), QStringLiteral("Edit Reminder"));
    EXPECT_EQ(stale.accountID, chequing);
    // Removing a reminder that does not exist adds no undo step.
    stale.remove(*store);
    EXPECT_EQ(undo.undoCount(), steps);
    stale.draft.payee = QStringLiteral("Gas");
    stale.amount = Decimal(9);
    // The save appends instead of replacing, giving two reminders.
    stale.save(*store);
    EXPECT_EQ(store->library().scheduled.size(), 2u);
}

} // namespace
} // namespace tobaru
