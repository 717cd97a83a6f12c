#include "core/IndexTestLibrary.h"

#include "kit/Formatting.h"
#include "ops/LibraryOperations.h"
#include "planning/CategoryDraft.h"
#include "planning/CategoryTree.h"

#include <gtest/gtest.h>

using namespace tobaru;
using namespace tobaru::test;

namespace
{

// A year to date of 2024 seen at noon on 15 June (UTC), and categories around it:
// Food (expense, tax) > Groceries, Dining (budget 0), and Bonus (income, under Food);
// Car > Fuel > Diesel (a third level the tree can't show); Salary (income, budget 250).
class CategoryTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        account = lib.account(QStringLiteral("Chequing"));
        food = lib.category(QStringLiteral("food"));
        groceries = lib.category(QStringLiteral("Groceries"), CategoryKind::expense, food);
        dining = lib.category(QStringLiteral("Dining"), CategoryKind::expense, food);
        bonus = lib.category(QStringLiteral("Bonus"), CategoryKind::income, food);
        car = lib.category(QStringLiteral("Car"));
        fuel = lib.category(QStringLiteral("Fuel"), CategoryKind::expense, car);
        diesel = lib.category(QStringLiteral("Diesel"), CategoryKind::expense, fuel);
        salary = lib.category(QStringLiteral("Salary"), CategoryKind::income);
        lib.library.categories.modify(0, [](Category& c) { c.isTaxRelated = true; });
        lib.library.budget.insert(dining, Decimal(0));
        lib.library.budget.insert(salary, Decimal(250));
    }

    DateInterval yearToDate() const { return {utc(2024, 1, 1), utc(2024, 6, 15, 23, 59, 59)}; }

    QList<CategoryTreeRow> rows(CategoryKind kind) const
    {
        return CategoryTree::rows(lib.index(), lib.library.budget, kind, yearToDate());
    }

    IndexTestLibrary lib;
    QUuid account, food, groceries, dining, bonus, car, fuel, diesel, salary;
};

} // namespace

TEST_F(CategoryTreeTest, ParentsByNameWithTheirChildrenAndTotalsSignedByKind)
{
    lib.add(account, utc(2024, 3, 1), "-100", {}, groceries);
    lib.add(account, utc(2024, 3, 2), "-40", {}, dining);
    lib.add(account, utc(2024, 3, 3), "60", {}, dining); // a refund larger than the spending
    lib.add(account, utc(2024, 3, 4), "30", {}, bonus);
    lib.add(account, utc(2024, 6, 15, 23), "-7", {}, diesel); // later today: counts
    lib.add(account, utc(2024, 6, 16), "-1000", {}, fuel); // tomorrow: doesn't
    lib.add(account, utc(2023, 12, 31, 23), "-1000", {}, groceries); // last year: doesn't
    lib.add(account, utc(2024, 2, 1), "2000", {}, salary);

    const struct {
        QString name;
        const char* total;
        bool isParent;
        std::optional<Decimal> budget;
    } expected[] = {
        {"Car", "7", true, std::nullopt},
        {"Fuel", "0", false, std::nullopt},
        // Food's lines are signed as expenses, Bonus's included; Bonus alone is income.
        {"food", "50", true, std::nullopt},
        {"Bonus", "30", false, std::nullopt},
        {"Dining", "-20", false, Decimal(0)},
        {"Groceries", "100", false, std::nullopt},
    };
    const QList<CategoryTreeRow> shown = rows(CategoryKind::expense);
    ASSERT_EQ(shown.size(), std::size(expected));
    for (qsizetype i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(expected[i].name.toStdString());
        EXPECT_EQ(shown[i].category.name, expected[i].name);
        EXPECT_EQ(shown[i].total, dec(expected[i].total));
        EXPECT_EQ(shown[i].isParent, expected[i].isParent);
        EXPECT_EQ(shown[i].budget, expected[i].budget);
    }
    EXPECT_TRUE(shown[2].category.isTaxRelated);

    const QList<CategoryTreeRow> income = rows(CategoryKind::income);
    ASSERT_EQ(income.size(), 1);
    EXPECT_EQ(income[0].total, dec("2000"));
    EXPECT_EQ(CategoryTree::budgetText(*income[0].budget, Formatting(QLocale(QLocale::English))),
        QStringLiteral("Budget 250/mo"));
}

TEST_F(CategoryTreeTest, DeletingAParentMovesItsChildrenUp)
{
    LibraryOperations::deleteCategory(lib.library, food);
    QStringList names;
    for (const CategoryTreeRow& row : rows(CategoryKind::expense)) {
        names << row.category.name + (row.isParent ? QString() : QStringLiteral(" (child)"));
    }
    EXPECT_EQ(names, QStringList({"Car", "Fuel (child)", "Dining", "Groceries"}));
    EXPECT_EQ(CategoryTree::deleteTitle(QStringLiteral("Food")), QStringLiteral("Delete “Food”?"));
}

