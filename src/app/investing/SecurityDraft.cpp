/*
 * Keeps the security editor's working copy and turns it into library edits. The constructor copies
 * the security from the index or starts a fresh one; canSave and priceProblem judge the typed
 * fields; apply writes the four edited fields over the library's current record and records a
 * price point when the price moved.
 */
#include "SecurityDraft.h"

#include "index/LibraryIndex.h"
#include "model/Library.h"
#include "money/Text.h"
#include "ops/LibraryOperations.h"

namespace tobaru
{

SecurityDraft::SecurityDraft(std::optional<QUuid> securityID, const LibraryIndex& index)
    : m_securityID(std::move(securityID))
{
    // A fresh id comes first, so a new or missing draft still has one; a found security replaces
    // it with its own.
    draft.id = QUuid::createUuid();
    if (!m_securityID) {
        return;
    }
    const auto found = index.securities().constFind(*m_securityID);
    if (found == index.securities().cend()) {
        m_missing = true;
        return;
    }
    draft = *found;
}

QString SecurityDraft::title() const
{
    return isNew() ? QStringLiteral("New Security") : QStringLiteral("Edit Security");
}

std::optional<QString> SecurityDraft::destructiveTitle() const
{
    if (isNew()) {
        return std::nullopt;
    }
    return QStringLiteral("Delete Security");
}

std::optional<QString> SecurityDraft::priceProblem() const
{
    if (!m_priceUnreadable && draft.price.isNegative()) {
        return QStringLiteral("A price can\u2019t be negative.");
    }
    return std::nullopt;
}

bool SecurityDraft::canSave() const
{
    // An unreadable price blocks saving but gives no rule note here; priceProblem reports only a
    // readable negative price.
    return !Text::trimmed(draft.symbol).isEmpty() && !m_priceUnreadable && !draft.price.isNegative();
}

QString SecurityDraft::savedSymbol(QStringView typed)
{
    return Text::trimmed(typed).toUpper();
}

bool SecurityDraft::apply(Library& library, Instant now, const Calendar& calendar) const
{
    const Security* current = library.securities.findById(draft.id);
    if (!isNew() && !current) {
        return false;
    }
    // The history as the library holds it now; the form edits only these four fields.
    Security saved = current ? *current : draft;
    saved.symbol = savedSymbol(draft.symbol);
    saved.name = draft.name;
    saved.kind = draft.kind;
    saved.price = draft.price;
    LibraryOperations::upsert(library, saved);
    // A history ending at 10.00 with a saved price of 10.00 adds nothing; a saved price of 10.50
    // adds a point.
    if (saved.priceHistory.isEmpty() || saved.priceHistory.back().price != saved.price) {
        LibraryOperations::updatePrice(library, saved.id, saved.price, now, calendar);
    }
    return true;
}

void SecurityDraft::remove(Library& library) const
{
    LibraryOperations::deleteSecurity(library, draft.id);
}

} // namespace tobaru
