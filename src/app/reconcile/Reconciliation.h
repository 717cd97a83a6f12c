#pragma once

#include "money/Calendar.h"
#include "money/Decimal.h"
#include "money/Instant.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <vector>

namespace tobaru
{

struct Library;
class LibraryIndex;
struct Transaction;

// The figures of one reconciliation of an account against a statement: the entries listed up
// to the end of the statement day that are not yet reconciled, which of them are ticked, and
// the running figures (last reconciled, cleared, difference). The ticked total is kept as
// ticks change rather than summed again, so a tick costs the same in a register of any size.
class Reconciliation
{
public:
    Reconciliation(const QUuid& accountID, Instant now, const Calendar& calendar);

    // First appearance, once: ticks the listed entries already cleared, and takes the
    // account's cleared balance as the statement's ending balance.
    void load(std::shared_ptr<const LibraryIndex> index);
    // The library changed while the sheet is open: list again from the new index.
    void setIndex(std::shared_ptr<const LibraryIndex> index);

    const QUuid& accountID() const { return m_accountID; }
    // "Reconcile " and the account's name (nothing after it for an account that is gone).
    QString title() const;

    Instant statementDate() const { return m_statementDate; }
    // Rows that the new date brings in arrive unticked; rows it hides stop counting.
    void setStatementDate(Instant date);
    const Decimal& statementBalance() const { return m_statementBalance; }
    void setStatementBalance(const Decimal& balance) { m_statementBalance = balance; }

    // The listed entries in register order.
    const std::vector<const Transaction*>& rows() const { return m_rows; }
    bool isTicked(std::size_t row) const;
    void setTicked(std::size_t row, bool ticked);
    // Ticks every listed row and drops ticks on rows not listed.
    void markAll();
    // The ticked rows that are listed now: what a finish reconciles.
    QSet<QUuid> tickedListed() const;

    const Decimal& lastReconciled() const { return m_lastReconciled; }
    Decimal clearedTotal() const { return m_lastReconciled + m_tickedSum; }
    Decimal difference() const { return m_statementBalance - clearedTotal(); }
    bool isBalanced() const { return difference().isZero(); }
    QString finishTitle() const;
    // Every title finishTitle gives.
    static QStringList finishTitles();
    QString finishToolTip() const;

    // Reconciles the ticked listed rows and books the difference as an adjustment dated on
    // the statement date. Nothing for an account the library no longer has.
    void finish(Library& library) const;

private:
    void relist();

    QUuid m_accountID;
    Calendar m_calendar;
    Instant m_statementDate;
    Decimal m_statementBalance;
    bool m_loaded = false;
    std::shared_ptr<const LibraryIndex> m_index;
    Decimal m_lastReconciled;
    std::vector<const Transaction*> m_rows;
    // Ticks by id, kept across listings, and the sum of the listed ticked rows.
    QSet<QUuid> m_ticked;
    Decimal m_tickedSum;
};

} // namespace tobaru
