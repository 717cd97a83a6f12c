/*
 * Tests the automatic backup rules against a fixed Toronto test calendar. It covers how the policy
 * clamps its settings, how a backup file name is built from the local wall time and read back, and
 * when a backup is due by calendar days across clock changes. It then checks which folder entries
 * count as backups and how pruning keeps the newest. The folder tests make real files, folders and
 * symlinks in temporary directories. The helpers build instants from Toronto wall times and reduce
 * paths to bare file names.
 */
#include "store/AutoBackup.h"
#include "store/AutoBackupPolicy.h"
#include "support/TestCalendar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tobaru;

namespace
{

// Reads the wall time in the Toronto test calendar, so the stamps and day lengths below follow
// that zone's clock changes.
Instant instantAt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return *toronto().date(y, mo, d, h, mi, s);
}

// Writes one byte; an ASSERT inside a void helper only returns from the helper, so a failed open
// is reported but the calling test keeps running.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
}

// Keeps the input order, so a listing can be compared to its expected newest-first order by name
// alone.
QStringList names(const QStringList& paths)
{
    QStringList out;
    for (const QString& p : paths) {
        out.append(QFileInfo(p).fileName());
    }
    return out;
}

} // namespace

TEST(AutoBackupTest, PolicyClampsIntervalAndKeep)
{
    struct Case {
        int interval, keep, wantInterval, wantKeep;
    };
    // Interval clamps to 1 through 365 and keep to 1 through 500: {0, 1000} gives {1, 500}, {400,
    // 0} gives {365, 1}, and {-3, -1} gives {1, 1}.
    for (const Case c : {Case {0, 1000, 1, 500}, Case {400, 0, 365, 1}, Case {-3, -1, 1, 1}, Case {7, 10, 7, 10}}) {
        const AutoBackupPolicy p(true, c.interval, c.keep, false);
        EXPECT_EQ(p.intervalDays, c.wantInterval) << c.interval;
        EXPECT_EQ(p.keep, c.wantKeep) << c.keep;
    }
    // Equality covers every constructor argument: changing only the first or the last flag makes
    // the policies differ.
    EXPECT_EQ(AutoBackupPolicy(true, 1, 10, true), AutoBackupPolicy(true, 1, 10, true));
    EXPECT_NE(AutoBackupPolicy(true, 1, 10, true), AutoBackupPolicy(true, 1, 10, false));
    EXPECT_NE(AutoBackupPolicy(true, 1, 10, true), AutoBackupPolicy(false, 1, 10, true));
}

TEST(AutoBackupTest, FileNameIsTheLocalWallTime)
{
    // The stamp uses hyphens in the time, so 14:07:09 local becomes "14-07-09", and reading the
    // name back gives the same instant.
    EXPECT_EQ(AutoBackup::fileName(instantAt(2026, 3, 5, 14, 7, 9), toronto()),
        QStringLiteral("Tobaru Backup 2026-03-05 14-07-09.tobaru"));
    EXPECT_EQ(AutoBackup::stampOfFileName(QStringLiteral("Tobaru Backup 2026-03-05 14-07-09.tobaru"), toronto()),
        instantAt(2026, 3, 5, 14, 7, 9));
    // Rejected: hour 24 is out of range, a name with no stamp, a trailing extra extension, and a
    // lower-case first letter, so the match is case-sensitive over the whole name.
    for (const char* bad : {"Tobaru Backup 2026-03-05 24-07-09.tobaru", "Tobaru Backup copy.tobaru",
             "Tobaru Backup 2026-03-05 14-07-09.tobaru.tmp", "tobaru Backup 2026-03-05 14-07-09.tobaru"}) {
        EXPECT_FALSE(AutoBackup::stampOfFileName(QString::fromUtf8(bad), toronto())) << bad;
    }
}

