#pragma once

#include "io/QuickenImport.h"
#include "io/SQLiteReader.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace tobaru
{

// Reads the other program's store (a Core Data database: tables "Z" plus the entity name, rows
// keyed by Z_PK, entities listed in Z_PRIMARYKEY) into a QuickenImport. Optional tables and
// columns are looked up before use, since they differ between versions of the program; a
// missing one reads as NULL.
class QuickenStoreReader
{
public:
    // Reads the entity list; throws QuickenImportError::unreadable when it cannot.
    explicit QuickenStoreReader(SQLiteReader& db);

    // The whole reading. Throws QuickenImportError: unsupportedVersion for a store without the
    // expected layout, unreadable for a statement that fails.
    QuickenImport read();

    // A date column (seconds since 2001-01-01 00:00:00 UTC) as an instant; absent for NULL and
    // for values that are not finite or fall outside the years 1900 to 2200.
    static std::optional<Instant> storeDate(const SQLiteReader::Row& row, int column);

    // The column's name (with the alias) when the table has it, else "NULL".
    QString column(const QString& table, const QString& name, const QString& alias = QString());
    // The entity and every entity below it, leaving out `excluding` and everything below that.
    QList<std::int64_t> family(const QString& entity, const QString& excluding = QString()) const;
    static QString inList(const QList<std::int64_t>& entities);

private:
    QString dateExpression();
    QString accountExpression();

    SQLiteReader& m_db;
    QHash<QString, std::int64_t> m_entityIDs;
    QHash<std::int64_t, std::int64_t> m_superOf;
};

} // namespace tobaru
