/*
 * Turns an import session's parsed result into what the review sheet shows, and applies it to the
 * store. The constructor makes sure a result is always there, so every method can read it through
 * result() without a check. stats(), notes() and dateLine() read the result's summary.
 * previewAccounts() merges the result into a throwaway library to get balances as a fresh library
 * would hold them. importInto() applies the same merge to the real library as one store mutation:
 * at once when adding, or behind BackupFirst when replacing.
 */
#include "QuickenImportReview.h"

#include "backup/BackupFirst.h"

#include "backup/BackupController.h"
#include "frame/AppState.h"
#include "index/LibraryIndex.h"
#include "io/ImportedText.h"
#include "io/QuickenImportMerge.h"
#include "kit/Formatting.h"
#include "model/Library.h"
#include "money/Text.h"
#include "store/LibraryStore.h"

#include <algorithm>

namespace tobaru
{

QuickenImportReview::QuickenImportReview(QuickenImportSession session)
    : m_session(std::move(session))
{
    // A session without a result gets an empty import, so result() never dereferences null; the
    // review then shows zero counts and only the notes that need no count.
    if (!m_session.result) {
        m_session.result = std::make_shared<const QuickenImport>();
    }
}

QString QuickenImportReview::title() const
{
    return QStringLiteral("Import ") + m_session.fileName;
}

std::optional<QString> QuickenImportReview::dateLine(const Formatting& formatting, const Calendar& calendar) const
{
    const QuickenImport::Summary& summary = result().summary;
    // Both ends are needed: a summary with only a first or only a last date gives no line at all.
    if (!summary.firstDate || !summary.lastDate) {
        return std::nullopt;
    }
    return QStringLiteral("Transactions from ")
        + formatting.date(*summary.firstDate, calendar, Formatting::abbreviatedDateSkeleton) + QStringLiteral(" to ")
        + formatting.date(*summary.lastDate, calendar, Formatting::abbreviatedDateSkeleton);
}

QList<QuickenImportReview::Stat> QuickenImportReview::stats() const
{
    const QuickenImport& r = result();
    const QuickenImport::Summary& summary = r.summary;
    // The four base rows always appear, in this order. Only Transactions can carry a detail: with
    // splitTransactions 3 it reads "3 split", and with 0 it has none.
    QList<Stat> rows = {
        {QStringLiteral("Accounts"), static_cast<int>(r.accounts.size()), std::nullopt},
        {QStringLiteral("Transactions"), summary.transactions,
            summary.splitTransactions > 0
                ? std::optional(QString::number(summary.splitTransactions) + QStringLiteral(" split"))
                : std::nullopt},
        {QStringLiteral("Transfers linked"), summary.linkedTransfers, std::nullopt},
        {QStringLiteral("Categories"), static_cast<int>(r.categories.size()), std::nullopt},
    };
    // Both investment rows are added together, and only when the import holds securities, so a
    // plain banking file shows four rows.
    if (!r.securities.isEmpty()) {
        rows.append({QStringLiteral("Securities"), static_cast<int>(r.securities.size()), std::nullopt});
        rows.append({QStringLiteral("Investment activity"), summary.investmentTransactions, std::nullopt});
    }
    return rows;
}

QStringList QuickenImportReview::notes() const
{
    const QuickenImport::Summary& summary = result().summary;
    // Each counted note appears only when its count is above zero, in the order below. The closing
    // note about what is never imported is always added, so the list is never empty.
    QStringList notes;
    const Formatting formatting;
    // formatting.count picks the singular or plural text for n, as the two forms passed to it
    // show.
    if (const int n = summary.unlinkedTransfers; n > 0) {
        notes << formatting.count(n, u"%1 transfer", u"%1 transfers")
                + QStringLiteral(" couldn’t be matched to the other account (for example, part of a split). They’re "
                                 "imported as ordinary entries noted “Transfer with …”, so balances stay correct.");
    }
    if (const int n = summary.skippedScheduled; n > 0) {
        notes << formatting.count(n, u"%1 scheduled reminder isn’t", u"%1 scheduled reminders aren’t")
                + QStringLiteral(" imported. Recreate them in Bills & Income.");
    }
    if (!summary.otherCurrencies.isEmpty()) {
        notes << QStringLiteral("Some accounts use ") + summary.otherCurrencies.join(QStringLiteral(", "))
                + QStringLiteral(
                    ". Tobaru uses one currency, so those amounts are imported as-is, without conversion.");
    }
    if (const int n = summary.skippedInvalid; n > 0) {
        notes << formatting.count(n, u"%1 incomplete entry was", u"%1 incomplete entries were")
                + QStringLiteral(" skipped (no date or account).");
    }
    if (const int n = summary.skippedOutOfRange; n > 0) {
        notes << formatting.count(n, u"%1 entry was", u"%1 entries were")
                + QStringLiteral(" skipped (an amount too large for Tobaru to store).");
    }
    if (const int n = summary.shortenedTexts; n > 0) {
        notes << formatting
                     .count(n, u"%1 text was longer than %2 characters and was shortened.",
                         u"%1 texts were longer than %2 characters and were shortened.")
                     .arg(formatting.number(Decimal(ImportedText::longest), 0, 0));
    }
    if (!result().securities.isEmpty()) {
        notes << QStringLiteral("Investment actions are worked out from share and cash movements. Check your holdings "
                                "after importing.");
    }
    notes << QStringLiteral("Budgets, reports, tags, attachments and online-banking settings aren’t imported.");
    return notes;
}

std::vector<QuickenImportReview::PreviewAccount> QuickenImportReview::previewAccounts(
    const QString& currentCurrency, Instant now, const Calendar& calendar) const
{
    // The preview library takes the import's own currency, or the current one when the file names
    // none, which matches the currency the view shows the balances in.
    Library preview(result().currencyCode.value_or(currentCurrency));
    // Merged as a replacement into an empty library, so the accounts and balances are the import's
    // alone, untouched by the user's current data.
    QuickenImportMerge::apply(preview, result(), true, now, calendar);
    const LibraryIndex index(preview, now, calendar);
    std::vector<PreviewAccount> accounts;
    accounts.reserve(preview.accounts.size());
    for (const Account& account : preview.accounts) {
        accounts.push_back({account, index.balance(account.id)});
    }
    // Open accounts come before closed ones, then by name within each group. For example, open
    // "B", closed "A" and open "A" come out as open "A", open "B", closed "A"; stable_sort keeps
    // merge order for equal names.
    std::stable_sort(accounts.begin(), accounts.end(), [](const PreviewAccount& a, const PreviewAccount& b) {
        if (a.account.isClosed != b.account.isClosed) {
            return !a.account.isClosed;
        }
        return Text::plainLess(a.account.name, b.account.name);
    });
    return accounts;
}

bool QuickenImportReview::initialReplacing(const Library& current)
{
    return current.accounts.empty();
}

QString QuickenImportReview::primaryTitle(bool replacing)
{
    return replacing ? QStringLiteral("Replace and Import") : QStringLiteral("Import");
}

QString QuickenImportReview::footerText(bool replacing)
{
    return replacing ? QStringLiteral("Everything in Tobaru is replaced by this file. A backup is made first, and you "
                                      "can undo with Edit ▸ Undo until you quit.")
                     : QStringLiteral("These accounts are added alongside your existing ones. Matching categories and "
                                      "securities are reused. You can undo with Edit ▸ Undo.");
}

QString QuickenImportReview::undoTitle(bool replacing)
{
    return replacing ? QStringLiteral("Replace with Quicken Data") : QStringLiteral("Import Quicken Data");
}

void QuickenImportReview::importInto(LibraryStore& store, BackupController& backups, AppState& appState, Instant now,
    const Calendar& calendar, bool replacing, std::function<void(bool applied)> done) const
{
    // Shared and never changed: the import outlives this review while the backup is written.
    auto apply = [&store, &appState, imported = m_session.result, replacing, now, calendar] {
        store.mutate(undoTitle(replacing), [&imported, replacing, now, &calendar](Library& library) {
            QuickenImportMerge::apply(library, *imported, replacing, now, calendar);
        });
        // The selection moves to the dashboard only after the mutation, so it never points at
        // something the replacement removed.
        appState.setSelection(SidebarItem::overview(SidebarItem::Kind::dashboard));
    };
    // Adding needs no backup: the merge runs now and `done` hears true before this method returns.
    if (!replacing) {
        apply();
        done(true);
        return;
    }
    // The replacement promises a backup first: without one, nothing is replaced.
    if (!BackupFirst::run(store, backups, appState, std::move(apply), done)) {
        done(false);
    }
}

} // namespace tobaru