TEST(AutoBackupTest, DueTest)
{
    struct Case {
        const char* what;
        std::optional<Instant> last;
        int interval;
        Instant now;
        bool due;
    };
    const Instant now = instantAt(2026, 6, 10, 12);
    // Due means at least interval calendar days have passed in the zone, not interval times 86400
    // seconds. For example, noon before the spring change plus 23 hours already reads noon the
    // next day, so it is due. Intervals below 1 act as 1, and a last backup later than now is due.
    const Case cases[] = {
        {"never backed up", std::nullopt, 1, now, true},
        {"last in the future", now.addingSeconds(1), 1, now, true},
        {"exactly a day", instantAt(2026, 6, 9, 12), 1, now, true},
        {"a second short of a day", instantAt(2026, 6, 9, 12, 0, 1), 1, now, false},
        {"interval 0 acts as 1", instantAt(2026, 6, 9, 12), 0, now, true},
        {"interval -3 acts as 1", instantAt(2026, 6, 9, 12, 0, 1), -3, now, false},
        {"a week not yet", instantAt(2026, 6, 4, 12), 7, now, false},
        {"a week", instantAt(2026, 6, 3, 12), 7, now, true},
        // Across the spring change a day is 23 hours: due after 23, not 24.
        {"spring day is 23 hours", instantAt(2026, 3, 7, 12), 1, instantAt(2026, 3, 7, 12).addingSeconds(23 * 3600),
            true},
        {"spring, an hour short", instantAt(2026, 3, 7, 12), 1, instantAt(2026, 3, 7, 12).addingSeconds(22 * 3600),
            false},
        // Across the autumn change a day is 25 hours.
        {"autumn day is 25 hours", instantAt(2026, 10, 31, 12), 1, instantAt(2026, 10, 31, 12).addingSeconds(25 * 3600),
            true},
        {"autumn, 24 hours is not enough", instantAt(2026, 10, 31, 12), 1,
            instantAt(2026, 10, 31, 12).addingSeconds(24 * 3600), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AutoBackup::isDue(c.last, c.interval, c.now, toronto()), c.due) << c.what;
    }
}

TEST(AutoBackupTest, ListingKeepsOnlyRegularBackupFilesNewestFirst)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString d = dir.path() + QLatin1Char('/');
    // Only the first three names are real backups; the others differ by prefix case, extension
    // case, extension, or have no stamp at all.
    for (const char* name : {"Tobaru Backup 2026-01-01 00-00-00.tobaru", "Tobaru Backup 2026-03-01 08-00-00.tobaru",
             "Tobaru Backup 2025-12-31 23-59-59.tobaru", "tobaru Backup 2026-02-01 00-00-00.tobaru",
             "Tobaru Backup 2026-02-01 00-00-00.TOBARU", "Tobaru Backup 2026-02-01 00-00-00.quorvane",
             "Library.quorvane"}) {
        touch(d + QString::fromUtf8(name));
    }
    // A folder and a symlink that carry valid backup names and the newest stamps; neither may
    // appear, because only regular files count.
    ASSERT_TRUE(QDir(d).mkdir(QStringLiteral("Tobaru Backup 2027-01-01 00-00-00.tobaru")));
    ASSERT_TRUE(QFile::link(
        d + QStringLiteral("Library.quorvane"), d + QStringLiteral("Tobaru Backup 2027-02-01 00-00-00.tobaru")));

    // Newest first by the stamp in the name: March, then January, then the last second of the year
    // before.
    EXPECT_EQ(names(AutoBackup::backups(d, toronto())),
        (QStringList {QStringLiteral("Tobaru Backup 2026-03-01 08-00-00.tobaru"),
            QStringLiteral("Tobaru Backup 2026-01-01 00-00-00.tobaru"),
            QStringLiteral("Tobaru Backup 2025-12-31 23-59-59.tobaru")}));
    // A folder that does not exist gives an empty list, not a failure.
    EXPECT_TRUE(AutoBackup::backups(d + QStringLiteral("missing"), toronto()).isEmpty());
}

