/*
 * Checks that Transaction's split and transfer flags depend only on their own fields, and that
 * equality and qHash cover every field while comparing amounts by numeric value.
 */
#include "model/Transaction.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace tobaru;

TEST(TransactionTest, SplitAndTransferFlagsFollowTheirFieldsAlone)
{
    const QUuid other = QUuid::createUuid();
    struct Case {
        const char* name;
        Transaction transaction;
        bool isSplit;
        bool isTransfer;
    };
    // isSplit needs a non-empty splits list and isTransfer needs transferAccountID; a transferID
    // alone makes neither.
    const Case cases[] = {
        {"plain with a category", {.categoryID = QUuid::createUuid()}, false, false},
        {"one split line", {.splits = {Split {.id = QUuid::createUuid(), .amount = Decimal(-5)}}}, true, false},
        {"transfer without its mirror id", {.transferAccountID = other}, false, true},
        {"mirror id without a transfer account", {.transferID = other}, false, false},
        {"transfer leg", {.transferAccountID = other, .transferID = QUuid::createUuid()}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.transaction.isSplit(), c.isSplit);
        EXPECT_EQ(c.transaction.isTransfer(), c.isTransfer);
    }
}

TEST(TransactionTest, EqualityAndHashCoverEveryFieldAndCompareAmountsByValue)
{
    const Transaction base {.id = QUuid::createUuid(),
        .accountID = QUuid::createUuid(),
        .date = Instant::fromSeconds(1'700'000'000),
        .payee = QStringLiteral("Fresh Market"),
        .amount = *Decimal::parse("-12.50"),
        .tags = {QStringLiteral("food")}};
    Transaction sameValue = base;
    // -12.5 is the same value as -12.50, so the copy must stay equal and hash the same.
    sameValue.amount = *Decimal::parse("-12.5");
    EXPECT_EQ(sameValue, base);
    EXPECT_EQ(qHash(sameValue), qHash(base));

    Transaction changed = base;
    changed.importID = QString();
    EXPECT_NE(changed, base) << "an empty import id is not an absent one";
    changed = base;
    changed.tags.append(QStringLiteral("x"));
    EXPECT_NE(changed, base);
    changed = base;
    changed.cleared = ClearedState::reconciled;
    EXPECT_NE(changed, base);

    // sameValue equals base and merges with it, leaving base and changed: two entries.
    QSet<Transaction> set {base, sameValue, changed};
    EXPECT_EQ(set.size(), 2);
}
