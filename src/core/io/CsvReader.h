#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace tobaru
{

// Comma-separated text read row by row. Quoting may start anywhere in a field; a doubled quote
// inside quotes is one quote; line breaks inside quotes stay in the field. Blank lines are
// skipped and every field is trimmed of spaces and tabs.
//
// A field is a view of the text wherever its characters lie together in it (plain and fully
// quoted fields); only a field that unquoting changes inside is copied, into a buffer reused
// from row to row. Nothing is kept per row, so reading a 25 MB file twice costs less than
// holding its millions of fields. The text must outlive the reader.
class CsvReader
{
public:
    explicit CsvReader(QStringView text)
        : m_text(text)
    {
    }

    // The next row's fields, valid until the following call; false at the end of the text.
    bool next(std::vector<QStringView>& fields);

    // Where the next row starts, to come back to it with seek().
    qsizetype position() const { return m_position; }
    void seek(qsizetype position) { m_position = position; }

private:
    // Where a finished field lies; turned into views once the row is complete, since the copy
    // buffer may move while the row grows.
    struct FieldSpan {
        qsizetype start;
        qsizetype length;
        bool isCopy;
    };

    QStringView m_text;
    std::vector<FieldSpan> m_spans;
    qsizetype m_position = 0;
    QString m_copies;
};

} // namespace tobaru
