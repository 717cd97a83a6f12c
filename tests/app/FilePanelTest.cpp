/*
 * Tests how file panels choose their starting folder and how they remember the last folder chosen.
 * Each test either reads or seeds the folder stored under FilePanel::lastFolderKey, in a
 * Preferences backed by an INI file in the fixture's home. It then drives a panel through
 * PanelAnswer, which supplies the next panel's answer and exposes the folder and suggested name
 * that panel opened with. The later tests start the whole app and reach the panels through its
 * actions and its settings window. They check which window owns a panel, and the permissions and
 * extensions of the files that exports write.
 */
#include "Activate.h"
#include "PanelAnswer.h"
#include "Settle.h"
#include "ShellFixture.h"

#include "frame/AppState.h"
#include "frame/FilePanel.h"
#include "frame/Preferences.h"
#include "kit/Alert.h"
#include "ops/SampleLibrary.h"
#include "settings/DataSettings.h"
#include "settings/SettingsView.h"
#include "settings/SettingsWindow.h"
#include "shell/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <sys/stat.h>

using namespace tobaru;
using events::settle;

class FilePanelTest : public ShellFixture
{
protected:
    // Each test gets its own Preferences over an INI file inside the fixture's home folder, so a
    // folder remembered in one test never reaches another.
    void SetUp() override
    {
        ShellFixture::SetUp();
        preferences = std::make_unique<Preferences>(
            std::make_unique<QSettings>(m_home->filePath(QStringLiteral("panels.conf")), QSettings::IniFormat));
    }

    // Creates the folder and any missing parents under the fixture's home, and returns its
    // absolute path for the cases to compare against.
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
    // Removing Old/Gone also removes Deeper, so the remembered folder and its parent are both
    // missing. The expected Old shows that the start folder climbs more than one level, to the
    // nearest folder that still exists.
    const QString gone = makeFolder(QStringLiteral("Old/Gone/Deeper"));
    QDir(m_home->filePath(QStringLiteral("Old/Gone"))).removeRecursively();
    struct Case {
        const char* name;
        QString remembered;
        QString preferred;
        QString expected;
    };
    // The cases trace this order of preference: a preferred folder first, then the remembered one
    // or its nearest existing ancestor, then home. A relative path counts as nothing remembered.
    const Case cases[] = {
        {"nothing remembered", QString(), QString(), QDir::homePath()},
        {"the last folder used", statements, QString(), statements},
        {"a folder asked for comes first", statements, exports, exports},
        {"a folder since removed gives way to its parent", gone, QString(), m_home->filePath(QStringLiteral("Old"))},
        {"a relative folder is never the working folder", QStringLiteral("Statements"), QString(), QDir::homePath()},
    };
    // The relative case would pass by accident if the working folder were home, so this checks
    // that its expected home differs from where a relative path would resolve.
    ASSERT_NE(QDir::currentPath(), QDir::homePath());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The key is cleared before each case so that a value set by the previous case never leaks
        // into one that remembers nothing.
        preferences->remove(QLatin1StringView(FilePanel::lastFolderKey));
        if (!c.remembered.isEmpty()) {
            preferences->setValue(QLatin1StringView(FilePanel::lastFolderKey), c.remembered);
        }
        EXPECT_EQ(FilePanel::startFolder(preferences.get(), c.preferred), c.expected);
    }
    // With no preferences at all, the start folder is home.
    EXPECT_EQ(FilePanel::startFolder(nullptr), QDir::homePath());
}

TEST_F(FilePanelTest, APanelRemembersTheFolderChosenForTheNext)
{
    const QString statements = makeFolder(QStringLiteral("Bank/Statements"));
    const QString statement = statements + QStringLiteral("/march.csv");
    QFile file(statement);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // answerNext(statement) makes the next panel return that file, as if the user had chosen it.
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
    // The folder remembered is the one holding march.csv, not the file itself, and the suggested
    // name Report.csv is joined onto that folder.
    EXPECT_EQ(answer.folder, statements);
    EXPECT_EQ(answer.suggested, statements + QStringLiteral("/Report.csv"));
    EXPECT_EQ(FilePanel::startFolder(preferences.get()), statements);
}

