// The CSV reader of StatementImporter.
#include "StatementImporter.h"

#include "io/AmountParser.h"
#include "io/CsvReader.h"
#include "io/ImportError.h"
#include "io/StatementText.h"

#include <QUuid>

#include <algorithm>
#include <array>
#include <deque>
#include <functional>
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
    QList<QStringList> rows;
    CsvReader reader(text);
    std::vector<QStringView> fields;
    while (reader.next(fields)) {
        QStringList row;
        for (const QStringView field : fields) {
            row.append(field.toString());
        }
        rows.append(std::move(row));
    }
    return rows;
}

QList<ImportedTransaction> StatementImporter::parseCSV(QStringView text, const DateParser& dates)
{
    QString withoutMarks;
    if (text.contains(u'\uFEFF')) {
        withoutMarks = text.toString();
        withoutMarks.remove(u'\uFEFF');
        text = withoutMarks;
    }
    CsvReader reader(text);
    std::vector<QStringView> fields;
    if (!reader.next(fields)) {
        return {};
    }

    std::array<std::optional<qsizetype>, roleCount> columns;
    qsizetype firstDataRow = 0;
    if (dates.parse(fields.front())) {
        columns[date] = 0;
        columns[payee] = 1;
        if (fields.size() <= 3) {
            columns[amount] = 2;
        } else {
            columns[debit] = 2;
            columns[credit] = 3;
        }
    } else {
        QStringList header;
        for (const QStringView cell : fields) {
            header.append(cell.toString().toLower());
        }
        columns = resolveColumns(header);
        if (!columns[date] || (!columns[amount] && !columns[debit] && !columns[credit])) {
            throw ImportError(ImportError::Case::noTransactions);
        }
        if (!columns[payee]) {
            // One column, one role: the first column nothing else claimed, or no payee at all.
            for (qsizetype i = 0; i < header.size() && !columns[payee]; ++i) {
                if (std::find(columns.begin(), columns.end(), std::optional(i)) == columns.end()) {
                    columns[payee] = i;
                }
            }
        }
        firstDataRow = reader.position();
    }
    const auto cell = [&](Role role) {
        const std::optional<qsizetype> column = columns[role];
        return column && *column < static_cast<qsizetype>(fields.size()) ? fields[static_cast<std::size_t>(*column)]
                                                                         : QStringView();
    };

    // One pass over the rows: every row's date text joins the samples that choose the column's
    // pattern, and each row with an amount becomes a line whose date is read once the pattern is
    // known. A date that unquoting changed is kept aside, since the reader reuses its copies.
    std::deque<QString> changedDates;
    const auto lasting = [&](QStringView dateText) {
        // std::less: the copy buffer is another array, which the built-in "<" may not compare with.
        const std::less<const char16_t*> before;
        const bool inText
            = !before(dateText.utf16(), text.utf16()) && !before(text.utf16() + text.size(), dateText.utf16());
        return dateText.isEmpty() || inText ? dateText : QStringView(changedDates.emplace_back(dateText.toString()));
    };
    // Sized once from the line breaks: growing these in steps while the lines' strings are made
    // sends every one of those small allocations down the allocator's slow path.
    const auto rowBound = static_cast<std::size_t>(std::max(text.count(u'\n'), text.count(u'\r')) + 1);
    std::vector<QStringView> samples;
    samples.reserve(rowBound);
    std::vector<QStringView> lineDates;
    lineDates.reserve(rowBound);
    QList<ImportedTransaction> lines;
    reserveLines(lines, static_cast<qsizetype>(rowBound));
    LineIds ids;
    reader.seek(firstDataRow);
    while (reader.next(fields)) {
        const QStringView dateText = lasting(cell(date));
        if (*columns[date] < static_cast<qsizetype>(fields.size())) {
            samples.push_back(dateText);
        }
        std::optional<Decimal> value = AmountParser::parse(cell(amount));
        if (!value) {
            const std::optional<Decimal> out = AmountParser::parse(cell(debit));
            const std::optional<Decimal> in = AmountParser::parse(cell(credit));
            const Decimal debitValue = out ? -out->magnitude() : Decimal();
            const Decimal creditValue = in ? in->magnitude() : Decimal();
            if (debitValue.isZero() && creditValue.isZero()) {
                continue;
            }
            value = creditValue + debitValue;
        }
        const QStringView categoryText = cell(category);
        ImportedTransaction line;
        line.id = ids.next();
        line.payee = cell(payee).toString();
        line.amount = *value;
        line.memo = cell(memo).toString();
        line.checkNumber = cell(check).toString();
        if (!categoryText.isEmpty()) {
            line.categoryName = categoryText.toString();
        }
        lines.append(std::move(line));
        lineDates.push_back(dateText);
    }

    // The dates, in the column's pattern first; a line whose date does not read is dropped. Rows
    // of one day often follow each other, so a date text equal to the one before is not read again.
    const std::optional<std::string_view> pattern = dates.bestFormat(samples);
    qsizetype kept = 0;
    QStringView previousText;
    std::optional<Instant> previousDate;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView dateText = lineDates[static_cast<std::size_t>(i)];
        if (i == 0 || dateText != previousText) {
            previousText = dateText;
            previousDate = dates.parse(dateText, pattern);
        }
        if (!previousDate) {
            continue;
        }
        lines[i].date = *previousDate;
        if (kept != i) {
            lines[kept] = std::move(lines[i]);
        }
        ++kept;
    }
    lines.resize(kept);
    return lines;
}

} // namespace tobaru
