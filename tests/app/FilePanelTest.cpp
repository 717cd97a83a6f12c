#include "PanelAnswer.h"
#include "Settle.h"
#include "ShellFixture.h"

#include "frame/AppState.h"
#include "frame/FilePanel.h"
#include "frame/Preferences.h"
#include "ops/SampleLibrary.h"
#include "shell/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QScopeGuard>
#include <QTimer>

#include <sys/stat.h>

using namespace tobaru;
using events::settle;

class FilePanelTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        preferences = std::make_unique<Preferences>(
            std::make_unique<QSettings>(m_home->filePath(QStringLiteral("panels.conf")), QSettings::IniFormat));
    }

    QString makeFolder(const QString& name) const
    {
        const QString path = m_home->filePath(name);
        QDir().mkpath(path);
        return path;
    }

    std::unique_ptr<Preferences> preferences;
};

TEST_F(FilePanelTest, StartsInTheFolderAskedForElseTheLastUsedElseHome)
{
    const QString statements = makeFolder(QStringLiteral("Statements"));
    const QString exports = makeFolder(QStringLiteral("Exports"));
    const QString gone = makeFolder(QStringLiteral("Old/Gone/Deeper"));
    QDir(m_home->filePath(QStringLiteral("Old/Gone"))).removeRecursively();
    struct Case {
        const char* name;
        QString remembered;
        QString preferred;
        QString expected;
    };
    const Case cases[] = {
        {"nothing remembered", QString(), QString(), QDir::homePath()},
        {"the last folder used", statements, QString(), statements},
        {"a folder asked for comes first", statements, exports, exports},
        {"a folder since removed gives way to its parent", gone, QString(), m_home->filePath(QStringLiteral("Old"))},
        {"a relative folder is never the working folder", QStringLiteral("Statements"), QString(), QDir::homePath()},
    };
    ASSERT_NE(QDir::currentPath(), QDir::homePath());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        preferences->remove(QLatin1StringView(FilePanel::lastFolderKey));
        if (!c.remembered.isEmpty()) {
            preferences->setValue(QLatin1StringView(FilePanel::lastFolderKey), c.remembered);
        }
        EXPECT_EQ(FilePanel::startFolder(preferences.get(), c.preferred), c.expected);
    }
    EXPECT_EQ(FilePanel::startFolder(nullptr), QDir::homePath());
}

TEST_F(FilePanelTest, APanelRemembersTheFolderChosenForTheNext)
{
    const QString statements = makeFolder(QStringLiteral("Bank/Statements"));
    const QString statement = statements + QStringLiteral("/march.csv");
    QFile file(statement);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    PanelAnswer answer;
    answer.answerNext(statement);
    EXPECT_EQ(FilePanel::openFile(
                  nullptr, QStringLiteral("Import Transactions"), QStringLiteral("All Files (*)"), preferences.get()),
        statement);
    EXPECT_EQ(answer.folder, QDir::homePath()) << "the first panel opens at home, not the working folder";

    // A save panel then opens there, its suggested name in that folder; cancelling changes nothing.
    answer.answerNext(QString());
    EXPECT_EQ(FilePanel::saveFile(
                  nullptr, QStringLiteral("Report.csv"), QStringLiteral("CSV Files (*.csv)"), preferences.get()),
        std::nullopt);
    EXPECT_EQ(answer.folder, statements);
    EXPECT_EQ(answer.suggested, statements + QStringLiteral("/Report.csv"));
    EXPECT_EQ(FilePanel::startFolder(preferences.get()), statements);
}

TEST_F(FilePanelTest, TheStatementImportOfTheFileMenuUsesIt)
{
    writeOpenLibrary(SampleLibrary::make(now, QStringLiteral("CAD"), Calendar::utc()));
    TobaruApp& app = startApp();
    app.showMainWindow();
    settle();
    const QString statements = makeFolder(QStringLiteral("Downloads"));
    app.preferences()->setValue(QLatin1StringView(FilePanel::lastFolderKey), statements);
    auto* import = app.mainWindow()->findChild<QAction*>(QStringLiteral("importTransactions"));
    ASSERT_NE(import, nullptr);
    PanelAnswer answer;
    answer.answerNext(QString());
    import->trigger();
    settle();
    EXPECT_EQ(answer.folder, statements);
}

// Every file of the user's transactions is written as the reports' are: owner-only, whatever
// the umask, under the format's extension when the name was typed without one.
TEST_F(FilePanelTest, TransactionExportsAreOwnerOnlyWithTheirExtension)
{
    const Library library = SampleLibrary::make(now, QStringLiteral("CAD"), Calendar::utc());
    writeOpenLibrary(library);
    TobaruApp& app = startApp();
    app.showMainWindow();
    settle();
    const mode_t oldMask = ::umask(022);
    // Put back however the test ends, so no later test runs under this one's umask.
    const auto restoreMask = qScopeGuard([oldMask] { ::umask(oldMask); });
    const QString exports = makeFolder(QStringLiteral("Exports"));
    app.appState()->setSelection(SidebarItem::account(library.accounts.front().id));
    settle();
    struct Case {
        const char* action;
        const char* typed;
        const char* written;
    };
    for (const Case& c : {Case {"exportCSV", "everything", "everything.csv"}, Case {"exportQIF", "one", "one.qif"}}) {
        SCOPED_TRACE(c.action);
        auto* action = app.mainWindow()->findChild<QAction*>(QString::fromLatin1(c.action));
        ASSERT_NE(action, nullptr);
        PanelAnswer answer;
        answer.answerNext(exports + u'/' + QString::fromLatin1(c.typed));
        action->trigger();
        settle();
        ASSERT_TRUE(answer.answered);
        const QString path = exports + u'/' + QString::fromLatin1(c.written);
        struct stat info {
        };
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_GT(info.st_size, 0);
    }
}
