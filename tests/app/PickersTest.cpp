/*
 * Tests the category and account pickers against libraries placed in the fixture's store. It
 * checks the lines each picker lists, headings included, which lines can be chosen, how the
 * selection binds both ways and survives the list being rebuilt, how typed text chooses a
 * category, and how the account picker's options shape its sections. Each library is built in the
 * test and handed to the store; pickers that already exist are expected to rebuild when the
 * store's library is replaced.
 */
#include "LibraryViewFixture.h"

#include "kit/AccountPicker.h"
#include "kit/CategoryPicker.h"
#include "kit/PickerSearch.h"

#include <QStandardItemModel>
#include <QTest>

using namespace tobaru;

namespace
{

// A fresh id on each call, so two categories with the same name are still distinct.
Category category(const QString& name, CategoryKind kind, std::optional<QUuid> parent = std::nullopt)
{
    Category c;
    c.id = QUuid::createUuid();
    c.name = name;
    c.kind = kind;
    c.parentID = parent;
    return c;
}

// "# Heading" for a heading, the text for a choice.
QStringList describe(const QList<PickerEntry>& entries)
{
    QStringList lines;
    for (const PickerEntry& entry : entries) {
        // The prefix lets the expected lists tell headings from choices.
        lines << (entry.kind == PickerEntry::Kind::heading ? QStringLiteral("# ") + entry.text : entry.text);
    }
    return lines;
}

} // namespace

class PickersTest : public LibraryViewFixture
{
protected:
    // Replacing the store's library is what the pickers react to, so pickers built before this
    // call are rebuilt by it.
    void use(const Library& library) { store->replaceLibrary(library); }
    // A library with no accounts or categories; each test adds what it needs.
    Library empty() const { return Library(QStringLiteral("CAD")); }
};

TEST_F(PickersTest, CategoryPickerListsUncategorizedThenBothKindsByPath)
{
    Library library = empty();
    CategoryPicker picker(QStringLiteral("Category"), store.get());
    use(library);
    // With no categories, "Uncategorized" and both headings are still listed.
    EXPECT_EQ(describe(picker.listed()), QStringList({"Uncategorized", "# Expenses", "# Income"}));

    const Category food = category(QStringLiteral("food"), CategoryKind::expense);
    const Category groceries = category(QStringLiteral("Groceries"), CategoryKind::expense, food.id);
    const Category auto_ = category(QStringLiteral("Auto"), CategoryKind::expense);
    const Category salary = category(QStringLiteral("Salary"), CategoryKind::income);
    // An income subcategory under an expense parent is listed with the income, by its path.
    const Category refunds = category(QStringLiteral("Refunds"), CategoryKind::income, food.id);
    library.categories = {food, groceries, salary, auto_, refunds};
    use(library);

    // "food: Refunds" sorts before "Salary", which a case-sensitive order would reverse (uppercase
    // sorts before lowercase), so paths are compared ignoring case.
    EXPECT_EQ(describe(picker.listed()),
        QStringList(
            {"Uncategorized", "# Expenses", "Auto", "food", "food: Groceries", "# Income", "food: Refunds", "Salary"}));
    // Index 4 counts the heading: Uncategorized, Expenses heading, Auto, food, then food:
    // Groceries.
    EXPECT_EQ(picker.listed()[4].id, groceries.id);
    EXPECT_EQ(picker.listed()[0].id, std::nullopt);
    // The widget lists the same lines; headings can be neither chosen nor reached.
    ASSERT_EQ(picker.count(), 8);
    EXPECT_EQ(picker.itemText(4), "food: Groceries");
    auto* model = qobject_cast<QStandardItemModel*>(picker.model());
    // Item 1 is the Expenses heading; with no flags it can be neither selected nor enabled.
    EXPECT_EQ(model->item(1)->flags(), Qt::NoItemFlags);
    EXPECT_TRUE(model->item(2)->isEnabled());
    EXPECT_EQ(picker.title(), "Category");
}

TEST_F(PickersTest, SelectionIsBoundBothWaysAndSurvivesRebuilds)
{
    Library library = empty();
    const Category rent = category(QStringLiteral("Rent"), CategoryKind::expense);
    const Category pay = category(QStringLiteral("Pay"), CategoryKind::income);
    library.categories = {rent, pay};
    use(library);
    CategoryPicker picker(QStringLiteral("Category"), store.get());
    QList<std::optional<QUuid>> edited;
    QObject::connect(&picker, &SectionedPicker::selectionEdited,
        [&edited](const std::optional<QUuid>& selection) { edited.append(selection); });

    // setSelection shows the caller's value; only pick reports an edit through selectionEdited.
    picker.setSelection(pay.id);
    EXPECT_EQ(picker.currentText(), "Pay");
    EXPECT_EQ(edited.count(), 0) << "showing the caller's value is not an edit";

    picker.pick(0);
    EXPECT_EQ(picker.selection(), std::nullopt);
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited[0], std::nullopt);

    // Picking a heading is ignored: nothing is edited, and the shown entry stays on Uncategorized.
    picker.pick(1); // the "Expenses" heading
    EXPECT_EQ(edited.count(), 1);
    EXPECT_EQ(picker.currentText(), "Uncategorized");

    // The list is Uncategorized, the Expenses heading, Rent, the Income heading and Pay, so index
    // 2 is Rent.
    picker.pick(2);
    EXPECT_EQ(picker.selection(), rent.id);
    // Another category appears: the list is rebuilt and the choice still shows.
    library.categories.push_back(category(QStringLiteral("Books"), CategoryKind::expense));
    use(library);
    // Six lines: Uncategorized, Expenses heading, Books, Rent, Income heading, Pay.
    EXPECT_EQ(picker.count(), 6);
    EXPECT_EQ(picker.currentText(), "Rent");

    // A deleted category: nothing shows as chosen, and the selection is left for the caller.
    library.categories = {pay};
    use(library);
    EXPECT_EQ(picker.shownEntry(), -1);
    EXPECT_EQ(picker.selection(), rent.id);
    // Still the two edits from pick(0) and pick(2): rebuilding the list never reports an edit.
    EXPECT_EQ(edited.count(), 2);
}

