#pragma once

#include "model/ImportedTransaction.h"

#include <QList>
#include <QString>
#include <QUuid>

namespace tobaru
{

// One parsed statement file on its way to the import review.
struct ImportSession {
    QUuid id = QUuid::createUuid();
    // The last path component of the chosen file.
    QString fileName;
    QList<ImportedTransaction> items;
    // The account the lines are to be imported into.
    QUuid accountID;
    // Lines of the file left out for an amount too large to store.
    int skippedLines = 0;
    // Texts of the lines cut to their first 4,096 characters.
    int shortenedTexts = 0;

    friend bool operator==(const ImportSession&, const ImportSession&) = default;
};

size_t qHash(const ImportSession& session, size_t seed = 0);

} // namespace tobaru
