#pragma once

#include "model/Transaction.h"
#include "money/Decimal.h"
#include "money/EnumText.h"
#include "money/Instant.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace tobaru
{

class LibraryIndex;

// What the transaction editor holds while it is open: the entry being edited, its kind, the
// amount as a magnitude, the split lines in the entry's direction, the tags as typed, and which
// amount fields hold text that is not a number. Every rule of the editor lives here (loading,
// the sign of what is stored, splitting, the memorised payee, when it may be saved and what is
// saved); the sheet only binds its controls to it.
class TransactionDraft
{
public:
    enum class Kind { payment, deposit, transfer };

    // One editable split line; its amount reads in the direction of the whole entry, so a
    // refund inside a payment is negative.
    struct SplitDraft {
        QUuid id;
        std::optional<QUuid> categoryID;
        QString memo;
        Decimal amount;

        friend bool operator==(const SplitDraft&, const SplitDraft&) = default;
    };

    // A new entry, dated `now`, for `accountID` when given; `transactionID` names an entry to
    // edit. Nothing is read until load().
    TransactionDraft(std::optional<QUuid> transactionID, std::optional<QUuid> accountID, Instant now);

    // Fills the state from the index, once; later calls do nothing. An entry the index does not
    // hold is treated as a new one (the title and the delete button still say edit).
    void load(const LibraryIndex& index);
    // The entry was found and loaded from the library.
    bool loadedFromLibrary() const { return m_loadedFromLibrary; }

    const std::optional<QUuid>& transactionID() const { return m_transactionID; }
    bool isNew() const { return !m_transactionID.has_value(); }
    QString title() const;
    // The undo title of a save.
    QString saveActionName() const { return title(); }
    // The name of the selected account (or of the draft's own while none is selected).
    std::optional<QString> subtitle(const LibraryIndex& index) const;

    // ---- State the form edits

    Transaction draft;
    Kind kind() const { return m_kind; }
    // Choosing a transfer leaves split mode; the lines are kept but ignored.
    void setKind(Kind kind);
    std::optional<QUuid> accountSelection;
    std::optional<QUuid> transferSelection;
    Decimal amount;
    bool useSplits() const { return m_useSplits; }
    const QList<SplitDraft>& splits() const { return m_splits; }
    SplitDraft* line(const QUuid& lineID);
    QString tagsText;
    bool transferIn = false;

    // ---- Split actions

    // Two fresh lines: the current category with the current amount, and an empty one.
    void splitAcrossCategories();
    void addSplitLine();
    void removeSplitLine(const QUuid& lineID);
    // Back to one category: the first line's, with the lines' total as the amount. A negative
    // total turns the entry around (payment to deposit or back) so the money keeps its
    // direction.
    void removeSplits();
    Decimal splitsTotal() const;

    // ---- Amount fields holding text that is not a number

    // `lineID` none: the entry's own amount field. Only the field clears its flag, once its text
    // reads again: until then Save stays off, whatever the draft's own amount is.
    void setUnreadable(const std::optional<QUuid>& lineID, bool unreadable);
    // A shown amount field holds unreadable text.
    bool hasUnreadableAmount() const;
    // The date field holds text that is no date; Save stays off until it reads.
    bool unreadableDate = false;

    // ---- Payees

    // Up to eight known payees containing the typed name (case ignored), in the index's order,
    // leaving out the name exactly as typed.
    QStringList payeeSuggestions(const LibraryIndex& index) const;
    static constexpr int maxSuggestions = 8;
    // For a new entry, fills in what the payee's latest entry had: the payee as written there,
    // the amount when none is entered, and its transfer, category or split lines with its
    // direction. Never changes the account, date, memo, cheque number, tags or status.
    void applyMemorizedPayee(const LibraryIndex& index);

    // ---- Saving

    bool canSave(const LibraryIndex& index) const;
    // The entry a save stores, built over `current` (the entry as the library holds it at the
    // moment of saving, or none for a new one): what the form shows comes from the draft, the
    // links the form does not show (the transfer's mirror, the import id) from `current`.
    // None without an account.
    std::optional<Transaction> savedEntry(const Transaction* current) const;
    static QStringList parseTags(QStringView text);

private:
    std::optional<QUuid> m_transactionID;
    std::optional<QUuid> m_accountID;
    bool m_loaded = false;
    bool m_loadedFromLibrary = false;
    Kind m_kind = Kind::payment;
    bool m_useSplits = false;
    QList<SplitDraft> m_splits;
    // Null id: the entry's own amount.
    QSet<QUuid> m_unreadable;
};

template <> struct EnumInfo<TransactionDraft::Kind> {
    static constexpr std::array<std::string_view, 3> rawValues = {"payment", "deposit", "transfer"};
    static constexpr std::array<std::string_view, 3> titles = {"Payment", "Deposit", "Transfer"};
};

} // namespace tobaru
