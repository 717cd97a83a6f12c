#pragma once

#include "model/Security.h"
#include "money/Calendar.h"
#include "money/Instant.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace tobaru
{

class LibraryIndex;
struct Library;

// What the security editor holds while it is open: a copy of the security (a fresh one for a
// new security) and whether the price field holds text that is not a number. The sheet binds
// its fields to `draft`; saving and deleting look the security up by id when they run.
class SecurityDraft
{
public:
    // A new security (no id), or a copy of the one the index holds. An id the index no longer
    // holds leaves the fresh security and marks the draft missing: the sheet then closes.
    SecurityDraft(std::optional<QUuid> securityID, const LibraryIndex& index);

    Security draft;

    bool isNew() const { return !m_securityID.has_value(); }
    // An existing security was asked for and the library no longer has it.
    bool isMissing() const { return m_missing; }

    // "New Security" or "Edit Security"; also the undo title of a save.
    QString title() const;
    std::optional<QString> destructiveTitle() const;

    void setPriceUnreadable(bool unreadable) { m_priceUnreadable = unreadable; }
    // Why the price cannot be saved; none while it can.
    std::optional<QString> priceProblem() const;
    // A symbol left after trimming spaces and tabs, and a readable price of zero or more.
    bool canSave() const;

    // The symbol as stored: spaces and tabs trimmed, upper case.
    static QString savedSymbol(QStringView typed);

    // Writes the form's fields over the security as the library holds it now (a new one is
    // appended) and, when the price differs from the last recorded point (or there is none),
    // records it as a point dated `now`; a price of zero records none. Returns false, writing
    // nothing, when the security being edited is no longer in the library.
    bool apply(Library& library, Instant now, const Calendar& calendar) const;
    // Removes the security with its investment activity.
    void remove(Library& library) const;

private:
    std::optional<QUuid> m_securityID;
    bool m_missing = false;
    bool m_priceUnreadable = false;
};

} // namespace tobaru
