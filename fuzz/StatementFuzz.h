// Shared by the statement readers' fuzz targets: any bytes either give statement lines or
// ImportError, never a crash, a hang or another exception; every line the readers return is
// one the review and the merge can take.
#pragma once

#include "io/ImportError.h"
#include "io/StatementImporter.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace tobaru
{

inline int fuzzStatement(const std::uint8_t* data, std::size_t size, ImportFormat format)
{
    static const Calendar calendar(QByteArrayLiteral("America/Toronto"));
    static const DateParser dates(calendar, Instant::fromSeconds(1'765'000'000));
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        for (const ImportedTransaction& line : StatementImporter::parse(bytes, format, dates)) {
            // Dates stay within the four-digit years the library file writes.
            const int year = calendar.year(line.date);
            if (line.id.isNull() || year < 1 || year > 9999) {
                std::abort();
            }
            // Amounts must print and read back as the same value, as the library file will.
            const auto back = Decimal::parse(line.amount.toString());
            if (!back || *back != line.amount) {
                std::abort();
            }
        }
    } catch (const ImportError&) {
    }
    return 0;
}

} // namespace tobaru
