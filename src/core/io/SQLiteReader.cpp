/*
 * Wraps a SQLite connection for reading another program's store. The constructor opens the file
 * read-only and immutable (or read-write on request), then locks down the connection before any
 * statement runs; if that fails it closes the handle and rethrows. Row reads the current row of
 * one stepped statement through typed, NULL-aware getters. query steps every row into a callback
 * and throws on failure. tableExists and columns look names up in the schema, and columns caches
 * each table's set for the reader's life.
 */
#include "SQLiteReader.h"

#include "io/ImportedText.h"
#include "io/QuickenImportError.h"

#include <QByteArray>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace tobaru
{

namespace
{

// Finalizes a prepared statement on every way out.
class Statement
{
public:
    Statement() = default;
    // sqlite3_finalize on a null statement does nothing, so a Statement whose prepare failed is
    // fine to destroy.
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt** slot() { return &m_statement; }
    sqlite3_stmt* get() const { return m_statement; }

private:
    sqlite3_stmt* m_statement = nullptr;
};

// "file:" with every byte outside the unreserved set and "/" escaped, so a path holding "?",
// "#" or "%" stays a path.
QByteArray immutableUri(const QString& path)
{
    // immutable=1 tells SQLite the file cannot change, so it takes no locks. For example, "/a/b c"
    // becomes "file:/a/b%20c?immutable=1".
    return QByteArrayLiteral("file:") + QUrl::toPercentEncoding(path, "/") + QByteArrayLiteral("?immutable=1");
}

// One integer setting of the connection; true when it now holds `wanted`.
bool configure(sqlite3* db, int option, int wanted)
{
    // sqlite3_db_config writes the resulting value into now, so this checks that the setting
    // actually took, not only that the call succeeded.
    int now = -1;
    return sqlite3_db_config(db, option, wanted, &now) == SQLITE_OK && now == wanted;
}

// The single integer a PRAGMA reports after it is set, or -1.
std::int64_t pragmaValue(sqlite3* db, const char* statement)
{
    // Gives -1 when prepare fails or no row comes back; with several rows, the last one wins.
    Statement query;
    if (sqlite3_prepare_v2(db, statement, -1, query.slot(), nullptr) != SQLITE_OK || !query.get()) {
        return -1;
    }
    std::int64_t value = -1;
    while (sqlite3_step(query.get()) == SQLITE_ROW) {
        value = sqlite3_column_int64(query.get(), 0);
    }
    return value;
}

} // namespace

bool SQLiteReader::Row::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

std::int64_t SQLiteReader::Row::int64(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

std::optional<std::int64_t> SQLiteReader::Row::optionalInt64(int column) const
{
    if (isNull(column)) {
        return std::nullopt;
    }
    return int64(column);
}

double SQLiteReader::Row::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

std::optional<QString> SQLiteReader::Row::text(int column) const
{
    // A NULL column gives a null pointer and reads as absent; SQLite converts other column types
    // to text.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    if (!bytes) {
        return std::nullopt;
    }
    return QString::fromUtf8(bytes, sqlite3_column_bytes(m_statement, column));
}

std::optional<double> SQLiteReader::Row::number(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_statement, column);
    case SQLITE_TEXT: {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        const int size = sqlite3_column_bytes(m_statement, column);
        double value = 0;
        // Text counts only when from_chars consumes all of it: "12.5" gives 12.5, while "12.5 " or
        // "" gives nothing. Blobs and NULL give nothing.
        const auto [end, error] = std::from_chars(bytes, bytes + size, value);
        if (size == 0 || error != std::errc() || end != bytes + size) {
            return std::nullopt;
        }
        return value;
    }
    default:
        return std::nullopt;
    }
}

std::optional<QString> SQLiteReader::Row::text(int column, qsizetype maxLength, bool& shortened) const
{
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    if (!bytes) {
        return std::nullopt;
    }
    // A UTF-16 unit takes at most three UTF-8 bytes, so this many bytes give at least maxLength
    // whole units before any sequence the cut splits.
    const qsizetype size = sqlite3_column_bytes(m_statement, column);
    // Example: maxLength 10 decodes at most 33 bytes, whatever the column's length.
    QString text = QString::fromUtf8(bytes, std::min(size, 3 * maxLength + 3));
    // shortened reports whether cut removed anything.
    shortened = ImportedText::cut(text, maxLength);
    return text;
}

std::optional<Decimal> SQLiteReader::Row::decimal(int column) const
{
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    if (!bytes) {
        return std::nullopt;
    }
    try {
        return Decimal::parse(
            std::string_view(bytes, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column))));
    } catch (const DecimalError&) {
        // An exponent beyond any amount.
        return std::nullopt;
    }
}

