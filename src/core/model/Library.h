#pragma once

#include "model/Account.h"
#include "model/Category.h"
#include "model/InvestmentTransaction.h"
#include "model/SavingsGoal.h"
#include "model/ScheduledTransaction.h"
#include "model/Security.h"
#include "model/SharedList.h"
#include "model/Transaction.h"
#include "money/Decimal.h"

#include <QHash>
#include <QLocale>
#include <QString>
#include <QUuid>

#include <cstdint>

namespace tobaru
{

// Everything one user keeps, as one value. Copying a library is cheap: every entity list is a
// SharedList and the budget an implicitly shared QHash, so a copy shares all storage and an
// edit copies only the chunk it touches. Two libraries compare field by field; lists that
// share chunks compare in a few steps.
//
// The order of every list is the order in which its entities were first added (edits replace
// in place or append); the index uses it as the last tie-break of its sorts.
struct Library {
    // The document version this data model writes into new libraries, and the highest a
    // reader accepts.
    static constexpr std::int64_t currentVersion = 1;

    // A loaded library keeps the number read from its file; nothing raises it on save.
    std::int64_t version = currentVersion;
    // The library's one currency (an ISO 4217 code); not validated.
    QString currencyCode;
    SharedList<Account> accounts;
    SharedList<Category> categories;
    // Every account's transactions together.
    SharedList<Transaction> transactions;
    SharedList<Security> securities;
    SharedList<InvestmentTransaction> investmentTransactions;
    SharedList<ScheduledTransaction> scheduled;
    // A category's budget for one month; a category without an entry has no budget.
    QHash<QUuid, Decimal> budget;
    SharedList<SavingsGoal> goals;

    Library() = default;
    // Empty: no categories either (a new user's library gets the default tree added).
    explicit Library(QString currencyCode)
        : currencyCode(std::move(currencyCode))
    {
    }

    // The currency of the locale named `localeName` ("fr_CA.UTF-8", "de-DE"), or "CAD" when it
    // names no region ("en", "C") or the region has no currency. The caller passes the system
    // locale's name as the system gives it: a QLocale made from "en" has guessed a region already.
    static QString defaultCurrencyCode(QStringView localeName);

    friend bool operator==(const Library&, const Library&) = default;
};

} // namespace tobaru