TEST(AutoBackupTest, PruneKeepsTheNewestAndNeverTheJustWrittenFile)
{
    struct Case {
        const char* what;
        int keep;
        QString justWritten;
        QStringList remaining;
    };
    const QString n1 = QStringLiteral("Tobaru Backup 2026-01-01 00-00-00.tobaru");
    const QString n2 = QStringLiteral("Tobaru Backup 2026-01-02 00-00-00.tobaru");
    const QString n3 = QStringLiteral("Tobaru Backup 2026-01-03 00-00-00.tobaru");
    const QString odd = QStringLiteral("Tobaru Backup my copy.tobaru");
    // The unstamped odd file is still there in every expected list. Keep values below 1 still
    // leave the newest stamped file, and keep 10 removes nothing.
    const Case cases[] = {
        {"keep 2", 2, QString(), {n3, n2, odd}},
        {"keep 0 keeps the newest", 0, QString(), {n3, odd}},
        {"keep -1 keeps the newest", -1, QString(), {n3, odd}},
        {"keep more than there are", 10, QString(), {n3, n2, n1, odd}},
        // A clock set back makes the file just written look oldest; it must stay.
        {"just written survives", 1, n1, {n3, n1, odd}},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString d = dir.path() + QLatin1Char('/');
        for (const QString& n : {n1, n2, n3, odd}) {
            touch(d + n);
        }
        // The odd name has no stamp, so it ranks by its time; make it the oldest.
        QFile oddFile(d + odd);
        // setFileTime works only on an open file, hence the open before changing the modification
        // time.
        ASSERT_TRUE(oddFile.open(QIODevice::ReadWrite));
        ASSERT_TRUE(oddFile.setFileTime(QDateTime::fromSecsSinceEpoch(0), QFileDevice::FileModificationTime));
        oddFile.close();

        // An empty case value passes a null path, meaning no file is protected.
        const QString written = c.justWritten.isEmpty() ? QString() : d + c.justWritten;
        AutoBackup::prune(d, c.keep, toronto(), written);
        // QDir::Files lists only files, and sorting both lists compares which files are left
        // regardless of their order.
        QStringList left = QDir(d).entryList(QDir::Files);
        QStringList want = c.remaining;
        left.sort();
        want.sort();
        EXPECT_EQ(left, want) << c.what;
    }
}

TEST(AutoBackupTest, PruneNeverFollowsLinksOrEntersFolders)
{
    // The second directory holds a file outside the backup folder, reachable only through a
    // symlink.
    QTemporaryDir dir, elsewhere;
    ASSERT_TRUE(dir.isValid() && elsewhere.isValid());
    const QString d = dir.path() + QLatin1Char('/');
    const QString target = elsewhere.path() + QStringLiteral("/precious.txt");
    touch(target);
    touch(d + QStringLiteral("Tobaru Backup 2026-05-01 00-00-00.tobaru"));
    // The link and the folder both carry stamps older than the real backup, so with keep 1 they
    // are the ones a prune would remove if it treated them as backups.
    ASSERT_TRUE(QFile::link(target, d + QStringLiteral("Tobaru Backup 2020-01-01 00-00-00.tobaru")));
    ASSERT_TRUE(QDir(d).mkdir(QStringLiteral("Tobaru Backup 2019-01-01 00-00-00.tobaru")));
    touch(d + QStringLiteral("Tobaru Backup 2019-01-01 00-00-00.tobaru/inside.txt"));

    AutoBackup::prune(d, 1, toronto());
    EXPECT_TRUE(QFileInfo::exists(target));
    // Checks the link entry itself, not only its target, so deleting the link alone would also
    // fail here.
    EXPECT_TRUE(QFileInfo(d + QStringLiteral("Tobaru Backup 2020-01-01 00-00-00.tobaru")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(d + QStringLiteral("Tobaru Backup 2019-01-01 00-00-00.tobaru/inside.txt")));
}