SQLiteReader::SQLiteReader(const QString& path, Access access)
{
    // Immutable access goes through a URI so the flag can be passed. The read-write path opens the
    // plain file and, lacking SQLITE_OPEN_CREATE, never creates one.
    int result = SQLITE_ERROR;
    if (access == Access::immutable) {
        result = sqlite3_open_v2(immutableUri(path).constData(), &m_handle,
            SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr);
    } else {
        result = sqlite3_open_v2(
            path.toUtf8().constData(), &m_handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    }
    if (result != SQLITE_OK) {
        // The message is read before closing, since close frees the handle that holds it.
        const QString message = errorMessage("open failed");
        sqlite3_close(m_handle);
        m_handle = nullptr;
        throw QuickenImportError::unreadable(message);
    }
    try {
        // A throwing constructor runs no destructor, so the handle must be closed here.
        applySafetySettings();
    } catch (...) {
        sqlite3_close(m_handle);
        m_handle = nullptr;
        throw;
    }
}

SQLiteReader::~SQLiteReader()
{
    sqlite3_close(m_handle);
}

void SQLiteReader::applySafetySettings()
{
    sqlite3_extended_result_codes(m_handle, 1);
    // Before any statement reads the schema, so nothing in it runs as trusted.
    const bool configured = configure(m_handle, SQLITE_DBCONFIG_DEFENSIVE, 1)
        && configure(m_handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0)
        && configure(m_handle, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0) && configure(m_handle, SQLITE_DBCONFIG_ENABLE_VIEW, 0)
        && configure(m_handle, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0);
    const bool pragmas = configured
        && sqlite3_exec(m_handle, "PRAGMA query_only = ON; PRAGMA trusted_schema = OFF;", nullptr, nullptr, nullptr)
            == SQLITE_OK
        && pragmaValue(m_handle, "PRAGMA query_only") == 1 && pragmaValue(m_handle, "PRAGMA trusted_schema") == 0
        && pragmaValue(m_handle, "PRAGMA mmap_size = 0") == 0
        && pragmaValue(m_handle, "PRAGMA cell_size_check = ON") == -1
        && pragmaValue(m_handle, "PRAGMA cell_size_check") == 1;
    if (!pragmas) {
        throw QuickenImportError::unreadable(QStringLiteral("its safety settings couldn’t be applied"));
    }
}

QString SQLiteReader::errorMessage(const char* fallback) const
{
    if (!m_handle) {
        return QString::fromUtf8(fallback);
    }
    return QString::fromUtf8(sqlite3_errmsg(m_handle));
}

bool SQLiteReader::tableExists(const QString& name) const
{
    Statement query;
    // The name is bound as a parameter. A missing handle or a failed prepare reads as no table.
    if (!m_handle
        || sqlite3_prepare_v2(
               m_handle, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", -1, query.slot(), nullptr)
            != SQLITE_OK
        || !query.get()) {
        return false;
    }
    const QByteArray bytes = name.toUtf8();
    sqlite3_bind_text(query.get(), 1, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    return sqlite3_step(query.get()) == SQLITE_ROW;
}

void SQLiteReader::query(const QString& statement, const std::function<void(const Row&)>& body) const
{
    // The temporary UTF-8 array lives until the end of the full expression, which covers the whole
    // query.
    query(statement.toUtf8().constData(), body);
}

void SQLiteReader::query(const char* statement, const std::function<void(const Row&)>& body) const
{
    Statement prepared;
    if (!m_handle || sqlite3_prepare_v2(m_handle, statement, -1, prepared.slot(), nullptr) != SQLITE_OK
        || !prepared.get()) {
        throw QuickenImportError::unreadable(errorMessage("query failed"));
    }
    int step = SQLITE_ROW;
    // Stepping stops at the first result that is not a row. Only SQLITE_DONE counts as success, so
    // an error partway through throws after earlier rows have already reached body.
    while ((step = sqlite3_step(prepared.get())) == SQLITE_ROW) {
        // Row borrows the statement and is valid only inside body.
        body(Row(prepared.get()));
    }
    if (step != SQLITE_DONE) {
        throw QuickenImportError::unreadable(errorMessage("query failed"));
    }
}

const QSet<QString>& SQLiteReader::columns(const QString& table)
{
    // Each table is queried once; later calls return the cached set.
    if (const auto cached = m_columnCache.constFind(table); cached != m_columnCache.constEnd()) {
        return *cached;
    }
    QSet<QString> names;
    Statement query;
    // A failed lookup caches an empty set, so that table shows no columns for the rest of the
    // reader's life.
    if (m_handle
        && sqlite3_prepare_v2(m_handle, "SELECT name FROM pragma_table_info(?)", -1, query.slot(), nullptr) == SQLITE_OK
        && query.get()) {
        const QByteArray bytes = table.toUtf8();
        sqlite3_bind_text(query.get(), 1, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(query.get()) == SQLITE_ROW) {
            if (const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(query.get(), 0))) {
                names.insert(QString::fromUtf8(name, sqlite3_column_bytes(query.get(), 0)));
            }
        }
    }
    return *m_columnCache.insert(table, names);
}

} // namespace tobaru
