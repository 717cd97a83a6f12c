// The CSV reader of StatementImporter.
#include "StatementImporter.h"

#include "io/AmountParser.h"
#include "io/CsvTable.h"
#include "io/ImportError.h"

#include <QUuid>

#include <array>
#include <string_view>
#include <vector>

namespace tobaru
{

namespace
{

// The roles a header cell can give its column, keyed by this enum's order in `candidates`.
enum Role : std::size_t { date, payee, amount, debit, credit, category, memo, check, roleCount };

constexpr std::array<std::array<std::u16string_view, 5>, roleCount> candidates = {{
    {u"date", u"posted", u"transaction date"},
    {u"payee", u"description", u"name", u"merchant", u"details"},
    {u"amount", u"value"},
    {u"debit", u"withdrawal", u"money out", u"paid out"},
    {u"credit", u"deposit", u"money in", u"paid in"},
    {u"category"},
    {u"memo", u"notes", u"note"},
    {u"check", u"cheque", u"num", u"number"},
}};

// One column, one role. Every exact match comes first; then the containment pass, in which the
// debit and credit columns are settled before the amount column, so "Debit Amount" is never
// read as the signed amount, and a date column ("Value Date") never either.
std::array<std::optional<qsizetype>, roleCount> resolveColumns(const QStringList& header)
{
    std::array<std::optional<qsizetype>, roleCount> columns;
    std::vector<bool> taken(static_cast<std::size_t>(header.size()), false);
    const auto nonEmpty = [](std::u16string_view c) { return !c.empty(); };

    for (std::size_t role = 0; role < roleCount; ++role) {
        for (qsizetype i = 0; i < header.size() && !columns[role]; ++i) {
            for (const std::u16string_view c : candidates[role]) {
                if (nonEmpty(c) && QStringView(header[i]) == QStringView(c)) {
                    columns[role] = i;
                    taken[static_cast<std::size_t>(i)] = true;
                    break;
                }
            }
        }
    }
    const auto contains = [&](qsizetype i, Role role) {
        for (const std::u16string_view c : candidates[role]) {
            if (nonEmpty(c) && header[i].contains(QStringView(c))) {
                return true;
            }
        }
        return false;
    };
    for (const Role role : {date, debit, credit, amount, payee, category, memo, check}) {
        for (qsizetype i = 0; i < header.size() && !columns[role]; ++i) {
            if (taken[static_cast<std::size_t>(i)] || !contains(i, role) || (role == amount && contains(i, date))) {
                continue;
            }
            columns[role] = i;
            taken[static_cast<std::size_t>(i)] = true;
        }
    }
    return columns;
}

} // namespace

QList<QStringList> StatementImporter::csvRows(QStringView text)
{
    return CsvTable(text).rows();
}

QList<ImportedTransaction> StatementImporter::parseCSV(QStringView text, const DateParser& dates)
{
    QString withoutMarks;
    if (text.contains(u'\uFEFF')) {
        withoutMarks = text.toString();
        withoutMarks.remove(u'\uFEFF');
        text = withoutMarks;
    }
    const CsvTable table(text);
    if (table.rowCount() == 0) {
        return {};
    }

    std::array<std::optional<qsizetype>, roleCount> columns;
    qsizetype firstDataRow = 0;
    if (dates.parse(table.field(0, 0))) {
        columns[date] = 0;
        columns[payee] = 1;
        if (table.fieldCount(0) <= 3) {
            columns[amount] = 2;
        } else {
            columns[debit] = 2;
            columns[credit] = 3;
        }
    } else {
        QStringList header;
        for (qsizetype i = 0; i < table.fieldCount(0); ++i) {
            header.append(table.field(0, i).toString().toLower());
        }
        columns = resolveColumns(header);
        if (!columns[date] || (!columns[amount] && !columns[debit] && !columns[credit])) {
            throw ImportError(ImportError::Case::noTransactions);
        }
        if (!columns[payee]) {
            columns[payee] = *columns[date] == 0 ? 1 : 0;
        }
        firstDataRow = 1;
    }

    const auto cell
        = [&](qsizetype row, Role role) { return columns[role] ? table.field(row, *columns[role]) : QStringView(); };

    std::vector<QStringView> samples;
    samples.reserve(static_cast<std::size_t>(table.rowCount() - firstDataRow));
    for (qsizetype row = firstDataRow; row < table.rowCount(); ++row) {
        if (*columns[date] < table.fieldCount(row)) {
            samples.push_back(table.field(row, *columns[date]));
        }
    }
    const std::optional<std::string_view> pattern = dates.bestFormat(samples);

    QList<ImportedTransaction> lines;
    lines.reserve(table.rowCount() - firstDataRow);
    for (qsizetype row = firstDataRow; row < table.rowCount(); ++row) {
        const std::optional<Instant> day = dates.parse(cell(row, date), pattern);
        if (!day) {
            continue;
        }
        std::optional<Decimal> value = AmountParser::parse(cell(row, amount));
        if (!value) {
            const std::optional<Decimal> out = AmountParser::parse(cell(row, debit));
            const std::optional<Decimal> in = AmountParser::parse(cell(row, credit));
            const Decimal debitValue = out ? -out->magnitude() : Decimal();
            const Decimal creditValue = in ? in->magnitude() : Decimal();
            if (debitValue.isZero() && creditValue.isZero()) {
                continue;
            }
            value = creditValue + debitValue;
        }
        const QStringView categoryText = cell(row, category);
        ImportedTransaction line;
        line.id = QUuid::createUuid();
        line.date = *day;
        line.payee = cell(row, payee).toString();
        line.amount = *value;
        line.memo = cell(row, memo).toString();
        line.checkNumber = cell(row, check).toString();
        if (!categoryText.isEmpty()) {
            line.categoryName = categoryText.toString();
        }
        lines.append(std::move(line));
    }
    return lines;
}

} // namespace tobaru
