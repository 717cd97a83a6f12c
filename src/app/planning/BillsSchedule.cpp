/*
 * Lists the occurrences of every reminder up to a horizon, groups them by day, sums them and
 * builds their row texts. It also enters or skips a shown occurrence through the store. An
 * occurrence carries its reminder as item and one date. Enter and skip look the reminder up again
 * in the library and act only while its next date is still the shown date, so a row left over from
 * before does nothing.
 */
#include "BillsSchedule.h"

#include "index/LibraryIndex.h"
#include "money/Text.h"
#include "ops/LibraryOperations.h"
#include "store/LibraryStore.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace tobaru
{

namespace
{

const QString separator = QStringLiteral(" · ");

// An account that is not in the index gives an empty name.
QString accountName(const LibraryIndex& index, const QUuid& accountID)
{
    const auto found = index.accounts().constFind(accountID);
    return found == index.accounts().cend() ? QString() : found->name;
}

// The reminder as the library holds it, while the due date shown is still its next one; null
// once that date was entered or skipped, or the reminder is gone.
const ScheduledTransaction* stillDue(
    const Library& library, const BillsSchedule::Occurrence& shown, const Calendar& calendar)
{
    const ScheduledTransaction* reminder = library.scheduled.findById(shown.item.id);
    return reminder && calendar.isSameDay(reminder->nextDate, shown.date) ? reminder : nullptr;
}

} // namespace

QString BillsSchedule::Occurrence::id() const
{
    // Seconds as the shortest text that reads back as the same double, whole ones with ".0".
    const double seconds = static_cast<double>(date.microseconds()) / 1e6;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds);
    std::string text(buffer, result.ptr);
    if (text.find_first_of(".e") == std::string::npos) {
        text += ".0";
    }
    // The reminder id is written in upper case without braces and joined to the seconds by a
    // hyphen.
    return item.id.toString(QUuid::WithoutBraces).toUpper() + u'-' + QString::fromStdString(text);
}

Instant BillsSchedule::horizon(Instant now, int horizonDays, const Calendar& calendar)
{
    // If the days cannot be added, the horizon falls back to now.
    return calendar.addingDays(now, horizonDays).value_or(now);
}

QList<BillsSchedule::Occurrence> BillsSchedule::upcoming(
    const Library& library, Instant now, int horizonDays, const Calendar& calendar)
{
    const Instant end = horizon(now, horizonDays, calendar);
    QList<Occurrence> list;
    for (const ScheduledTransaction& reminder : library.scheduled) {
        for (const Instant date : reminder.occurrences(end, calendar)) {
            list.append(Occurrence {reminder, date});
        }
    }
    // The sort is stable, so reminders due at the same instant keep the library's order.
    std::stable_sort(
        list.begin(), list.end(), [](const Occurrence& a, const Occurrence& b) { return a.date < b.date; });
    return list;
}

QList<BillsSchedule::Day> BillsSchedule::byDay(
    const QList<Occurrence>& occurrences, Instant now, const Calendar& calendar)
{
    const Instant today = calendar.startOfDay(now);
    // The map keeps days in ascending order; occurrences within a day keep their input order.
    std::map<Instant, QList<Occurrence>> days;
    for (const Occurrence& occurrence : occurrences) {
        days[calendar.startOfDay(occurrence.date)].append(occurrence);
    }
    QList<Day> grouped;
    grouped.reserve(static_cast<qsizetype>(days.size()));
    for (auto& [start, list] : days) {
        // A day is marked past when it starts before today.
        grouped.append(Day {start, std::move(list), start < today});
    }
    return grouped;
}

BillsSchedule::Summary BillsSchedule::summary(std::span<const Occurrence> occurrences)
{
    Summary sums;
    for (const Occurrence& occurrence : occurrences) {
        // Transfers count neither as income nor as bills.
        if (occurrence.item.isTransfer()) {
            continue;
        }
        (occurrence.item.isIncome() ? sums.income : sums.bills) += occurrence.item.amount;
    }
    return sums;
}

bool BillsSchedule::isDueForAction(const Occurrence& occurrence, const Calendar& calendar)
{
    // Only the occurrence on the reminder's next date can be acted on; later ones are only shown
    // ahead.
    return calendar.isSameDay(occurrence.date, occurrence.item.nextDate);
}

std::optional<QString> BillsSchedule::enterRefusal(const ScheduledTransaction& reminder, const LibraryIndex& index)
{
    if (!index.accounts().contains(reminder.accountID)) {
        return QStringLiteral("The account of this reminder no longer exists. Edit the reminder to choose another.");
    }
    return std::nullopt;
}

QString BillsSchedule::subtitle(const ScheduledTransaction& reminder, const LibraryIndex& index)
{
    QString text = accountName(index, reminder.accountID) + separator;
    // A transfer shows its target account in place of a category.
    if (reminder.transferAccountID) {
        text += QStringLiteral("Transfer → ") + accountName(index, *reminder.transferAccountID);
    } else {
        text += index.categoryName(reminder.categoryID);
    }
    text += separator + title(reminder.frequency);
    if (reminder.autoEnter) {
        text += separator + QStringLiteral("Auto-enter");
    }
    return text;
}

QList<ScheduledTransaction> BillsSchedule::byPayee(const Library& library, const QCollator& collator)
{
    // Sorting a copy leaves the library's own order as it is.
    QList<ScheduledTransaction> sorted(library.scheduled.begin(), library.scheduled.end());
    Text::sortByName(sorted, collator, [](const ScheduledTransaction& reminder) { return reminder.payee; });
    return sorted;
}

QString BillsSchedule::enterTitle(const ScheduledTransaction& reminder)
{
    return QStringLiteral("Enter ") + reminder.payee;
}

QString BillsSchedule::skipTitle(const ScheduledTransaction& reminder)
{
    return QStringLiteral("Skip ") + reminder.payee;
}

void BillsSchedule::enter(LibraryStore& store, const Occurrence& shown, const Calendar& calendar)
{
    const ScheduledTransaction* reminder = stillDue(store.library(), shown, calendar);
    // A refused reminder is left as it is, with nothing entered.
    if (!reminder || enterRefusal(*reminder, *store.index())) {
        return;
    }
    // The id is taken out first, so the closure works from it and not from a pointer into the
    // library it is about to change.
    const QUuid id = reminder->id;
    store.mutate(enterTitle(*reminder), [&](Library& library) {
        LibraryOperations::enterScheduled(library, id, std::nullopt, std::nullopt, calendar);
    });
}

void BillsSchedule::skip(LibraryStore& store, const Occurrence& shown, const Calendar& calendar)
{
    const ScheduledTransaction* reminder = stillDue(store.library(), shown, calendar);
    // Skipping makes no account check, so a reminder whose account is gone can still be skipped.
    if (!reminder) {
        return;
    }
    const QUuid id = reminder->id;
    store.mutate(
        skipTitle(*reminder), [&](Library& library) { LibraryOperations::skipScheduled(library, id, calendar); });
}

} // namespace tobaru
