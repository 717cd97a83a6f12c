/*
 * Keeps one reconciliation's listing, ticks and running sums. relist rebuilds the rows from the
 * index and the statement date, and adds up the ticked amounts again. setTicked and markAll adjust
 * that sum in place. Ticks are a set of ids that outlives each listing, so a row hidden by an
 * earlier date and brought back keeps its tick.
 */
#include "Reconciliation.h"

#include "index/LibraryIndex.h"
#include "ops/LibraryOperations.h"

namespace tobaru
{

Reconciliation::Reconciliation(const QUuid& accountID, Instant now, const Calendar& calendar)
    : m_accountID(accountID)
    , m_calendar(calendar)
    , m_statementDate(now)
{
}

void Reconciliation::load(std::shared_ptr<const LibraryIndex> index)
{
    m_index = std::move(index);
    // Listed first, so the first load can tick the cleared rows it finds.
    relist();
    // Later loads only relist: the ticks and the ending balance the user set are kept.
    if (m_loaded) {
        return;
    }
    m_loaded = true;
    for (const Transaction* row : m_rows) {
        if (row->cleared == ClearedState::cleared) {
            m_ticked.insert(row->id);
            // The sum was zero after relist, because no ids were ticked yet, so each cleared row
            // adds once.
            m_tickedSum += row->amount;
        }
    }
    // An account with no cleared balance starts the statement at zero.
    m_statementBalance = m_index->clearedBalance(m_accountID).value_or(Decimal());
}

void Reconciliation::setIndex(std::shared_ptr<const LibraryIndex> index)
{
    m_index = std::move(index);
    relist();
}

QString Reconciliation::title() const
{
    QString title = QStringLiteral("Reconcile ");
    if (m_index) {
        if (const auto found = m_index->accounts().constFind(m_accountID); found != m_index->accounts().cend()) {
            title += found->name;
        }
    }
    return title;
}

void Reconciliation::setStatementDate(Instant date)
{
    m_statementDate = date;
    relist();
}

bool Reconciliation::isTicked(std::size_t row) const
{
    return row < m_rows.size() && m_ticked.contains(m_rows[row]->id);
}

void Reconciliation::setTicked(std::size_t row, bool ticked)
{
    // An out-of-range row or an unchanged state leaves the set and the sum alone, so no amount is
    // counted twice.
    if (row >= m_rows.size() || isTicked(row) == ticked) {
        return;
    }
    const Transaction& entry = *m_rows[row];
    if (ticked) {
        m_ticked.insert(entry.id);
        m_tickedSum += entry.amount;
    } else {
        m_ticked.remove(entry.id);
        m_tickedSum -= entry.amount;
    }
}

void Reconciliation::markAll()
{
    // Cleared first, so ticks on rows not listed now are dropped.
    m_ticked.clear();
    m_tickedSum = Decimal();
    for (const Transaction* row : m_rows) {
        m_ticked.insert(row->id);
        m_tickedSum += row->amount;
    }
}

QSet<QUuid> Reconciliation::tickedListed() const
{
    // m_ticked may hold ids of rows no longer listed; only listed ones are returned.
    QSet<QUuid> ids;
    for (const Transaction* row : m_rows) {
        if (m_ticked.contains(row->id)) {
            ids.insert(row->id);
        }
    }
    return ids;
}

QString Reconciliation::finishTitle() const
{
    // Index 0 when balanced, 1 when an adjustment is needed.
    return finishTitles()[isBalanced() ? 0 : 1];
}

QStringList Reconciliation::finishTitles()
{
    return {QStringLiteral("Finish"), QStringLiteral("Finish with Adjustment")};
}

QString Reconciliation::finishToolTip() const
{
    return isBalanced() ? QStringLiteral("Mark ticked transactions as reconciled")
                        : QStringLiteral("Adds a balance adjustment for the difference");
}

void Reconciliation::finish(Library& library) const
{
    if (!library.accounts.findById(m_accountID)) {
        return;
    }
    LibraryOperations::reconcile(library, m_accountID, tickedListed(), m_statementDate, difference());
}

void Reconciliation::relist()
{
    m_rows.clear();
    // The sum restarts and is rebuilt from the listed ticked rows. With A (10) and B (-4) ticked,
    // a date that hides B gives a sum of 10, and B's tick stays.
    m_tickedSum = Decimal();
    m_lastReconciled = Decimal();
    if (!m_index) {
        return;
    }
    m_lastReconciled = m_index->reconciledBalance(m_accountID).value_or(Decimal());
    // Compared against the end of the statement day, so entries later on that day are still
    // listed.
    const Instant end = m_calendar.endOfDay(m_statementDate);
    for (const Transaction* entry : m_index->transactionsByAccount(m_accountID)) {
        // Reconciled entries and entries after that day are left out.
        if (entry->cleared == ClearedState::reconciled || entry->date > end) {
            continue;
        }
        m_rows.push_back(entry);
        if (m_ticked.contains(entry->id)) {
            m_tickedSum += entry->amount;
        }
    }
}

} // namespace tobaru
