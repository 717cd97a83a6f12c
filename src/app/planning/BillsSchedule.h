#pragma once

#include "model/Library.h"
#include "model/ScheduledTransaction.h"
#include "money/Calendar.h"
#include "money/Decimal.h"
#include "money/Instant.h"

#include <QCollator>
#include <QList>
#include <QString>
#include <QUuid>

#include <array>
#include <optional>
#include <span>

namespace tobaru
{

class LibraryIndex;
class LibraryStore;

// What the Bills & Income screen shows of the reminders: every due date up to a horizon,
// grouped by day and totalled, the row texts, and the Enter and Skip edits. Computed afresh
// from the library for every draw; nothing here is kept.
class BillsSchedule
{
public:
    // One due date of one reminder, with a copy of the reminder as it stood when listed.
    struct Occurrence {
        ScheduledTransaction item;
        Instant date;

        // The reminder's id and the due date's seconds since 1970, so two due dates of one
        // reminder differ ("…-1773576000.0").
        QString id() const;

        friend bool operator==(const Occurrence&, const Occurrence&) = default;
    };

    // The occurrences of one calendar day, in list order.
    struct Day {
        Instant start;
        QList<Occurrence> occurrences;
        // The day lies before today.
        bool overdue = false;
    };

    struct Summary {
        // Bills are stored negative, so this is zero or below.
        Decimal bills;
        Decimal income;
        Decimal net() const { return income + bills; }

        friend bool operator==(const Summary&, const Summary&) = default;
    };

    // The horizon picker's choices, in order.
    struct HorizonChoice {
        int days;
        const char* title;
    };
    static constexpr std::array<HorizonChoice, 4> horizonChoices
        = {{{14, "2 Weeks"}, {30, "30 Days"}, {60, "60 Days"}, {90, "90 Days"}}};
    static constexpr int defaultHorizonDays = 30;

    // `now` plus the days, keeping the time of day; `now` when the calendar cannot form it.
    static Instant horizon(Instant now, int horizonDays, const Calendar& calendar);
    // Every due date of every reminder up to the horizon, overdue ones included, earliest
    // first; equal instants keep library order.
    static QList<Occurrence> upcoming(const Library& library, Instant now, int horizonDays, const Calendar& calendar);
    // The occurrences by calendar day, days ascending.
    static QList<Day> byDay(const QList<Occurrence>& occurrences, Instant now, const Calendar& calendar);
    // Bills and income, each occurrence counted once; transfers count in neither.
    static Summary summary(std::span<const Occurrence> occurrences);

    // Only the occurrence on the reminder's own next date can be entered or skipped.
    static bool isDueForAction(const Occurrence& occurrence, const Calendar& calendar);
    // Why the reminder cannot be entered, or none: an entry in an account that no longer
    // exists would show in no register yet count in every total.
    static std::optional<QString> enterRefusal(const ScheduledTransaction& reminder, const LibraryIndex& index);
    // "Everyday Chequing · Utilities · Monthly · Auto-enter".
    static QString subtitle(const ScheduledTransaction& reminder, const LibraryIndex& index);
    // Every reminder by payee (the collator's order), equal payees in library order.
    static QList<ScheduledTransaction> byPayee(const Library& library, const QCollator& collator);

    static QString enterTitle(const ScheduledTransaction& reminder);
    static QString skipTitle(const ScheduledTransaction& reminder);
    // Records the due date shown and advances its reminder, as one undo step; refused (nothing
    // changes) while enterRefusal gives a reason. Both act only while that date is still the
    // reminder's next in the store: a second press before the list is drawn again finds it
    // recorded or passed over, and does nothing.
    static void enter(LibraryStore& store, const Occurrence& shown, const Calendar& calendar);
    static void skip(LibraryStore& store, const Occurrence& shown, const Calendar& calendar);
};

} // namespace tobaru
