/*
 * Writes transactions as CSV text and as QIF records. Both first order the transactions with
 * sorted(), write dates through the given calendar and amounts with plain(), and look up account
 * and category names in the LibraryIndex. csv() builds lines from csvField(), treating header
 * cells and columns outside numericColumns as text. qif() writes one coded line per value and ends
 * each record with "^".
 */
#include "Exporter.h"

#include "index/LibraryIndex.h"
#include "money/Text.h"

#include <algorithm>

namespace tobaru
{

namespace
{

QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

QString isoDate(Instant date, const Calendar& calendar)
{
    const DateComponents c = calendar.components(date);
    // Years below 1000 are zero-padded, so 987 is written as "0987".
    return QString::number(c.year).rightJustified(4, u'0') + u'-' + twoDigits(c.month) + u'-' + twoDigits(c.day);
}

QString qifDate(Instant date, const Calendar& calendar)
{
    const DateComponents c = calendar.components(date);
    return twoDigits(c.month) + u'/' + twoDigits(c.day) + u'/' + QString::number(c.year).rightJustified(4, u'0');
}

// One QIF line's text: line breaks would end the line early.
QString cleaned(QString text)
{
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

QString qifCategory(const QString& path)
{
    return cleaned(path).replace(QStringLiteral(": "), QStringLiteral(":"));
}

} // namespace

QString Exporter::csvField(QStringView text, bool isText)
{
    QString field = text.toString();
    // Text cells starting with =, +, -, @, a tab or a carriage return get a leading apostrophe, so
    // a spreadsheet does not read them as formulas. Numeric columns skip this, so an amount such
    // as -12.50 stays a number.
    if (isText && !field.isEmpty()) {
        const QChar first = field.front();
        if (first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' || first == u'\r') {
            field.prepend(u'\'');
        }
    }
    // Quoting comes after the prefix, so the apostrophe ends up inside the quotes. Inner quotes
    // are doubled: say "hi", ok is written as "say ""hi"", ok".
    if (field.contains(u',') || field.contains(u'"') || field.contains(u'\n') || field.contains(u'\r')) {
        field.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        field = u'"' + field + u'"';
    }
    return field;
}

QString Exporter::csv(const QStringList& header, const QList<QStringList>& rows, const QSet<int>& numericColumns)
{
    QString text;
    const auto appendLine = [&text](const QStringList& cells, const auto& isText) {
        for (qsizetype i = 0; i < cells.size(); ++i) {
            if (i > 0) {
                text += u',';
            }
            text += csvField(cells[i], isText(static_cast<int>(i)));
        }
        text += u'\n';
    };
    appendLine(header, [](int) { return true; });
    for (const QStringList& row : rows) {
        appendLine(row, [&numericColumns](int column) { return !numericColumns.contains(column); });
    }
    return text;
}

QString Exporter::plain(const Decimal& amount)
{
    return amount.rounded(2, RoundingMode::plain).toQString();
}

std::vector<const Transaction*> Exporter::sorted(std::span<const Transaction* const> transactions)
{
    std::vector<const Transaction*> order(transactions.begin(), transactions.end());
    // Transactions sort by date ascending, then larger amount first on the same date, then by
    // payee. Ties on all three keep their input order. Only pointers are copied, so the
    // transactions must outlive the result.
    std::stable_sort(order.begin(), order.end(), [](const Transaction* a, const Transaction* b) {
        if (a->date != b->date) {
            return a->date < b->date;
        }
        if (a->amount != b->amount) {
            return a->amount > b->amount;
        }
        return Text::plainLess(a->payee, b->payee);
    });
    return order;
}

QString Exporter::transactionsCSV(
    std::span<const Transaction* const> transactions, const LibraryIndex& index, const Calendar& calendar)
{
    const QStringList header = {QStringLiteral("Date"), QStringLiteral("Account"), QStringLiteral("Num"),
        QStringLiteral("Payee"), QStringLiteral("Category"), QStringLiteral("Memo"), QStringLiteral("Amount"),
        QStringLiteral("Status"), QStringLiteral("Tags")};
    QList<QStringList> rows;
    rows.reserve(static_cast<qsizetype>(transactions.size()));
    for (const Transaction* t : sorted(transactions)) {
        const auto account = index.accounts().constFind(t->accountID);
        // An account ID missing from the index gives an empty Account cell; the row is still
        // written.
        rows.append({isoDate(t->date, calendar), account != index.accounts().cend() ? account->name : QString(),
            t->checkNumber, t->payee, index.categoryDescription(*t), t->memo, plain(t->amount), title(t->cleared),
            t->tags.join(QStringLiteral("; "))});
    }
    // Index 6 is the Amount column and must follow the header's order.
    return csv(header, rows, {6});
}

QString Exporter::qifType(AccountType type)
{
    switch (type) {
    case AccountType::chequing:
    case AccountType::savings:
    case AccountType::brokerage:
    case AccountType::retirement:
        return QStringLiteral("Bank");
    case AccountType::cash:
        return QStringLiteral("Cash");
    case AccountType::creditCard:
    case AccountType::lineOfCredit:
        return QStringLiteral("CCard");
    case AccountType::asset:
        return QStringLiteral("Oth A");
    case AccountType::liability:
    case AccountType::loan:
        return QStringLiteral("Oth L");
    }
    // Reached only for a value outside the listed enumerators, which then exports as Bank.
    return QStringLiteral("Bank");
}

QString Exporter::qif(const Account& account, std::span<const Transaction* const> transactions,
    const LibraryIndex& index, const Calendar& calendar)
{
    QString text = QStringLiteral("!Type:") + qifType(account.type) + u'\n';
    const auto line = [&text](QChar code, const QString& value) { text += code + value + u'\n'; };
    // D, T and P are always written; N and M only when non-empty; and C as X for reconciled or *
    // for any other state but uncleared.
    for (const Transaction* t : sorted(transactions)) {
        line(u'D', qifDate(t->date, calendar));
        line(u'T', plain(t->amount));
        if (!t->checkNumber.isEmpty()) {
            line(u'N', cleaned(t->checkNumber));
        }
        line(u'P', cleaned(t->payee));
        if (!t->memo.isEmpty()) {
            line(u'M', cleaned(t->memo));
        }
        if (t->cleared != ClearedState::uncleared) {
            line(u'C', t->cleared == ClearedState::reconciled ? QStringLiteral("X") : QStringLiteral("*"));
        }
        // A transfer takes precedence over splits and the category. The other account's name goes
        // in brackets, written as [] when that account is missing from the index. Otherwise each
        // split writes S, an optional E and $, or a single L is written when a category is set.
        if (t->transferAccountID) {
            const auto other = index.accounts().constFind(*t->transferAccountID);
            line(u'L', u'[' + cleaned(other != index.accounts().cend() ? other->name : QString()) + u']');
        } else if (t->isSplit()) {
            for (const Split& split : t->splits) {
                line(u'S', qifCategory(index.categoryName(split.categoryID)));
                if (!split.memo.isEmpty()) {
                    line(u'E', cleaned(split.memo));
                }
                line(u'$', plain(split.amount));
            }
        } else if (t->categoryID) {
            line(u'L', qifCategory(index.categoryName(t->categoryID)));
        }
        text += QStringLiteral("^\n");
    }
    return text;
}

} // namespace tobaru
