/*
 * Names, recognises, orders and prunes backup files by a wall-clock stamp in their names. fileName
 * and manualFileName format the stamp through the calendar, and stampOfFileName parses it back
 * with one shared pattern. isAutomaticName accepts a name only when that round trip gives the same
 * name. backups() lists a folder newest first, and prune() walks that list past the kept count,
 * deleting only regular files whose names pass isAutomaticName.
 */
#include "AutoBackup.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace tobaru
{

namespace
{

// Built once on first call and shared. It is anchored at both ends, so a name with anything before
// or after the stamp does not match.
const QRegularExpression& stampedName()
{
    static const QRegularExpression pattern(
        QStringLiteral("^Tobaru Backup (\\d{4})-(\\d{2})-(\\d{2}) (\\d{2})-(\\d{2})-(\\d{2})\\.tobaru$"));
    return pattern;
}

struct Entry {
    QString path;
    QString name;
    Instant rank;
};

// Each field is zero-padded to its width, so a month of 3 is written 03 and the pattern in
// stampedName reads it back.
QString stampedFileName(const QString& prefix, Instant at, const Calendar& calendar)
{
    const DateComponents c = calendar.components(at);
    return prefix
        + QStringLiteral("%1-%2-%3 %4-%5-%6.")
              .arg(c.year, 4, 10, QLatin1Char('0'))
              .arg(c.month, 2, 10, QLatin1Char('0'))
              .arg(c.day, 2, 10, QLatin1Char('0'))
              .arg(c.hour, 2, 10, QLatin1Char('0'))
              .arg(c.minute, 2, 10, QLatin1Char('0'))
              .arg(c.second, 2, 10, QLatin1Char('0'))
        + AutoBackup::fileExtension;
}

} // namespace

QString AutoBackup::fileName(Instant at, const Calendar& calendar)
{
    return stampedFileName(filePrefix, at, calendar);
}

QString AutoBackup::manualFileName(Instant at, const Calendar& calendar)
{
    return stampedFileName(QStringLiteral("Tobaru Manual Backup "), at, calendar);
}

bool AutoBackup::isAutomaticName(const QString& name, const Calendar& calendar)
{
    // Read back and written again: a stamp fileName never writes (an hour of 24, a time the
    // clocks skipped) names no backup of ours.
    const std::optional<Instant> stamp = stampOfFileName(name, calendar);
    return stamp && fileName(*stamp, calendar) == name;
}

bool AutoBackup::isPrunable(const QString& name)
{
    return stampedName().match(name).hasMatch();
}

std::optional<Instant> AutoBackup::stampOfFileName(const QString& name, const Calendar& calendar)
{
    const QRegularExpressionMatch match = stampedName().match(name);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    // The pattern admits only digits in each capture, so toInt always has a number to read.
    const auto field = [&](int i) { return match.capturedView(i).toInt(); };
    const int hour = field(4), minute = field(5), second = field(6);
    // Only upper bounds need checking here, since two digits are never negative. The validity of
    // day and month is left to calendar.date.
    if (hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    return calendar.date(field(1), field(2), field(3), hour, minute, second);
}

bool AutoBackup::isDue(std::optional<Instant> last, int intervalDays, Instant now, const Calendar& calendar)
{
    // A backup is due at once when there is no earlier one, or when the last one is stamped after
    // now, as after a clock set back.
    if (!last || *last > now) {
        return true;
    }
    // An interval below one day counts as one. If the calendar cannot add the days, next falls
    // back to last and the backup is due now. Example: intervalDays 0 makes next one day after
    // last.
    const Instant next = calendar.addingDays(*last, std::max(intervalDays, 1)).value_or(*last);
    return now >= next;
}

QStringList AutoBackup::backups(const QString& folder, const Calendar& calendar)
{
    const QDir dir(folder);
    const QFileInfoList infos = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const QString suffix = QLatin1Char('.') + fileExtension;
    std::vector<Entry> entries;
    for (const QFileInfo& info : infos) {
        const QString name = info.fileName();
        // Symbolic links are dropped before isFile is consulted, because isFile would follow a
        // link to its target.
        if (info.isSymLink() || !info.isFile() || !name.startsWith(filePrefix) || !name.endsWith(suffix)) {
            continue;
        }
        const std::optional<Instant> stamp = stampOfFileName(name, calendar);
        // A name with the prefix and extension but no valid stamp ranks by modification time, its
        // milliseconds scaled to microseconds.
        const Instant rank = stamp ? *stamp : Instant::fromMicroseconds(info.lastModified().toMSecsSinceEpoch() * 1000);
        entries.push_back({info.absoluteFilePath(), name, rank});
    }
    // Newest first; equal stamps (a repeated hour read back as its first occurrence) keep
    // the name order, which for our own names is the order they were written in.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.rank != b.rank) {
            return a.rank > b.rank;
        }
        return a.name > b.name;
    });
    QStringList paths;
    paths.reserve(static_cast<qsizetype>(entries.size()));
    for (const Entry& e : entries) {
        paths.append(e.path);
    }
    return paths;
}

QStringList AutoBackup::prune(const QString& folder, int keep, const Calendar& calendar, const QString& justWritten)
{
    const QStringList all = backups(folder, calendar);
    // Made absolute so it compares with the absolute paths backups() answers. An empty justWritten
    // protects nothing.
    const QString kept = justWritten.isEmpty() ? QString() : QFileInfo(justWritten).absoluteFilePath();
    QStringList tried;
    // Starting at max(keep, 1) spares the newest entries, so with a keep of 0 or less the newest
    // still stays. Example: keep 3 with six backups looks at indices 3 to 5.
    for (qsizetype i = std::max(keep, 1); i < all.size(); ++i) {
        const QString& path = all[i];
        const QFileInfo info(path);
        // Skipped entries still hold their place in the ranking, so one among the newest uses up a
        // kept position.
        if (path == kept || !isAutomaticName(info.fileName(), calendar)) {
            continue;
        }
        // The path is recorded before the recheck, so the result also lists entries that the
        // recheck then leaves in place.
        tried.append(path);
        // Checked again right before removal: only a regular file goes, never a link or a folder.
        const QFileInfo now(path);
        if (now.isSymLink() || !now.isFile()) {
            continue;
        }
        QFile::remove(path);
    }
    return tried;
}

} // namespace tobaru
