#pragma once

#include "frame/ImportSession.h"
#include "model/Library.h"
#include "money/Calendar.h"

#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace tobaru
{

class LibraryStore;

// The rules of the statement review: the chosen account, which lines are already in it, which
// the user ticked, the counts and the import itself. The duplicate marks are worked out once per
// account (and again only when the library changes), never per redraw.
class ImportReview
{
public:
    // Every line starts ticked, duplicates included: a duplicate shows unticked and is never
    // counted, but becomes tickable again in an account that lacks it.
    ImportReview(ImportSession session, const Library& library, const Calendar& calendar);

    qsizetype lineCount() const { return m_session.items.size(); }
    const ImportedTransaction& line(qsizetype row) const { return m_session.items[row]; }

    const std::optional<QUuid>& accountID() const { return m_accountID; }
    // Marks the lines against the account's entries in the library.
    void setAccount(std::optional<QUuid> accountID, const Library& library, const Calendar& calendar);
    // Marks them again against a changed library (the account may have gone), and works out
    // their categories again.
    void refresh(const Library& library, const Calendar& calendar);

    bool isDuplicate(qsizetype row) const { return m_duplicate[static_cast<std::size_t>(row)]; }
    // The category the import gives the line, by the merge's own rule; none when it gets none.
    const std::optional<QUuid>& categoryID(qsizetype row) const { return m_category[static_cast<std::size_t>(row)]; }
    // Shown ticked: chosen by the user and not a duplicate.
    bool isTicked(qsizetype row) const { return !isDuplicate(row) && m_included.contains(line(row).id); }
    void setIncluded(qsizetype row, bool included);

    // Kept as ticks change: the sheet asks on every tick, and a statement may hold 300,000 lines.
    int importableCount() const { return m_importableCount; }
    // An account that exists is chosen and something would be added.
    bool canImport() const { return m_accountExists && importableCount() > 0; }

    QString title() const;
    // "42 transactions found · 3 already in this account".
    QString subtitle() const;
    // "Import 39".
    QString primaryTitle() const;
    // The primary button's title with `count` lines ticked.
    static QString primaryTitle(qsizetype count);

    // The ticked lines in file order (duplicates among them are skipped by the merge itself).
    QList<ImportedTransaction> chosenLines() const;
    // Adds the chosen lines to the account as one undo step, "Import Transactions". Does nothing
    // when no account is chosen or the account has gone since. Returns how many were added.
    int importInto(LibraryStore& store, Instant now, const Calendar& calendar) const;

private:
    void markDuplicates(const Library& library, const Calendar& calendar);
    void countImportable();

    ImportSession m_session;
    std::optional<QUuid> m_accountID;
    bool m_accountExists = false;
    QSet<QUuid> m_included;
    std::vector<bool> m_duplicate;
    std::vector<std::optional<QUuid>> m_category;
    int m_duplicateCount = 0;
    int m_importableCount = 0;
};

} // namespace tobaru
