/*
 * Holds the state of one statement review and keeps its counts in step. The constructor records
 * every line's id as chosen, then refresh works out each line's category and calls markDuplicates,
 * which compares the lines with the chosen account's transactions and ends by recounting the
 * ticked lines; setAccount reruns only the duplicate step. setIncluded adjusts the ticked count by
 * one row's change instead of recounting. importInto copies the chosen lines and hands them to the
 * store inside one named mutation.
 */
#include "ImportReview.h"

#include "io/ImportedText.h"
#include "kit/Formatting.h"
#include "ops/ImportCategories.h"
#include "ops/LibraryOperations.h"
#include "ops/StatementDuplicates.h"
#include "store/LibraryStore.h"

#include <functional>

namespace tobaru
{

namespace
{

bool hasAccount(const Library& library, const QUuid& accountID)
{
    for (const Account& account : library.accounts) {
        if (account.id == accountID) {
            return true;
        }
    }
    return false;
}

// A count as the locale writes it, grouped ("283,529").
QString counted(qsizetype n)
{
    return Formatting().number(Decimal(static_cast<long long>(n)), 0, 0);
}

} // namespace

// The mark and category vectors are sized to the line count here; nothing in this class changes
// the items later, so every row index stays valid.
ImportReview::ImportReview(ImportSession session, const Library& library, const Calendar& calendar)
    : m_session(std::move(session))
    , m_duplicate(static_cast<std::size_t>(m_session.items.size()), false)
    , m_category(static_cast<std::size_t>(m_session.items.size()))
{
    // Choices are kept by line id, not by row, so lines sharing an id would share one tick.
    for (const ImportedTransaction& line : m_session.items) {
        m_included.insert(line.id);
    }
    // A null session account means no account, so canImport stays false until one is picked.
    m_accountID = m_session.accountID.isNull() ? std::nullopt : std::optional(m_session.accountID);
    refresh(library, calendar);
}

void ImportReview::setAccount(std::optional<QUuid> accountID, const Library& library, const Calendar& calendar)
{
    m_accountID = std::move(accountID);
    markDuplicates(library, calendar);
}

void ImportReview::refresh(const Library& library, const Calendar& calendar)
{
    // The account plays no part: the categories change with the library only.
    ImportCategories categories(library, m_session.items);
    for (qsizetype row = 0; row < lineCount(); ++row) {
        m_category[static_cast<std::size_t>(row)] = categories.categoryOf(line(row));
    }
    markDuplicates(library, calendar);
}

void ImportReview::markDuplicates(const Library& library, const Calendar& calendar)
{
    // An account id missing from the library counts as no account: no line is marked and canImport
    // is false.
    m_accountExists = m_accountID && hasAccount(library, *m_accountID);
    // Marks are cleared before every pass, so a line marked against the previous account becomes
    // tickable again in one that lacks it.
    std::fill(m_duplicate.begin(), m_duplicate.end(), false);
    m_duplicateCount = 0;
    if (!m_accountExists) {
        countImportable();
        return;
    }
    // The entries refer into library.transactions, so the library must stay unchanged while
    // `existing` is built and queried within this call.
    std::vector<std::reference_wrapper<const Transaction>> entries;
    for (const Transaction& t : library.transactions) {
        if (t.accountID == *m_accountID) {
            entries.emplace_back(t);
        }
    }
    const StatementDuplicates existing(entries, calendar);
    // Example: 42 lines with 3 found in the account gives m_duplicateCount 3; countImportable then
    // counts the 39 ticked non-duplicates.
    for (qsizetype row = 0; row < lineCount(); ++row) {
        if (existing.contains(line(row))) {
            m_duplicate[static_cast<std::size_t>(row)] = true;
            ++m_duplicateCount;
        }
    }
    countImportable();
}

void ImportReview::countImportable()
{
    m_importableCount = 0;
    for (qsizetype row = 0; row < lineCount(); ++row) {
        m_importableCount += isTicked(row) ? 1 : 0;
    }
}

void ImportReview::setIncluded(qsizetype row, bool included)
{
    // Example: ticking an unticked ordinary row adds 1 − 0. For a duplicate row isTicked is false
    // before and after, so the count holds while the id is still recorded.
    const bool wasTicked = isTicked(row);
    if (included) {
        m_included.insert(line(row).id);
    } else {
        m_included.remove(line(row).id);
    }
    m_importableCount += (isTicked(row) ? 1 : 0) - (wasTicked ? 1 : 0);
}

QString ImportReview::title() const
{
    return QStringLiteral("Import ") + m_session.fileName;
}

QString ImportReview::subtitle() const
{
    const Formatting formatting;
    QString text = formatting.count(lineCount(), u"%1 transaction found", u"%1 transactions found")
        + QStringLiteral(" · %1 already in this account").arg(counted(m_duplicateCount));
    // The skipped and shortened parts appear only when their counts are above zero.
    if (const int n = m_session.skippedLines; n > 0) {
        text += formatting.count(n, u" · %1 skipped (amount too large)", u" · %1 skipped (amounts too large)");
    }
    if (const int n = m_session.shortenedTexts; n > 0) {
        // The .arg that follows fills %2 with the length texts were cut to.
        text += formatting.count(n, u" · %1 text shortened to %2 characters", u" · %1 texts shortened to %2 characters")
                    .arg(counted(ImportedText::longest));
    }
    return text;
}

QString ImportReview::primaryTitle() const
{
    return primaryTitle(importableCount());
}

QString ImportReview::primaryTitle(qsizetype count)
{
    return QStringLiteral("Import ") + counted(count);
}

// Only the user's choices decide here, so a duplicate left chosen is still returned.
QList<ImportedTransaction> ImportReview::chosenLines() const
{
    QList<ImportedTransaction> chosen;
    for (const ImportedTransaction& line : m_session.items) {
        if (m_included.contains(line.id)) {
            chosen.append(line);
        }
    }
    return chosen;
}

int ImportReview::importInto(LibraryStore& store, Instant now, const Calendar& calendar) const
{
    // With no account nothing is added and no undo step is made.
    if (!m_accountID) {
        return 0;
    }
    const QUuid accountID = *m_accountID;
    // Copied before the edit so the lambda works on its own values, not on this review's state.
    const QList<ImportedTransaction> lines = chosenLines();
    int added = 0;
    store.mutate(QStringLiteral("Import Transactions"), [&](Library& library) {
        // The account is looked up again inside the edit: lines never go to an account that is gone.
        if (hasAccount(library, accountID)) {
            added = LibraryOperations::importTransactions(library, lines, accountID, now, calendar);
        }
    });
    // Stays 0 when the account was removed before the edit.
    return added;
}

} // namespace tobaru
