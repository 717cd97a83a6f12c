/*
 * Builds the starter category list. Each income name becomes a top-level income category. Each
 * expense parent follows, directly after it come its children, and each child points at the
 * parent's newly made id. Tax flags come from the row, except that two names are singled out.
 */
#include "model/DefaultCategories.h"

#include <QStringList>

#include <vector>

namespace tobaru
{

namespace
{

// One expense parent and its children in order. isTaxRelated applies to the parent and to every
// child of the row.
struct ExpenseRow {
    const char* parent;
    std::vector<const char*> children;
    bool isTaxRelated;
};

const std::vector<ExpenseRow>& expenseRows()
{
    // Built once, on the first call. Its 14 parents hold 31 children, which with the 6 income
    // names make 51 categories.
    static const std::vector<ExpenseRow> rows = {
        {"Auto & Transport", {"Fuel", "Auto Insurance", "Parking", "Public Transit", "Service & Parts"}, false},
        {"Bills & Utilities", {"Electricity", "Internet", "Mobile Phone", "Natural Gas", "Streaming"}, false},
        {"Food & Dining", {"Groceries", "Restaurants", "Coffee Shops"}, false},
        {"Home", {"Mortgage Interest", "Home Insurance", "Property Tax", "Home Improvement"}, false},
        {"Health & Fitness", {"Pharmacy", "Dentist", "Gym"}, false},
        {"Shopping", {"Clothing", "Electronics", "Household"}, false},
        {"Entertainment", {"Movies & Events", "Hobbies"}, false},
        {"Travel", {}, false},
        {"Personal Care", {}, false},
        {"Gifts & Donations", {"Charity", "Gifts"}, false},
        {"Fees & Charges", {"Bank Fees", "Interest Paid"}, false},
        {"Taxes", {"Income Tax", "CPP & EI"}, true},
        {"Education", {}, true},
        {"Pets", {}, false},
    };
    return rows;
}

} // namespace

QList<Category> DefaultCategories::make()
{
    static const char* const income[]
        = {"Salary", "Bonus", "Interest Income", "Dividend Income", "Other Income", "Gifts Received"};

    QList<Category> categories;
    for (const char* name : income) {
        const QString text = QString::fromUtf8(name);
        // Every income category except "Gifts Received" is marked tax-related. The test compares
        // the literal text.
        categories.append(Category {.id = QUuid::createUuid(),
            .name = text,
            .kind = CategoryKind::income,
            .parentID = std::nullopt,
            .isTaxRelated = text != QLatin1StringView("Gifts Received")});
    }
    for (const ExpenseRow& row : expenseRows()) {
        // The id is made before the parent is appended, so each child below can take it as its
        // parentID.
        const QUuid parentID = QUuid::createUuid();
        categories.append(Category {.id = parentID,
            .name = QString::fromUtf8(row.parent),
            .kind = CategoryKind::expense,
            .parentID = std::nullopt,
            .isTaxRelated = row.isTaxRelated});
        for (const char* child : row.children) {
            const QString text = QString::fromUtf8(child);
            categories.append(Category {.id = QUuid::createUuid(),
                .name = text,
                .kind = CategoryKind::expense,
                .parentID = parentID,
                .isTaxRelated = row.isTaxRelated || text == QLatin1StringView("Charity")});
        }
    }
    return categories;
}

} // namespace tobaru
