#pragma once

#include "io/DateParser.h"
#include "io/ImportError.h"
#include "io/StatementImporter.h"

#include <QStringList>

#include <optional>
#include <ostream>

// Readable failures: gtest would print a QString as its UTF-16 units.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace tobaru
{

// The zone and "today" every statement test reads dates in.
inline const Calendar& statementCalendar()
{
    static const Calendar calendar(QByteArrayLiteral("America/Toronto"));
    return calendar;
}

inline DateParser statementDates()
{
    return DateParser(statementCalendar(), *statementCalendar().date(2026, 12, 13, 15, 0));
}

// A line as the fixture manifests write it: date, amount, payee, memo, cheque number, category
// and import id, tab-separated, with "(none)" for an absent field and "\n" for a line break.
inline QString manifestLine(const ImportedTransaction& line)
{
    const DateComponents day = statementCalendar().components(line.date);
    const auto escaped = [](QString text) { return text.replace(u'\n', QStringLiteral("\\n")); };
    const auto optional
        = [&](const std::optional<QString>& text) { return text ? escaped(*text) : QStringLiteral("(none)"); };
    return QStringList {QString::asprintf("%04d-%02d-%02d", day.year, day.month, day.day),
        QString::fromStdString(line.amount.toString()), escaped(line.payee), escaped(line.memo),
        escaped(line.checkNumber), optional(line.categoryName), optional(line.importID)}
        .join(u'\t');
}

// Manifest lines with each amount in its shortest form ("-45.00" is "-45"), as the parse
// writes it; the amounts are compared by value.
inline QStringList normalizedManifest(QStringList lines)
{
    for (QString& line : lines) {
        QStringList fields = line.split(u'\t');
        if (fields.size() > 1) {
            if (const std::optional<Decimal> amount = Decimal::parse(QStringView(fields[1]))) {
                fields[1] = amount->toQString();
            }
            line = fields.join(u'\t');
        }
    }
    return lines;
}

// The manifest lines of a file's parse, or "error: " and the message.
inline QStringList parseToManifest(const QByteArray& data, ImportFormat format)
{
    QStringList result;
    try {
        for (const ImportedTransaction& line : StatementImporter::parse(data, format, statementDates())) {
            result.append(manifestLine(line));
        }
    } catch (const ImportError& error) {
        result.append(QStringLiteral("error: ") + error.message());
    }
    return result;
}

} // namespace tobaru
