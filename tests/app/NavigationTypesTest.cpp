/*
 * Tests the navigation value types: SidebarItem's fixed list of overview screens with its equality
 * and hashing, ActiveSheet's equality across its cases and their payloads, and AppState's starting
 * values and change signals. Values are built straight from the types' static constructors and
 * compared. The AppState tests connect lambdas to its change signals and count how often each
 * fires. One helper builds an imported transaction whose only varying field is the payee, so two
 * import sessions can be made to differ in their items alone.
 */
#include "frame/ActiveSheet.h"
#include "frame/AppState.h"
#include "frame/SidebarItem.h"

#include <gtest/gtest.h>

using namespace tobaru;

namespace
{

// The id and amount are the same on every call, so two items from this helper differ only in
// payee; the import-session case leans on that to show that sessions compare by their items.
ImportedTransaction line(const QString& payee)
{
    ImportedTransaction item;
    item.id = QUuid::fromString(QStringLiteral("{8f0b2b4e-3d55-4f77-9d38-3f1a7b0c0001}"));
    item.payee = payee;
    item.amount = Decimal::parse(QStringLiteral("-12.50")).value();
    return item;
}

} // namespace

TEST(SidebarItemTest, OverviewItemsAreTheSevenScreensInOrderWithTheirTitles)
{
    const auto& items = SidebarItem::overviewItems();
    QStringList titles;
    for (const SidebarItem& item : items) {
        EXPECT_FALSE(item.isAccount());
        titles << item.title();
    }
    // Comparing whole lists checks the count (seven), the order and each title in one step.
    EXPECT_EQ(titles,
        QStringList({"Dashboard", "Bills & Income", "Budget", "Reports", "Investing", "Savings Goals", "Categories"}));
    EXPECT_EQ(SidebarItem::overview(SidebarItem::Kind::budget).symbolName(), "chart.bar.doc.horizontal");
    EXPECT_EQ(SidebarItem::account(QUuid::createUuid()).symbolName(), "building.columns");
}

TEST(SidebarItemTest, AccountsAreEqualByIdentifier)
{
    const QUuid a = QUuid::createUuid();
    EXPECT_EQ(SidebarItem::account(a), SidebarItem::account(a));
    // Values that compare equal must hash equal, or they would misbehave as QHash or QSet keys.
    EXPECT_EQ(qHash(SidebarItem::account(a)), qHash(SidebarItem::account(a)));
    EXPECT_NE(SidebarItem::account(a), SidebarItem::account(QUuid::createUuid()));
    // Overview items of different kinds have no id to compare and still differ.
    EXPECT_NE(SidebarItem::overview(SidebarItem::Kind::dashboard), SidebarItem::overview(SidebarItem::Kind::bills));
}

TEST(ActiveSheetTest, EqualityFollowsTheCaseAndItsPayload)
{
    const QUuid id = QUuid::createUuid();
    ImportSession session;
    session.fileName = QStringLiteral("march.csv");
    session.items = {line(QStringLiteral("Grocer"))};
    ImportSession sameIdOtherItems = session;
    sameIdOtherItems.items = {line(QStringLiteral("Bakery"))};
    QuickenImportSession quicken;
    quicken.fileName = QStringLiteral("old.quicken");
    // The copy keeps the session's id and changes only the file name; the table expects these two
    // to be equal, so a quicken review compares by id alone.
    QuickenImportSession sameIdOtherFile = quicken;
    sameIdOtherFile.fileName = QStringLiteral("other.quicken");

    struct Case {
        const char* what;
        ActiveSheet a;
        ActiveSheet b;
        bool equal;
    };
    // Pairs cover the same case with different payloads, and different cases with the same
    // payload, such as an edit and a reconcile of one account.
    const Case cases[] = {
        {"scheduled(none) twice", ActiveSheet::scheduled(std::nullopt), ActiveSheet::scheduled(std::nullopt), true},
        {"scheduled none vs id", ActiveSheet::scheduled(std::nullopt), ActiveSheet::scheduled(id), false},
        {"category kinds differ", ActiveSheet::category(id, CategoryKind::income),
            ActiveSheet::category(id, CategoryKind::expense), false},
        {"category same", ActiveSheet::category(id, CategoryKind::income),
            ActiveSheet::category(id, CategoryKind::income), true},
        {"import sessions differ in items", ActiveSheet::importReview(session),
            ActiveSheet::importReview(sameIdOtherItems), false},
        {"quicken sessions share an id", ActiveSheet::quickenReview(quicken),
            ActiveSheet::quickenReview(sameIdOtherFile), true},
        {"quicken sessions differ in id", ActiveSheet::quickenReview(quicken),
            ActiveSheet::quickenReview(QuickenImportSession {}), false},
        {"edit vs reconcile of one account", ActiveSheet::editAccount(id), ActiveSheet::reconcile(id), false},
        {"new transaction with and without account", ActiveSheet::newTransaction(id),
            ActiveSheet::newTransaction(std::nullopt), false},
        {"investment payloads", ActiveSheet::investment(id, std::nullopt), ActiveSheet::investment(std::nullopt, id),
            false},
        {"security vs goal, both new", ActiveSheet::security(std::nullopt), ActiveSheet::goal(std::nullopt), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.a == c.b, c.equal);
        if (c.equal) {
            // Hashes are compared only for equal pairs, since unequal values may still collide;
            // the non-zero seed exercises the seeded overload.
            EXPECT_EQ(qHash(c.a, 7), qHash(c.b, 7));
        }
    }
}

