#include "Settle.h"
#include "ShellFixture.h"

#include "frame/FilePanel.h"
#include "frame/Preferences.h"
#include "ops/SampleLibrary.h"
#include "shell/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTimer>

using namespace tobaru;
using events::settle;

namespace
{

// Answers the next file panel as a person would: notes the folder it opened in and the name it
// suggests, then chooses `choice` (or cancels when empty).
struct PanelAnswer {
    QString folder;
    QString suggested;

    void answerNext(const QString& choice)
    {
        QTimer::singleShot(0, [this, choice] {
            auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!panel) {
                return;
            }
            folder = panel->directory().absolutePath();
            suggested = panel->selectedFiles().value(0);
            if (choice.isEmpty()) {
                panel->reject();
                return;
            }
            panel->selectFile(choice);
            static_cast<QDialog*>(panel)->accept();
        });
    }
};

} // namespace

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
