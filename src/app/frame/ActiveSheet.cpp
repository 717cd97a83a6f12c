/*
 * Builds the sheet requests whose cases take a session or more than one argument, and hashes a
 * request to match its defaulted equality. Each named constructor starts from a default
 * ActiveSheet and sets only its own case's fields, so the fields a case leaves alone keep equal
 * defaults. qHash mixes in the case first, then only the fields that case sets, so two equal
 * requests hash alike.
 */
#include "ActiveSheet.h"

#include <QHashFunctions>

namespace tobaru
{

ActiveSheet ActiveSheet::newTransaction(std::optional<QUuid> accountID)
{
    ActiveSheet sheet;
    sheet.kind = Kind::newTransaction;
    sheet.accountID = accountID;
    return sheet;
}

ActiveSheet ActiveSheet::importReview(ImportSession session)
{
    ActiveSheet sheet;
    sheet.kind = Kind::importReview;
    sheet.importSession = std::move(session);
    return sheet;
}

ActiveSheet ActiveSheet::quickenReview(QuickenImportSession session)
{
    ActiveSheet sheet;
    sheet.kind = Kind::quickenReview;
    sheet.quickenSession = std::move(session);
    return sheet;
}

ActiveSheet ActiveSheet::investment(std::optional<QUuid> accountID, std::optional<QUuid> transactionID)
{
    ActiveSheet sheet;
    sheet.kind = Kind::investment;
    sheet.accountID = accountID;
    sheet.transactionID = transactionID;
    return sheet;
}

ActiveSheet ActiveSheet::category(std::optional<QUuid> categoryID, CategoryKind kind)
{
    // Reuses with() for the kind and id, then adds the category kind, which both equality and the
    // hash compare.
    ActiveSheet sheet = with(Kind::category, categoryID);
    sheet.categoryKind = kind;
    return sheet;
}

namespace
{

// Mixes in presence before the value, so an absent id and a present one give different hashes; an
// absent id adds nothing more.
size_t combineOptional(size_t seed, const std::optional<QUuid>& id)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, id ? 1 : 0);
    return id ? combine(seed, *id) : seed;
}

} // namespace

// The case's position, then the payload parts that equality compares, in the same order.
size_t qHash(const ActiveSheet& sheet, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, static_cast<int>(sheet.kind));
    using Kind = ActiveSheet::Kind;
    switch (sheet.kind) {
    case Kind::newAccount:
    case Kind::updatePrices:
        return seed;
    case Kind::editAccount:
    case Kind::editTransaction:
    case Kind::reconcile:
        // The named constructors of these three cases take a plain QUuid, so they always set id.
        return combine(seed, *sheet.id);
    case Kind::scheduled:
    case Kind::security:
    case Kind::goal:
        return combineOptional(seed, sheet.id);
    case Kind::newTransaction:
        return combineOptional(seed, sheet.accountID);
    case Kind::investment:
        return combineOptional(combineOptional(seed, sheet.accountID), sheet.transactionID);
    case Kind::category:
        // The id first and then the category kind as its raw value, the two fields a category
        // request carries.
        return combine(combineOptional(seed, sheet.id), rawValue(sheet.categoryKind));
    case Kind::importReview:
        // The session's own qHash goes in; these cases are built holding their session.
        return combine(seed, *sheet.importSession);
    case Kind::quickenReview:
        return combine(seed, *sheet.quickenSession);
    }
    // Reached only for a kind value that no case lists.
    return seed;
}

} // namespace tobaru
