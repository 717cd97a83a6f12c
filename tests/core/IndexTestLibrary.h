/*
 * Builds small Library values for the index tests and makes gtest print Decimal and Instant
 * readably when a check fails. An IndexTestLibrary holds one library and a fixed `now`. Its
 * helpers append accounts, categories, securities, transactions and investment transactions, each
 * taking the next serial id, and index() builds a LibraryIndex over whatever has been added so
 * far. entry() makes a transaction the test can change before add() stores it, and transfer()
 * stores both linked legs.
 */
#pragma once

#include "index/LibraryIndex.h"
#include "model/Library.h"
#include "money/Calendar.h"
#include "money/Decimal.h"
#include "support/TestDecimal.h"

#include <QLocale>
#include <QString>
#include <QUuid>

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string_view>

namespace tobaru
{
// Readable failures.
inline void PrintTo(const Decimal& value, std::ostream* os)
{
    *os << value.toString();
}
// gtest finds these overloads by argument-dependent lookup because they sit in the types' own
// namespace, so failures show decimal text and ISO time instead of raw bytes.
inline void PrintTo(Instant value, std::ostream* os)
{
    *os << value.toIso8601().toStdString();
}
} // namespace tobaru

namespace tobaru::test
{

// A wall time in UTC.
inline Instant utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    // The calendar is built once and reused. The result of date() is unwrapped with value()
    // without a check, so each call must name a real date and time.
    static const Calendar calendar = Calendar::utc();
    return calendar.date(year, month, day, hour, minute, second).value();
}

// Small libraries for the index tests. Ids count up from 1, so a failure names them plainly;
// the index is built for `now` in UTC with an English locale.
class IndexTestLibrary
{
public:
    Library library {QStringLiteral("CAD")};
    Instant now = utc(2024, 6, 15, 12);

    // The serial is incremented first, so ids start at 1 and fill only the first field: the third
    // call gives 00000003-0000-0000-0000-000000000000.
    QUuid nextID() { return QUuid(++m_serial, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0); }

    QUuid account(const QString& name, AccountType type = AccountType::chequing, Decimal opening = Decimal(),
        Instant opened = utc(2020, 1, 1), bool closed = false)
    {
        Account a;
        a.id = nextID();
        a.name = name;
        a.type = type;
        a.openingBalance = opening;
        a.openingDate = opened;
        a.isClosed = closed;
        library.accounts.push_back(a);
        return a.id;
    }

    QUuid category(const QString& name, CategoryKind kind = CategoryKind::expense,
        std::optional<QUuid> parent = std::nullopt, std::optional<QUuid> id = std::nullopt)
    {
        Category c;
        // value_or evaluates nextID() even when an id is given, so the serial still advances and
        // later ids shift by one.
        c.id = id.value_or(nextID());
        c.name = name;
        c.kind = kind;
        c.parentID = parent;
        library.categories.push_back(c);
        return c.id;
    }

    QUuid security(const QString& symbol, Decimal price, QList<PricePoint> history = {})
    {
        Security s;
        s.id = nextID();
        s.symbol = symbol;
        // The symbol doubles as the display name.
        s.name = symbol;
        s.price = price;
        s.priceHistory = std::move(history);
        library.securities.push_back(s);
        return s.id;
    }

    // An entry not yet added: tests set more fields, then `add` it.
    Transaction entry(const QUuid& account, Instant date, std::string_view amount, const QString& payee = {},
        std::optional<QUuid> category = std::nullopt)
    {
        Transaction t;
        t.id = nextID();
        t.accountID = account;
        t.date = date;
        // The amount arrives as text and is parsed with dec(), so tests write exact decimals such
        // as "-12.34".
        t.amount = dec(amount);
        t.payee = payee;
        t.categoryID = category;
        return t;
    }
    QUuid add(const Transaction& t)
    {
        library.transactions.push_back(t);
        return t.id;
    }
    QUuid add(const QUuid& account, Instant date, std::string_view amount, const QString& payee = {},
        std::optional<QUuid> category = std::nullopt)
    {
        return add(entry(account, date, amount, payee, category));
    }
    // Both legs of a transfer; returns the leg in `from`.
    QUuid transfer(const QUuid& from, const QUuid& to, Instant date, std::string_view amount)
    {
        // Each entry() call takes an id, so a transfer uses two consecutive serials, the outgoing
        // leg first.
        Transaction out = entry(from, date, amount, QStringLiteral("Transfer"));
        Transaction in = entry(to, date, amount, QStringLiteral("Transfer"));
        // The incoming leg is the negation of the outgoing one: transfer(a, b, d, "-50") stores
        // -50 in a and 50 in b. Each leg names the other's id and the other's account.
        in.amount = -out.amount;
        out.transferAccountID = to;
        out.transferID = in.id;
        in.transferAccountID = from;
        in.transferID = out.id;
        add(out);
        add(in);
        return out.id;
    }

    QUuid invest(const QUuid& account, std::optional<QUuid> security, Instant date, InvestmentAction action,
        std::string_view shares, std::string_view price, std::string_view commission = "0",
        std::string_view amount = "0")
    {
        InvestmentTransaction t;
        t.id = nextID();
        t.accountID = account;
        t.securityID = security;
        t.date = date;
        t.action = action;
        t.shares = dec(shares);
        t.price = dec(price);
        t.commission = dec(commission);
        t.amount = dec(amount);
        library.investmentTransactions.push_back(t);
        return t.id;
    }

    // Each call builds a fresh index over the library as it stands, so tests add everything before
    // calling it.
    LibraryIndex index() const { return LibraryIndex(library, now, Calendar::utc(), QLocale(QLocale::English)); }

private:
    // Starting at 0 makes the first id end in 1.
    uint m_serial = 0;
};

} // namespace tobaru::test
