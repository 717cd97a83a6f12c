#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace tobaru
{

class LibraryIndex;

// The entries of the register's row menu for the rows it is opened on: one row gets edit,
// duplicate, "Go to" the other account of a transfer, then marking, categorising and delete;
// several rows only the last three. Built afresh from the index each time the menu opens.
struct RegisterMenuEntry {
    enum class Kind { edit, duplicate, goTo, divider, markAs, setCategory, remove };

    Kind kind = Kind::divider;
    QString title;
    // goTo: the account to show.
    std::optional<QUuid> accountID;

    friend bool operator==(const RegisterMenuEntry&, const RegisterMenuEntry&) = default;

    static QList<RegisterMenuEntry> entries(const LibraryIndex& index, const QSet<QUuid>& transactionIDs);
};

} // namespace tobaru
