#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace tobaru
{

// Comma-separated text split into rows of fields, in one pass. Quoting may start anywhere in a
// field; a doubled quote inside quotes is one quote; line breaks inside quotes stay in the
// field. Blank lines are dropped and every field is trimmed of spaces and tabs. The fields are
// kept in one buffer, so a large file costs a few allocations rather than one per field.
class CsvTable
{
public:
    explicit CsvTable(QStringView text);

    qsizetype rowCount() const { return static_cast<qsizetype>(m_rowStarts.size()) - 1; }
    qsizetype fieldCount(qsizetype row) const
    {
        return static_cast<qsizetype>(
            m_rowStarts[static_cast<std::size_t>(row) + 1] - m_rowStarts[static_cast<std::size_t>(row)]);
    }
    // The empty text for a column beyond the row's end.
    QStringView field(qsizetype row, qsizetype column) const;

    QList<QStringList> rows() const;

private:
    struct Span {
        std::uint32_t start;
        std::uint32_t length;
    };

    QString m_chars;
    std::vector<Span> m_fields;
    // Index of each row's first field, and one past the last row.
    std::vector<std::uint32_t> m_rowStarts;
};

} // namespace tobaru
