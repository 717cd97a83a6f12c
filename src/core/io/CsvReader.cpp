#include "CsvReader.h"

#include "io/StatementText.h"

namespace tobaru
{

namespace
{

// The field being read: a run of the text while its characters follow one another there, and
// a copy from the first character that does not.
struct FieldBuilder {
    qsizetype start = 0;
    qsizetype length = 0;
    bool isCopy = false;

    void add(const char16_t* text, qsizetype at, QString& copies)
    {
        if (isCopy) {
            copies.append(QChar(text[at]));
        } else if (length == 0) {
            start = at;
        } else if (start + length != at) {
            const qsizetype copyStart = copies.size();
            copies.append(QStringView(text + start, length));
            copies.append(QChar(text[at]));
            start = copyStart;
            isCopy = true;
        }
        ++length;
    }
};

} // namespace

bool CsvReader::next(std::vector<QStringView>& fields)
{
    const char16_t* const in = m_text.utf16();
    const qsizetype size = m_text.size();
    std::vector<FieldSpan>& spans = m_spans;
    while (m_position < size) {
        // Keeps its buffer for the next row.
        m_copies.truncate(0);
        spans.clear();
        FieldBuilder field;
        bool inQuotes = false;
        bool rowEnded = false;
        const auto endField = [&] {
            spans.push_back({field.start, field.length, field.isCopy});
            field = FieldBuilder {};
        };
        qsizetype i = m_position;
        for (; i < size && !rowEnded; ++i) {
            const char16_t c = in[i];
            if (inQuotes) {
                if (c != u'"') {
                    field.add(in, i, m_copies);
                } else if (i + 1 < size && in[i + 1] == u'"') {
                    field.add(in, i, m_copies);
                    ++i;
                } else {
                    // A closing quote; what follows is read as unquoted text.
                    inQuotes = false;
                }
                continue;
            }
            switch (c) {
            case u'"':
                inQuotes = true;
                break;
            case u',':
                endField();
                break;
            case u'\r':
            case u'\n':
                if (c == u'\r' && i + 1 < size && in[i + 1] == u'\n') {
                    ++i;
                }
                rowEnded = true;
                break;
            default:
                field.add(in, i, m_copies);
                break;
            }
        }
        m_position = i;
        // A blank line is a row of one field that holds nothing, not even spaces (trimming
        // comes after this test); it is skipped. So is a final line break's empty remainder.
        if (spans.empty() && field.length == 0) {
            continue;
        }
        endField();
        fields.clear();
        for (const FieldSpan& span : spans) {
            const QStringView chars = span.isCopy ? QStringView(m_copies) : m_text;
            fields.push_back(StatementText::trimmed(chars.sliced(span.start, span.length)));
        }
        return true;
    }
    return false;
}

} // namespace tobaru