TEST_F(CategoryTreeTest, DraftNamesAreTrimmedAndColonsReplaced)
{
    const struct {
        QString typed;
        bool canSave;
        QString stored;
    } cases[] = {
        {"  Pets\t", true, "Pets"}, {"Car:Fuel:Diesel", true, "Car-Fuel-Diesel"},
        {"Food: Dining", true, "Food- Dining"}, {" \t ", false, ""},
        {"\nGifts", true, "\nGifts"}, // line breaks are not trimmed
    };
    for (const auto& c : cases) {
        CategoryDraft draft(std::nullopt, CategoryKind::income, lib.index());
        draft.category.name = c.typed;
        EXPECT_EQ(draft.canSave(), c.canSave) << c.typed.toStdString();
        if (c.canSave) {
            EXPECT_EQ(draft.saved().name, c.stored);
            EXPECT_EQ(draft.saved().kind, CategoryKind::income);
        }
    }
}

TEST_F(CategoryTreeTest, ParentChoicesFollowTheTypeAndNeverMakeAThirdLevel)
{
    const auto titles = [this](const CategoryDraft& draft) {
        QStringList names;
        for (const auto& choice : draft.parentChoices(lib.index())) {
            names << choice.title;
        }
        return names;
    };
    CategoryDraft fresh(std::nullopt, CategoryKind::expense, lib.index());
    EXPECT_EQ(titles(fresh), QStringList({"None (Top Level)", "Car", "food"}));
    fresh.category.kind = CategoryKind::income;
    EXPECT_EQ(titles(fresh), QStringList({"None (Top Level)", "Salary"}));

    // A top-level category is never offered itself; one with children can't move under another.
    CategoryDraft foodDraft(food, CategoryKind::expense, lib.index());
    EXPECT_FALSE(foodDraft.canChooseParent());
    EXPECT_EQ(titles(foodDraft), QStringList({"None (Top Level)"}));
    foodDraft.parent = car;
    EXPECT_EQ(foodDraft.saved().parentID, std::nullopt);

    // A childless subcategory may move to another parent, or up to the top level.
    CategoryDraft groceriesDraft(groceries, CategoryKind::expense, lib.index());
    EXPECT_TRUE(groceriesDraft.canChooseParent());
    EXPECT_EQ(titles(groceriesDraft), QStringList({"None (Top Level)", "Car", "food"}));
    groceriesDraft.parent = std::nullopt;
    EXPECT_EQ(groceriesDraft.saved().parentID, std::nullopt);
}

TEST_F(CategoryTreeTest, ApplyKeepsThePlaceAndChecksTheParentAgainstTheLibraryAsItIs)
{
    CategoryDraft edit(groceries, CategoryKind::expense, lib.index());
    edit.category.name = QStringLiteral("Food Shopping");
    edit.parent = car;
    Library library = lib.library;
    edit.apply(library);
    EXPECT_EQ(library.categories[1].name, QStringLiteral("Food Shopping"));
    EXPECT_EQ(library.categories[1].parentID, car);
    EXPECT_EQ(library.categories.size(), lib.library.categories.size());

    // Car became a subcategory after the sheet opened: the saved category stays top level.
    library = lib.library;
    library.categories.modify(*library.categories.indexOfId(car), [&](Category& c) { c.parentID = salary; });
    edit.apply(library);
    EXPECT_EQ(library.categories[1].parentID, std::nullopt);

    // A category that no longer exists is appended as a new one, under editing's title.
    CategoryDraft gone(QUuid::createUuid(), CategoryKind::income, lib.index());
    gone.category.name = QStringLiteral("Gifts");
    EXPECT_EQ(gone.actionName(), QStringLiteral("Edit Category"));
    library = lib.library;
    gone.apply(library);
    EXPECT_EQ(library.categories.back().name, QStringLiteral("Gifts"));
    EXPECT_EQ(library.categories.back().kind, CategoryKind::income);
}

TEST_F(CategoryTreeTest, SavingACategoryOfAThreeLevelTreeKeepsItsParent)
{
    // Imports bring trees the editor can't build: Car > Fuel > Diesel.
    for (const QUuid& id : {fuel, diesel}) {
        const std::optional<QUuid> parent = lib.library.categories.findById(id)->parentID;
        CategoryDraft draft(id, CategoryKind::expense, lib.index());
        draft.category.isTaxRelated = true;
        EXPECT_EQ(draft.saved().parentID, parent);
        Library library = lib.library;
        draft.apply(library);
        const Category* saved = library.categories.findById(id);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->parentID, parent);
        EXPECT_TRUE(saved->isTaxRelated);
    }
    // The middle one can't be moved, so a stray choice changes nothing.
    CategoryDraft middle(fuel, CategoryKind::expense, lib.index());
    EXPECT_FALSE(middle.canChooseParent());
    middle.parent = std::nullopt;
    EXPECT_EQ(middle.saved().parentID, car);
    // The childless third level may still be moved up, under the usual checks.
    CategoryDraft third(diesel, CategoryKind::expense, lib.index());
    third.parent = car;
    Library library = lib.library;
    third.apply(library);
    EXPECT_EQ(library.categories.findById(diesel)->parentID, car);
}