// Typed over a category picker, a category's own name chooses it, as its whole text does: the
// list reads "Food & Dining: Groceries", and "Groceries" is not "Gifts & Donations", nor
// "Household" "Home".
TEST_F(PickersTest, TypingACategorysOwnNameChoosesIt)
{
    Library library = empty();
    const Category bills = category(QStringLiteral("Bills"), CategoryKind::expense);
    const Category household = category(QStringLiteral("Household"), CategoryKind::expense, bills.id);
    const Category food = category(QStringLiteral("Food & Dining"), CategoryKind::expense);
    const Category groceries = category(QStringLiteral("Groceries"), CategoryKind::expense, food.id);
    const Category gifts = category(QStringLiteral("Gifts & Donations"), CategoryKind::expense);
    const Category home = category(QStringLiteral("Home"), CategoryKind::expense);
    const Category salary = category(QStringLiteral("Salary"), CategoryKind::income);
    library.categories = {bills, household, food, groceries, gifts, home, salary};
    use(library);
    struct Case {
        const char* typed;
        QUuid chosen;
    };
    const Case cases[] = {
        {"Groceries", groceries.id},
        {"Household", household.id},
        {"Home", home.id},
        {"Gifts", gifts.id},
        {"Food", food.id},
        {"Salary", salary.id},
    };
    // What typing does over any picker of the program.
    const PickerSearch search;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A picker of its own: what is typed within a moment adds to one search.
        CategoryPicker picker(QStringLiteral("Category"), store.get());
        // Starting from no choice, any selection afterwards comes from the typing alone.
        picker.setSelection(std::nullopt);
        // keyClicks types one key at a time, so the letters build up a single search.
        QTest::keyClicks(&picker, QString::fromUtf8(c.typed));
        // The shown text is printed on failure, to show which category was chosen instead.
        EXPECT_EQ(picker.selection(), c.chosen) << picker.currentText().toStdString();
    }
}

// The cases read the options as an account to exclude, whether "None" is listed, and whether only
// investment accounts are listed.
TEST_F(PickersTest, AccountPickerSectionsFollowTheOptions)
{
    Library library = empty();
    const Account chequing = makeAccount(QStringLiteral("Chequing"), AccountType::chequing);
    const Account visa = makeAccount(QStringLiteral("Visa"), AccountType::creditCard);
    const Account tfsa = makeAccount(QStringLiteral("TFSA"), AccountType::brokerage);
    const Account rrsp = makeAccount(QStringLiteral("RRSP"), AccountType::retirement);
    // The last argument marks this account closed; it never shows in any case below.
    const Account old = makeAccount(QStringLiteral("Old Savings"), AccountType::savings, "0", true);
    const Account home = makeAccount(QStringLiteral("Home"), AccountType::asset);
    library.accounts = {visa, tfsa, chequing, old, rrsp, home};
    use(library);

    struct Case {
        const char* what;
        AccountPicker::Options options;
        QStringList lines;
    };
    // Sections appear in a fixed order and sort their accounts by name (RRSP before TFSA); a
    // section with no accounts loses its heading too.
    const Case cases[] = {
        {"every open account", {},
            {"# Banking", "Chequing", "# Credit", "Visa", "# Investments", "RRSP", "TFSA", "# Property & Debt",
                "Home"}},
        {"the only banking account excluded", {chequing.id, false, false},
            {"# Credit", "Visa", "# Investments", "RRSP", "TFSA", "# Property & Debt", "Home"}},
        {"investment accounts only", {std::nullopt, false, true}, {"# Investments", "RRSP", "TFSA"}},
        {"None first", {tfsa.id, true, true}, {"None", "# Investments", "RRSP"}},
    };
    for (const Case& c : cases) {
        AccountPicker picker(QStringLiteral("Account"), store.get(), c.options);
        EXPECT_EQ(describe(picker.listed()), c.lines) << c.what;
        // The widget's count includes headings, so it matches the described lines one for one.
        EXPECT_EQ(picker.count(), c.lines.size()) << c.what;
    }

    AccountPicker picker(QStringLiteral("Account"), store.get());
    // Index 1 is Chequing, right after the Banking heading.
    EXPECT_EQ(picker.listed()[1].symbolName, "building.columns");
    EXPECT_EQ(picker.listed()[1].id, chequing.id);
    EXPECT_FALSE(picker.itemIcon(1).isNull());
    // Without "None" an absent selection shows nothing; options change the list at once.
    EXPECT_EQ(picker.shownEntry(), -1);
    picker.setSelection(old.id);
    EXPECT_EQ(picker.shownEntry(), -1) << "closed accounts are never listed";
    picker.setIncludeNone(true);
    picker.setSelection(std::nullopt);
    EXPECT_EQ(picker.currentText(), "None");
    // Excluding the selected account removes it from the list, so nothing shows, yet the selection
    // is kept.
    picker.setSelection(visa.id);
    picker.setExcluding(visa.id);
    EXPECT_EQ(picker.shownEntry(), -1);
    EXPECT_EQ(picker.selection(), visa.id);
}
