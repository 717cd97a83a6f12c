#pragma once

#include <QString>
#include <QUuid>

#include <memory>

namespace tobaru
{

// What reading the other program's data file produced; defined by the import code.
struct QuickenImport;

// The payload of the other program's review sheet. Two sessions are the same sheet exactly
// when their ids match, whatever they carry.
struct QuickenImportSession {
    QUuid id = QUuid::createUuid();
    QString fileName;
    // Shared, never changed after reading: copying a sheet request copies no ledger data.
    std::shared_ptr<const QuickenImport> result;

    friend bool operator==(const QuickenImportSession& a, const QuickenImportSession& b) { return a.id == b.id; }
};

inline size_t qHash(const QuickenImportSession& session, size_t seed = 0)
{
    return qHash(session.id, seed);
}

} // namespace tobaru