TEST_F(FilePanelTest, TheStatementImportOfTheFileMenuUsesIt)
{
    // Writes a sample library in CAD so that the app starts with an open library, as the main
    // window's actions expect.
    writeOpenLibrary(SampleLibrary::make(now, QStringLiteral("CAD"), Calendar::utc()));
    TobaruApp& app = startApp();
    app.showMainWindow();
    settle();
    const QString statements = makeFolder(QStringLiteral("Downloads"));
    // Seeds the remembered folder through the app's own preferences rather than the fixture's
    // separate store, since that is the store the action's panel reads.
    app.preferences()->setValue(QLatin1StringView(FilePanel::lastFolderKey), statements);
    auto* import = app.mainWindow()->findChild<QAction*>(QStringLiteral("importTransactions"));
    ASSERT_NE(import, nullptr);
    PanelAnswer answer;
    // The empty answer cancels the panel, so only the folder it opened at is checked.
    answer.answerNext(QString());
    import->trigger();
    settle();
    EXPECT_EQ(answer.folder, statements);
}

// A question just answered can still be the active window while it waits to be deleted. A panel
// started then opens over the window beneath it, not over the question, whose deletion would take
// the running panel with it.
TEST_F(FilePanelTest, APanelStartedAsTheActiveWindowClosesOpensOverTheWindowBeneath)
{
    TobaruApp& app = startWithSample();
    app.showSettings();
    SettingsWindow* settings = app.settingsWindow();
    ASSERT_NE(settings, nullptr);
    // Shows the Data tab so that its erase and import buttons are on screen before the cases click
    // them.
    DataSettings* data = settings->view()->data();
    settings->view()->showTab(data);
    // A failed ASSERT inside the lambda only returns from the lambda. A missing action therefore
    // stops just that trigger, and the case then fails on shown being false.
    const auto trigger = [&app](const char* name) {
        auto* action = app.mainWindow()->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr);
        action->trigger();
    };
    struct Case {
        const char* name;
        std::function<void()> start;
    };
    const Case cases[] = {
        {"File ▸ Import Transactions…", [&] { trigger("importTransactions"); }},
        {"File ▸ Export ▸ All Transactions as CSV…", [&] { trigger("exportCSV"); }},
        {"Settings ▸ Data ▸ Import…", [&] { data->importButton()->click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds the same situation: the settings window active, the erase
        // confirmation opened over it and rejected, and left waiting to be deleted while still the
        // active window.
        activate(*settings);
        data->eraseButton()->click();
        const QPointer<Alert> question = data->confirmation();
        ASSERT_NE(question, nullptr);
        activate(*question);
        question->reject();
        events::settle();
        // These checks are the precondition the case rests on. If the question were already
        // deleted or no longer active, the panel's owner would be chosen some other way and the
        // case would prove nothing.
        ASSERT_TRUE(question);
        ASSERT_FALSE(question->isVisible());
        ASSERT_EQ(QApplication::activeWindow(), question.data()) << "the question closed is still the active one";

        bool shown = false;
        QPointer<QWidget> owner;
        bool ownerShown = false;
        // Hooks the next modal QFileDialog to record its parent, and whether that parent was
        // visible at that moment. It then rejects the dialog so the action returns.
        PanelAnswer::whenModal<QFileDialog>([&](QFileDialog* panel) {
            shown = true;
            owner = panel->parentWidget();
            ownerShown = owner && owner->isVisible();
            panel->reject();
        });
        c.start();
        events::settle();
        ASSERT_TRUE(shown);
        // Once events settle the question has been deleted. The hook having run with a live owner
        // shows the panel outlived that deletion.
        EXPECT_FALSE(question) << "the question is gone";
        EXPECT_EQ(owner, settings) << "the panel belongs to the window the question was over";
        EXPECT_TRUE(ownerShown);
    }
    settings->close();
    app.mainWindow()->close();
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
    // A umask of 022 alone would leave new files readable by group and others (0644), so getting
    // 0600 shows the export sets the permissions itself.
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
        // The typed names carry no extension, so finding the files under .csv and .qif shows the
        // export added the format's own.
        answer.answerNext(exports + u'/' + QString::fromLatin1(c.typed));
        action->trigger();
        settle();
        ASSERT_TRUE(answer.answered);
        const QString path = exports + u'/' + QString::fromLatin1(c.written);
        // Zero-initialised so that a failed stat leaves no stale values in the fields checked
        // after it.
        struct stat info {
        };
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
        // Masking with 0777 drops the file-type bits of st_mode, leaving only the permission bits
        // to compare with owner read and write.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        // A nonzero size shows the export wrote content, not just an empty file with the right
        // mode.
        EXPECT_GT(info.st_size, 0);
    }
}
