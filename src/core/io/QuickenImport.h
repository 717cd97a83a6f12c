#pragma once

#include "model/Account.h"
#include "model/Category.h"
#include "model/InvestmentTransaction.h"
#include "model/Security.h"
#include "model/Transaction.h"
#include "money/Instant.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace tobaru
{

// What was read from the other program's data file, ready for review and for merging into, or
// replacing, the library. Every entity carries a new id; references between them (transfer
// mirrors, categories, parents, securities) use those ids.
struct QuickenImport {
    // The counts the review shows.
    struct Summary {
        // Register entries created.
        int transactions = 0;
        // Imported entries that had split lines.
        int splitTransactions = 0;
        // Transfers linked to their other side, one per pair.
        int linkedTransfers = 0;
        // Transfers left without their other side.
        int unlinkedTransfers = 0;
        // Scheduled transactions, which are never imported.
        int skippedScheduled = 0;
        // Rows dropped for a missing key, account or a missing or impossible date.
        int skippedInvalid = 0;
        // Rows left out, or figures left off an account or security, for an amount the library
        // file couldn't hold.
        int skippedOutOfRange = 0;
        // Texts (names, payees, notes, memos) cut to their first 4,096 characters.
        int shortenedTexts = 0;
        // Investment entries created.
        int investmentTransactions = 0;
        // The earliest and latest dates of the imported register entries.
        std::optional<Instant> firstDate;
        std::optional<Instant> lastDate;
        // Account currencies other than the import's.
        QStringList otherCurrencies;

        // Widens the date range to include `date`.
        void include(Instant date)
        {
            firstDate = firstDate ? std::min(*firstDate, date) : date;
            lastDate = lastDate ? std::max(*lastDate, date) : date;
        }

        friend bool operator==(const Summary&, const Summary&) = default;
    };

    // In the store's key order.
    QList<Account> accounts;
    // In no defined order; a parent may come after its children.
    QList<Category> categories;
    QList<Transaction> transactions;
    QList<Security> securities;
    QList<InvestmentTransaction> investmentTransactions;
    // The currency most accounts use; absent when no account names one.
    std::optional<QString> currencyCode;
    Summary summary;
};

} // namespace tobaru
