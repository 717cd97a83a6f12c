/*
 * Parses all the text once, in the constructor. It copies each field's unquoted characters into
 * the single buffer m_chars and records a trimmed start and length for the field in m_fields. At
 * the end of each row it appends the current field count to m_rowStarts. Row r's fields are then
 * m_fields[m_rowStarts[r]] up to m_rowStarts[r + 1], which field() slices and rows() copies.
 */
#include "CsvTable.h"

#include "money/Text.h"

namespace tobaru
{

CsvTable::CsvTable(QStringView text)
{
    m_chars.reserve(text.size());
    // The leading 0 lets every row read its range from two neighbouring entries. For "a, b\n\nc",
    // m_chars becomes "a bc", the spans are {0,1} {2,1} {3,1} and m_rowStarts is {0, 2, 3}, giving
    // two rows with the blank line dropped.
    m_rowStarts.push_back(0);
    // The field being read starts at fieldStart in m_chars; rowFields counts the finished
    // fields of the row being read.
    qsizetype fieldStart = 0;
    std::uint32_t rowFields = 0;
    bool inQuotes = false;

    // Trimming works on m_chars rather than the source text, so spaces just inside quotes at a
    // field's edge are trimmed too.
    const auto endField = [&] {
        qsizetype begin = fieldStart;
        qsizetype end = m_chars.size();
        while (begin < end && Text::isTrimmedSpace(m_chars[begin].unicode())) {
            ++begin;
        }
        while (end > begin && Text::isTrimmedSpace(m_chars[end - 1].unicode())) {
            --end;
        }
        m_fields.push_back({static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end - begin)});
        fieldStart = m_chars.size();
        ++rowFields;
    };
    // For a blank line, endField has just pushed one empty span; popping it leaves m_fields as
    // before, and no row start is added.
    const auto endRow = [&](bool blank) {
        if (blank) {
            m_fields.pop_back();
        } else {
            m_rowStarts.push_back(static_cast<std::uint32_t>(m_fields.size()));
        }
        rowFields = 0;
    };

    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c != u'"') {
                m_chars.append(c);
                continue;
            }
            if (i + 1 < size && text[i + 1] == u'"') {
                m_chars.append(c);
                ++i;
                continue;
            }
            // A closing quote; what follows is read as unquoted text.
            inQuotes = false;
            continue;
        }
        switch (c.unicode()) {
        case u'"':
            inQuotes = true;
            break;
        case u',':
            endField();
            break;
        case u'\r':
        case u'\n': {
            if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n') {
                ++i;
            }
            // A blank line is a row of one field that holds nothing, not even spaces (trimming
            // comes after this test).
            const bool blank = rowFields == 0 && m_chars.size() == fieldStart;
            endField();
            endRow(blank);
            break;
        }
        default:
            m_chars.append(c);
            break;
        }
    }
    // Text without a final line break still closes its last row. A trailing comma leaves rowFields
    // above zero, so the row ends with an empty last field.
    if (m_chars.size() > fieldStart || rowFields > 0) {
        endField();
        endRow(false);
    }
}

QStringView CsvTable::field(qsizetype row, qsizetype column) const
{
    // Only the column is checked; row must lie in [0, rowCount()).
    if (column < 0 || column >= fieldCount(row)) {
        return {};
    }
    const Span span = m_fields[m_rowStarts[static_cast<std::size_t>(row)] + static_cast<std::size_t>(column)];
    return QStringView(m_chars).sliced(span.start, span.length);
}

QList<QStringList> CsvTable::rows() const
{
    QList<QStringList> result;
    result.reserve(rowCount());
    for (qsizetype row = 0; row < rowCount(); ++row) {
        QStringList fields;
        fields.reserve(fieldCount(row));
        for (qsizetype column = 0; column < fieldCount(row); ++column) {
            fields.append(field(row, column).toString());
        }
        result.append(std::move(fields));
    }
    return result;
}

} // namespace tobaru
