/*
 * Turns a stored Transaction into editor state and back. load() reads the entry once from the
 * LibraryIndex and splits its signed amount into a magnitude plus a Kind (or transfer direction),
 * with split lines turned to read in the entry's direction. The split actions and the public
 * fields then change that state. canSave() decides whether Save is allowed, and savedEntry()
 * rebuilds a signed Transaction over the library's current copy. Unreadable amount fields are
 * tracked by line id in a set, where the null id stands for the entry's own amount field.
 */
#include "TransactionDraft.h"

#include "index/LibraryIndex.h"
#include "money/Text.h"

namespace tobaru
{

namespace
{

// Above zero reads as money in; zero and below as money out.
Decimal directionOf(const Decimal& storedAmount)
{
    // Decimal::fromCents(100) is 1 and fromCents(-100) is -1, so multiplying by the result either
    // keeps or flips a value's sign.
    return storedAmount > Decimal() ? Decimal::fromCents(100) : Decimal::fromCents(-100);
}

TransactionDraft::Kind kindOf(const Decimal& storedAmount)
{
    // A zero amount counts as a payment, the same way directionOf treats it as money out.
    return storedAmount > Decimal() ? TransactionDraft::Kind::deposit : TransactionDraft::Kind::payment;
}

QList<TransactionDraft::SplitDraft> linesOf(const Transaction& entry, bool freshIDs)
{
    // For a stored payment of -50.00 split as -30.00 and -20.00, the sign is -1 and the lines read
    // 30.00 and 20.00. A refund split of +5.00 inside that payment reads -5.00.
    const Decimal sign = directionOf(entry.amount);
    QList<TransactionDraft::SplitDraft> lines;
    lines.reserve(entry.splits.size());
    for (const Split& split : entry.splits) {
        // The memorised payee passes true, so the copied lines never share ids with the split
        // lines of the entry they came from.
        lines.append({freshIDs ? QUuid::createUuid() : split.id, split.categoryID, split.memo, split.amount * sign});
    }
    return lines;
}

} // namespace

TransactionDraft::TransactionDraft(std::optional<QUuid> transactionID, std::optional<QUuid> accountID, Instant now)
    : m_transactionID(std::move(transactionID))
    , m_accountID(std::move(accountID))
{
    // A new entry gets its own id here; an entry found in load() replaces the whole draft, id
    // included.
    draft.id = QUuid::createUuid();
    // A placeholder naming no account until load() chooses one.
    draft.accountID = QUuid::createUuid();
    draft.date = now;
}

void TransactionDraft::load(const LibraryIndex& index)
{
    // Only the first call loads, so a later call cannot overwrite what the user has already
    // edited.
    if (m_loaded) {
        return;
    }
    m_loaded = true;

    // A transactionID the index does not hold gives null here and falls through to the new-entry
    // path, while isNew() stays false.
    const Transaction* stored = m_transactionID ? index.transactionByID(*m_transactionID) : nullptr;
    if (stored) {
        m_loadedFromLibrary = true;
        draft = *stored;
        accountSelection = stored->accountID;
        transferSelection = stored->transferAccountID;
        // Only the magnitude is kept; the sign is carried by m_kind, or by transferIn for a
        // transfer.
        amount = stored->amount.magnitude();
        m_kind = stored->isTransfer() ? Kind::transfer : kindOf(stored->amount);
        m_splits = linesOf(*stored, false);
        m_useSplits = stored->isSplit();
        tagsText = stored->tags.join(QStringLiteral(", "));
        transferIn = stored->isTransfer() && stored->amount > Decimal();
        return;
    }

    // Account choice order: the one given to the constructor, then the first banking account from
    // the index, then the first open account, else none.
    std::optional<QUuid> account = m_accountID;
    if (!account) {
        const QList<Account> banking = index.accounts(AccountGroup::banking, false);
        if (!banking.isEmpty()) {
            account = banking.first().id;
        } else if (const QList<Account> open = index.openAccounts(); !open.isEmpty()) {
            account = open.first().id;
        }
    }
    accountSelection = account;
    // With no account, the fresh random id names no account, so subtitle() finds none; canSave()
    // already fails on the empty accountSelection.
    draft.accountID = account.value_or(QUuid::createUuid());
}

QString TransactionDraft::title() const
{
    return isNew() ? QStringLiteral("New Transaction") : QStringLiteral("Edit Transaction");
}

std::optional<QString> TransactionDraft::subtitle(const LibraryIndex& index) const
{
    // The selected account wins; the draft's own account is used only while nothing is selected.
    const auto found = index.accounts().constFind(accountSelection.value_or(draft.accountID));
    if (found == index.accounts().cend()) {
        return std::nullopt;
    }
    return found->name;
}

void TransactionDraft::setKind(Kind kind)
{
    m_kind = kind;
    if (kind == Kind::transfer) {
        // Switching back to payment or deposit later does not turn split mode on again.
        m_useSplits = false;
    }
}

TransactionDraft::SplitDraft* TransactionDraft::line(const QUuid& lineID)
{
    for (SplitDraft& split : m_splits) {
        if (split.id == lineID) {
            return &split;
        }
    }
    return nullptr;
}

void TransactionDraft::splitAcrossCategories()
{
    // Any existing lines are replaced, not extended.
    m_splits = {
        {QUuid::createUuid(), draft.categoryID, QString(), amount},
        {QUuid::createUuid(), std::nullopt, QString(), Decimal()},
    };
    m_useSplits = true;
}

void TransactionDraft::addSplitLine()
{
    m_splits.append({QUuid::createUuid(), std::nullopt, QString(), Decimal()});
}

void TransactionDraft::removeSplitLine(const QUuid& lineID)
{
    m_splits.removeIf([&](const SplitDraft& split) { return split.id == lineID; });
    // The line's unreadable flag goes with it, so the set keeps only ids of lines that still
    // exist.
    m_unreadable.remove(lineID);
}

void TransactionDraft::removeSplits()
{
    m_useSplits = false;
    const Decimal total = splitsTotal();
    amount = total.magnitude();
    if (total.isNegative() && m_kind != Kind::transfer) {
        m_kind = m_kind == Kind::payment ? Kind::deposit : Kind::payment;
    }
    // With no lines left, the entry ends up with no category.
    draft.categoryID = m_splits.isEmpty() ? std::nullopt : m_splits.first().categoryID;
}

Decimal TransactionDraft::splitsTotal() const
{
    Decimal total;
    for (const SplitDraft& split : m_splits) {
        total += split.amount;
    }
    return total;
}

void TransactionDraft::setUnreadable(const std::optional<QUuid>& lineID, bool unreadable)
{
    // The null QUuid is the key for the entry's own amount field.
    const QUuid key = lineID.value_or(QUuid());
    if (unreadable) {
        m_unreadable.insert(key);
    } else {
        m_unreadable.remove(key);
    }
}

bool TransactionDraft::hasUnreadableAmount() const
{
    if (!m_useSplits) {
        // Outside split mode only the entry's field counts, because the line fields are hidden; in
        // split mode the entry field's flag is ignored for the same reason.
        return m_unreadable.contains(QUuid());
    }
    for (const SplitDraft& split : m_splits) {
        if (m_unreadable.contains(split.id)) {
            return true;
        }
    }
    return false;
}

QStringList TransactionDraft::payeeSuggestions(const LibraryIndex& index) const
{
    const QString typed = Text::trimmed(draft.payee);
    QStringList suggestions;
    if (typed.isEmpty()) {
        return suggestions;
    }
    for (const QString& name : index.payees()) {
        // The exact-match test is case-sensitive while the containment test is not, so "acme"
        // still suggests "Acme". Scanning stops at maxSuggestions.
        if (name != typed && name.contains(typed, Qt::CaseInsensitive)) {
            suggestions.append(name);
            if (suggestions.size() == maxSuggestions) {
                break;
            }
        }
    }
    return suggestions;
}

void TransactionDraft::applyMemorizedPayee(const LibraryIndex& index)
{
    // An existing entry is never refilled from the payee memory.
    if (!isNew()) {
        return;
    }
    const std::optional<Transaction> remembered = index.memorized(draft.payee);
    if (!remembered) {
        return;
    }
    draft.payee = remembered->payee;
    // An amount the user already entered is kept.
    if (amount.isZero()) {
        amount = remembered->amount.magnitude();
    }
    // A remembered transfer into the account now selected is not made a transfer; it falls through
    // and is read as a payment or deposit by its sign.
    if (remembered->transferAccountID && remembered->transferAccountID != accountSelection) {
        setKind(Kind::transfer);
        transferSelection = remembered->transferAccountID;
        transferIn = remembered->amount > Decimal();
        return;
    }
    m_kind = kindOf(remembered->amount);
    // Without splits, the category is filled in only when the draft has none.
    if (!remembered->isSplit()) {
        if (!draft.categoryID) {
            draft.categoryID = remembered->categoryID;
        }
        return;
    }
    // The remembered entry's lines replace any current lines and turn split mode on.
    m_splits = linesOf(*remembered, true);
    m_useSplits = true;
}

bool TransactionDraft::canSave(const LibraryIndex& index) const
{
    // An entry filed under an account the library no longer has would show in no register.
    if (!accountSelection || !index.accounts().contains(*accountSelection)) {
        return false;
    }
    // The payee is tested trimmed, so a payee made only of spaces blocks Save.
    if (Text::trimmed(draft.payee).isEmpty() || hasUnreadableAmount() || unreadableDate) {
        return false;
    }
    switch (m_kind) {
    case Kind::transfer:
        // A transfer needs a target that exists and differs from the source, plus a non-zero
        // amount.
        return transferSelection && transferSelection != accountSelection
            && index.accounts().contains(*transferSelection) && !amount.isZero();
    case Kind::payment:
    case Kind::deposit:
        // Without splits any amount saves, zero included; with splits the lines must exist and
        // must not total zero.
        return !m_useSplits || (!m_splits.isEmpty() && !splitsTotal().isZero());
    }
    return false;
}

QStringList TransactionDraft::parseTags(QStringView text)
{
    QStringList tags;
    // Example: " Vacation, ,Tax " splits into " Vacation", " " and "Tax ", and trimming plus the
    // empty check leaves ["Vacation", "Tax"].
    for (const QStringView piece : text.split(u',', Qt::SkipEmptyParts)) {
        const QString tag = Text::trimmed(piece);
        if (!tag.isEmpty()) {
            tags.append(tag);
        }
    }
    return tags;
}

std::optional<Transaction> TransactionDraft::savedEntry(const Transaction* current) const
{
    if (!accountSelection) {
        return std::nullopt;
    }
    // The copy starts from the draft, and then only the transfer mirror id and the import id are
    // taken from the library's copy.
    Transaction saved = draft;
    if (current) {
        saved.transferID = current->transferID;
        saved.importID = current->importID;
    }
    saved.accountID = *accountSelection;
    saved.payee = Text::trimmed(draft.payee);
    saved.tags = parseTags(tagsText);
    switch (m_kind) {
    case Kind::transfer:
        saved.transferAccountID = transferSelection;
        // Transfers lose their split lines; the sign comes only from transferIn.
        saved.amount = transferIn ? amount.magnitude() : -amount.magnitude();
        saved.splits.clear();
        break;
    case Kind::payment:
    case Kind::deposit: {
        const bool deposit = m_kind == Kind::deposit;
        saved.transferAccountID = std::nullopt;
        if (m_useSplits) {
            saved.splits.clear();
            for (const SplitDraft& line : m_splits) {
                // Zero lines are dropped, and each line is turned back to the stored sign: a
                // payment line of 30.00 is stored as -30.00.
                if (!line.amount.isZero()) {
                    saved.splits.append({line.id, line.categoryID, line.memo, deposit ? line.amount : -line.amount});
                }
            }
            // A split entry keeps no category of its own.
            saved.categoryID = std::nullopt;
        } else {
            saved.splits.clear();
            saved.amount = deposit ? amount.magnitude() : -amount.magnitude();
        }
        break;
    }
    }
    return saved;
}

} // namespace tobaru
