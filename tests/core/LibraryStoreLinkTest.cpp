#include "LibraryStoreFixture.h"

#include "store/LibraryFiles.h"
#include "store/StoreError.h"

#include <unistd.h>

using namespace tobaru;
using namespace tobaru::storetest;

namespace
{

using State = LibraryStore::AccessState;

QString linkTargetOf(const QString& path)
{
    char target[4096];
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
    return length > 0 ? QFile::decodeName(QByteArray(target, int(length))) : QString();
}

class LibraryStoreLinks : public LibraryStoreTest
{
protected:
    // The data file's place holds a link to `target`, written as `written`.
    void linkDataFile(const QString& written)
    {
        QDir().mkpath(dataFolder());
        ASSERT_EQ(::symlink(QFile::encodeName(written).constData(), QFile::encodeName(dataPath()).constData()), 0);
    }

    QString synced() const { return home.filePath(QStringLiteral("Synced")); }
};

} // namespace

// A library kept elsewhere through a link (a synced or mounted folder) stays there: each save
// replaces the file the link leads to, owner-only, and the link stays as it was.
TEST_F(LibraryStoreLinks, SavesReplaceTheLinkedFileAndKeepTheLink)
{
    struct Case {
        const char* name;
        // How the link names its target, and the links in between.
        QString written;
        QStringList between;
    };
    const Case cases[] = {
        {"absolute", home.filePath(QStringLiteral("Synced/Library.quorvane")), {}},
        {"relative", QStringLiteral("../Synced/Library.quorvane"), {}},
        {"through a second link", home.filePath(QStringLiteral("Synced/Current.quorvane")),
            {QStringLiteral("Library.quorvane")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.reset();
        QDir(dataFolder()).removeRecursively();
        QDir(synced()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(synced()));
        const QString target = home.filePath(QStringLiteral("Synced/Library.quorvane"));
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(LibraryStore::encode(sampleLibrary()));
        file.close();
        ASSERT_TRUE(file.setPermissions(
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        for (const QString& next : c.between) {
            ASSERT_EQ(::symlink(QFile::encodeName(next).constData(), QFile::encodeName(c.written).constData()), 0);
        }
        // Relative to the link's own folder, as the system reads it.
        QDir().mkpath(home.filePath(QStringLiteral("Quorvane")));
        linkDataFile(c.written);
        setUnencryptedByChoice(true);

        LibraryStore& s = makeStore();
        ASSERT_EQ(s.accessState(), State::open());
        ASSERT_EQ(s.library(), sampleLibrary());
        for (int save = 1; save <= 10; ++save) {
            s.mutate(QStringLiteral("Add"), [save](Library& l) { addEntry(l, QStringLiteral("Save %1").arg(save)); });
            s.saveNow();
            ASSERT_EQ(s.lastError(), std::nullopt);
        }
        EXPECT_TRUE(LibraryFiles::isLink(dataPath()));
        EXPECT_EQ(linkTargetOf(dataPath()), c.written);
        EXPECT_FALSE(LibraryFiles::isLink(target));
        QFile saved(target);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(LibraryStore::decode(saved.readAll()), s.library());
        EXPECT_EQ(s.library().transactions.size(), sampleLibrary().transactions.size() + 10);
        EXPECT_EQ(modeOf(target), 0600);
        EXPECT_EQ(QDir(synced()).entryList(QDir::Files | QDir::Hidden).size(), 1 + c.between.size());
        EXPECT_EQ(otherFiles(), QStringList());

        // Read back through the link, it is the library saved.
        const Library written = s.library();
        store.reset();
        EXPECT_EQ(makeStore().library(), written);
    }
}

// A link that leads nowhere (a drive not mounted) or to a folder is a library that can't be
// read, named by where it should be: never a new empty library saved over the link.
TEST_F(LibraryStoreLinks, ALinkToNoFileIsAnUnreadableLibraryNamingItsTarget)
{
    struct Case {
        const char* name;
        QString target;
        bool makeFolder;
        QString says;
    };
    const QString missing = home.filePath(QStringLiteral("Unmounted/Library.quorvane"));
    const QString folder = home.filePath(QStringLiteral("Synced/Library.quorvane"));
    const Case cases[] = {
        {"dangling", missing, false, QStringLiteral("nothing is there")},
        {"to a folder", folder, true, QStringLiteral("which is a folder")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.reset();
        QDir(dataFolder()).removeRecursively();
        QDir(synced()).removeRecursively();
        if (c.makeFolder) {
            ASSERT_TRUE(QDir().mkpath(c.target));
        }
        linkDataFile(c.target);
        setUnencryptedByChoice(true);

        LibraryStore& s = makeStore();
        EXPECT_EQ(s.accessState().state, State::Case::legacyUnavailable);
        EXPECT_FALSE(s.accessState().recoverable);
        EXPECT_FALSE(s.isNewLibrary());
        EXPECT_TRUE(s.accessState().reason.contains(u'“' + c.target + u'”')) << s.accessState().reason.toStdString();
        EXPECT_TRUE(s.accessState().reason.contains(c.says)) << s.accessState().reason.toStdString();

        // Nothing the user can do short of starting over writes at the link or behind it.
        s.mutate(QStringLiteral("Edit"), [](Library& l) { l.currencyCode = QStringLiteral("USD"); });
        s.saveNow();
        EXPECT_EQ(outcomeOf(s.setPassword(password, false)), nullptr);
        spin(LibraryStore::saveDelayMilliseconds + 200);
        EXPECT_TRUE(LibraryFiles::isLink(dataPath()));
        EXPECT_EQ(linkTargetOf(dataPath()), c.target);
        EXPECT_EQ(QFileInfo(c.target).isDir(), c.makeFolder);
        EXPECT_FALSE(QFileInfo(c.target).isFile());
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(missing).path()));
    }
}

// The writer keeps a link whatever it writes through it, and makes no folder a link leads to.
TEST_F(LibraryStoreLinks, TheWriterNeverMakesTheFolderALinkLeadsTo)
{
    const QString missing = home.filePath(QStringLiteral("Unmounted/Export.csv"));
    const QString link = home.filePath(QStringLiteral("Export.csv"));
    ASSERT_EQ(::symlink(QFile::encodeName(missing).constData(), QFile::encodeName(link).constData()), 0);
    EXPECT_THROW(OwnerOnlyFileWriter().writeOwnerOnly(link, "a,b\n"), StoreError);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(missing).path()));
    EXPECT_TRUE(LibraryFiles::isLink(link));

    ASSERT_TRUE(QDir().mkpath(QFileInfo(missing).path()));
    OwnerOnlyFileWriter().writeOwnerOnly(link, "a,b\n");
    EXPECT_TRUE(LibraryFiles::isLink(link));
    EXPECT_EQ(modeOf(missing), 0600);
}
