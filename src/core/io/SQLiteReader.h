#pragma once

#include "money/Decimal.h"
#include "money/Instant.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace tobaru
{

// Read access to one SQLite database that came from outside, on a connection of its own.
//
// The file is untrusted: every connection runs in defensive mode with an untrusted schema,
// without triggers, views, extension loading or memory-mapped I/O, with cell size checks and
// as query-only, and the reader refuses the file when any of these cannot be set. No text from
// the file is ever placed into a statement: statement texts are the caller's fixed ones, and
// names that vary are bound as parameters.
//
// One reader belongs to one thread: the connection is opened without SQLite's own mutex.
class SQLiteReader
{
public:
    enum class Access {
        // SQLite's immutable read-only form: nothing is ever created or written beside the file
        // (no "-wal" or "-shm"), and a write-ahead log beside it is not read.
        immutable,
        // Read and write without creating the file, so SQLite can bring a copied write-ahead log
        // into a private copy; the connection is still query-only.
        privateCopy,
    };

    // The current row of a statement being stepped; valid only during the row body's call.
    // Columns are 0-based.
    class Row
    {
    public:
        bool isNull(int column) const;
        std::int64_t int64(int column) const;
        // Absent for NULL.
        std::optional<std::int64_t> optionalInt64(int column) const;
        double real(int column) const;
        // The column as a number: an integer or real value, or text that is wholly a number
        // ("7.3e8"); absent for NULL, a blob and any other text, which SQLite itself would read
        // as 0.
        std::optional<double> number(int column) const;
        // UTF-8 text; absent for NULL.
        std::optional<QString> text(int column) const;
        // The same, cut to its first `maxLength` UTF-16 units (never inside a surrogate pair), with
        // `shortened` set when it was longer. Only about as many bytes as are kept are decoded, so
        // a huge text costs no more than a short one.
        std::optional<QString> text(int column, qsizetype maxLength, bool& shortened) const;
        // The column's text read as an exact decimal ("12.5", "1e-3"); absent for NULL and for
        // text that is not a finite number.
        std::optional<Decimal> decimal(int column) const;

    private:
        friend class SQLiteReader;
        explicit Row(sqlite3_stmt* statement)
            : m_statement(statement)
        {
        }
        sqlite3_stmt* m_statement;
    };

    // Opens the file or throws QuickenImportError::unreadable with SQLite's message.
    SQLiteReader(const QString& path, Access access);
    ~SQLiteReader();
    SQLiteReader(const SQLiteReader&) = delete;
    SQLiteReader& operator=(const SQLiteReader&) = delete;

    sqlite3* handle() const { return m_handle; }

    // Whether the database has a table (not a view or an index) of that name.
    bool tableExists(const QString& name) const;
    // Calls `body` once per result row, in SQLite's order. A statement that fails to prepare or
    // to step throws QuickenImportError::unreadable with SQLite's message; an exception from
    // the body ends the statement and propagates.
    void query(const char* statement, const std::function<void(const Row&)>& body) const;
    void query(const QString& statement, const std::function<void(const Row&)>& body) const;
    // The table's column names, looked up once per table; empty for a table that does not exist
    // or that could not be read.
    const QSet<QString>& columns(const QString& table);

    // SQLite's message for the connection, or `fallback` without a connection.
    QString errorMessage(const char* fallback) const;

private:
    void applySafetySettings();

    sqlite3* m_handle = nullptr;
    QHash<QString, QSet<QString>> m_columnCache;
};

} // namespace tobaru