TEST(AppStateTest, StartsOnTheDashboardAndLockedOnlyWhenAuthenticationIsRequired)
{
    // The constructor's flag says whether authentication is required: false starts unlocked, true
    // starts locked.
    AppState open(false);
    EXPECT_TRUE(open.isUnlocked());
    EXPECT_EQ(open.selection(), SidebarItem::overview(SidebarItem::Kind::dashboard));
    // Sheet, alert and busy message are all tested as empty optionals at the start.
    EXPECT_FALSE(open.sheet());
    EXPECT_FALSE(open.alertMessage());
    EXPECT_FALSE(open.busyMessage());
    EXPECT_FALSE(AppState(true).isUnlocked());
}

// selectedAccountID comes from the selection alone and is not checked against any library, so an
// id with no account behind it is still returned.
TEST(AppStateTest, SelectedAccountIsTheAccountSelectionEvenWhenTheAccountIsGone)
{
    AppState state(false);
    for (const SidebarItem& item : SidebarItem::overviewItems()) {
        state.setSelection(item);
        EXPECT_FALSE(state.selectedAccountID());
    }
    state.setSelection(std::nullopt);
    EXPECT_FALSE(state.selectedAccountID());
    const QUuid deleted = QUuid::createUuid();
    state.setSelection(SidebarItem::account(deleted));
    EXPECT_EQ(state.selectedAccountID(), deleted);
}

TEST(AppStateTest, SettingAnEqualValueTellsNobody)
{
    AppState state(false);
    int selection = 0, sheet = 0, alert = 0, unlocked = 0;
    QObject::connect(&state, &AppState::selectionChanged, [&] { ++selection; });
    QObject::connect(&state, &AppState::sheetChanged, [&] { ++sheet; });
    QObject::connect(&state, &AppState::alertMessageChanged, [&] { ++alert; });
    QObject::connect(&state, &AppState::isUnlockedChanged, [&] { ++unlocked; });

    // The dashboard is already selected at start, so this set fires nothing.
    state.setSelection(SidebarItem::overview(SidebarItem::Kind::dashboard));
    // The first sheet replaces none and fires once; the equal second call fires nothing.
    state.setSheet(ActiveSheet::scheduled(std::nullopt));
    state.setSheet(ActiveSheet::scheduled(std::nullopt));
    // The alert starts as none, and an empty QString is still a value, so only the first of these
    // two calls fires.
    state.setAlertMessage(QString());
    state.setAlertMessage(QString());
    // The state was built unlocked, so this fires nothing.
    state.setUnlocked(true);
    EXPECT_EQ(selection, 0);
    EXPECT_EQ(sheet, 1);
    EXPECT_EQ(alert, 1) << "an empty message is a message";
    EXPECT_EQ(unlocked, 0);

    // A review request equal by its id keeps the newer contents without a redraw.
    QuickenImportSession first;
    first.fileName = QStringLiteral("a.quicken");
    QuickenImportSession renamed = first;
    renamed.fileName = QStringLiteral("b.quicken");
    state.setSheet(ActiveSheet::quickenReview(first));
    state.setSheet(ActiveSheet::quickenReview(renamed));
    // One signal from the scheduled sheet, one from the first quicken review; the renamed one is
    // equal by id and adds none, yet its file name is what is stored.
    EXPECT_EQ(sheet, 2);
    EXPECT_EQ(state.sheet()->quickenSession->fileName, "b.quicken");
}
