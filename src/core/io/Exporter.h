#pragma once

#include "model/Account.h"
#include "model/Transaction.h"
#include "money/Calendar.h"
#include "money/Decimal.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <span>

namespace tobaru
{

class LibraryIndex;

// The export texts: every transaction as CSV, one account as QIF, and the CSV writer the reports
// share. Pure: the caller writes the file. Dates are written in the calendar's time zone.
class Exporter
{
public:
    Exporter() = delete;

    // A cell in CSV form. A text cell starting with "=", "+", "-", "@", a tab or a carriage
    // return gets a leading apostrophe, so a spreadsheet never runs it as a formula; a cell
    // holding a comma, a quote or a line break is quoted, its quotes doubled.
    static QString csvField(QStringView text, bool isText);
    // The header line and one line per row, each ended by a line feed; cells at the
    // `numericColumns` positions (from 0) are numbers and never guarded.
    static QString csv(const QStringList& header, const QList<QStringList>& rows, const QSet<int>& numericColumns);
    // Rounded to cents (halves away from zero) and written plainly: "12.5", "3", "-0.13".
    static QString plain(const Decimal& amount);

    // Columns Date, Account, Num, Payee, Category, Memo, Amount, Status, Tags.
    static QString transactionsCSV(
        std::span<const Transaction* const> transactions, const LibraryIndex& index, const Calendar& calendar);
    // One "!Type:" line, then one record per transaction with its transfer, splits or category.
    static QString qif(const Account& account, std::span<const Transaction* const> transactions,
        const LibraryIndex& index, const Calendar& calendar);

    // The QIF type of an account ("Bank", "Cash", "CCard", "Oth A", "Oth L").
    static QString qifType(AccountType type);
    // Both exports' order: date, then larger amounts first, then payees in plain string order;
    // stable.
    static std::vector<const Transaction*> sorted(std::span<const Transaction* const> transactions);
};

} // namespace tobaru
