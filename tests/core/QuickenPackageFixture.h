#pragma once

#include "io/QuickenDataImporter.h"
#include "io/QuickenImportError.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>

namespace tobaru::testing
{

// The text of a fixture file under tests/fixtures/quicken.
inline QByteArray quickenFixture(const char* name)
{
    QFile file(QStringLiteral(TOBARU_FIXTURES_DIR "/quicken/") + QLatin1StringView(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// A store date (seconds since 2001-01-01 UTC) of noon UTC on an ISO day, for SQL text.
inline QString storeDay(const char* isoDay, int extraSeconds = 0)
{
    const QDateTime noon(QDate::fromString(QLatin1StringView(isoDay), Qt::ISODate), QTime(12, 0), Qt::UTC);
    return QString::number(noon.toSecsSinceEpoch() - 978'307'200 + extraSeconds);
}

inline Instant instantOfDay(const char* isoDay, int extraSeconds = 0)
{
    return Instant::fromSeconds(storeDay(isoDay, extraSeconds).toLongLong() + 978'307'200);
}

// Runs SQL text on a database file, creating it.
inline void runSql(const QString& path, const QByteArray& sql, bool walWithoutCheckpoint = false)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    // Fixtures live for one test: no waiting for the disk.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA synchronous = OFF;", nullptr, nullptr, nullptr), SQLITE_OK);
    if (walWithoutCheckpoint) {
        ASSERT_EQ(
            sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;", nullptr, nullptr, nullptr),
            SQLITE_OK);
        // What is written now stays in the log when the connection closes.
        int off = 0;
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, &off);
    }
    char* error = nullptr;
    const int result = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error);
    EXPECT_EQ(result, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// A synthetic package in a temporary folder, with a temporary root of its own for the
// importer's private folder, so tests can check that nothing is left behind.
class QuickenPackage
{
public:
    explicit QuickenPackage(const QString& name = QStringLiteral("Finances.quickendata"))
        : m_path(m_dir.filePath(name))
    {
        QDir().mkpath(m_path);
        QDir().mkpath(temporaryRoot());
    }

    const QString& path() const { return m_path; }
    QString temporaryRoot() const { return m_dir.filePath(QStringLiteral("tmp")); }
    QString outside(const QString& name) const { return m_dir.filePath(name); }

    // A store from the full schema (or `schema`) and `rows`, at `relative` inside the package.
    // `walRows` are written last and left in the store's "-wal" file only.
    QString addStore(const QString& relative, const QByteArray& rows, const QByteArray& walRows = {},
        const char* schema = "store.sql")
    {
        const QString file = m_path + u'/' + relative;
        QDir().mkpath(QFileInfo(file).absolutePath());
        runSql(file, quickenFixture(schema) + rows);
        if (!walRows.isEmpty()) {
            runSql(file, walRows, true);
        }
        return file;
    }

    void addFile(const QString& relative, const QByteArray& bytes) const
    {
        const QString file = m_path + u'/' + relative;
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    // Every path inside the package with its size and modification time, to show that reading
    // changed nothing.
    QStringList snapshot() const
    {
        QStringList items;
        QDirIterator it(m_path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            items << info.filePath() + u' ' + QString::number(info.size()) + u' '
                    + QString::number(info.lastModified().toMSecsSinceEpoch());
        }
        items.sort();
        return items;
    }

    QStringList leftInTemporaryRoot() const
    {
        return QDir(temporaryRoot()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QuickenImport read() const { return QuickenDataImporter::read(m_path, temporaryRoot()); }

    std::optional<QuickenImportError> failure() const
    {
        try {
            read();
        } catch (const QuickenImportError& error) {
            return error;
        }
        return std::nullopt;
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// One account and one transaction in it: the least a package needs to be read.
inline QByteArray oneAccount(const char* name = "Everyday")
{
    return QByteArray("INSERT INTO ZACCOUNT (Z_PK, Z_ENT, ZNAME) VALUES (1, 1, '") + name
        + "');\nINSERT INTO ZTRANSACTION (Z_PK, Z_ENT, ZACCOUNT, ZENTEREDDATE, ZAMOUNT) VALUES (1, 3, 1, "
        + storeDay("2024-03-01").toUtf8() + ", '-12.50');\n";
}

} // namespace tobaru::testing
