#pragma once

#include "Settle.h"
#include "access/Authenticator.h"
#include "frame/Preferences.h"
#include "model/Library.h"
#include "money/Clock.h"
#include "ops/SampleLibrary.h"
#include "shell/TobaruApp.h"
#include "store/InMemoryLegacyKeyStore.h"
#include "store/InMemoryPasswordStore.h"
#include "store/LibraryStore.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace tobaru
{

class PinnedClock : public Clock
{
public:
    explicit PinnedClock(Instant now)
        : m_now(now)
    {
    }
    Instant now() const override { return m_now; }
    Calendar calendar() const override { return Calendar::utc(); }
    void setNow(Instant now) { m_now = now; }

private:
    Instant m_now;
};

// A fresh home for one test: HOME, XDG_DATA_HOME and XDG_CONFIG_HOME in a temporary folder,
// in-memory secret stores and a clock pinned at 2026-03-15 12:00 UTC. Restores the variables
// afterwards.
class ShellFixture : public ::testing::Test
{
protected:
    static constexpr Instant now = Instant::fromSeconds(1773576000);

    void SetUp() override
    {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            m_saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        }
        freshHome();
    }

    // Ends every program started so far and moves to a new empty home.
    void freshHome()
    {
        m_apps.clear();
        refusals.clear();
        m_home = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(m_home->isValid());
        qputenv("HOME", m_home->path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", (m_home->path() + "/data").toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (m_home->path() + "/config").toLocal8Bit());
    }

    void TearDown() override
    {
        m_apps.clear();
        for (const auto& [name, value, wasSet] : m_saved) {
            if (wasSet) {
                qputenv(name, value);
            } else {
                qunsetenv(name);
            }
        }
    }

    TobaruApp::Environment environment(std::optional<QString> rememberedPassword = std::nullopt)
    {
        TobaruApp::Environment env = TobaruApp::systemEnvironment();
        env.passwordStore
            = [rememberedPassword] { return std::make_unique<InMemoryPasswordStore>(rememberedPassword); };
        env.legacyKeys = [] { return std::make_unique<InMemoryLegacyKeyStore>(); };
        m_clock = std::make_shared<PinnedClock>(now);
        env.clock = m_clock;
        env.kdfIterations = 10'000;
        env.refuse = [this](const QString& title, const QString& message) {
            refusals.append(title);
            refusals.append(message);
        };
        env.quitOnSignals = false;
        return env;
    }

    QString dataFile() const { return TobaruApp::systemEnvironment().dataFilePath; }

    void setSetting(const QString& key, const QVariant& value)
    {
        QSettings settings(TobaruApp::systemEnvironment().settingsFilePath, QSettings::IniFormat);
        settings.setValue(key, value);
    }

    void writeDataFile(const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(dataFile()).absolutePath());
        QFile file(dataFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A plain library file the user chose to keep unencrypted: it opens at start-up.
    void writeOpenLibrary(const Library& library)
    {
        writeDataFile(LibraryStore::encode(library));
        setSetting(LibraryStore::unencryptedKey, true);
    }

    TobaruApp& startApp(TobaruApp::Environment env)
    {
        m_apps.push_back(std::make_unique<TobaruApp>(std::move(env)));
        TobaruApp& app = *m_apps.back();
        started = app.start();
        return app;
    }
    TobaruApp& startApp() { return startApp(environment()); }
    // Gives the open library of `app` a data-file password and waits until it is written under it.
    static void protect(TobaruApp& app, const QString& password)
    {
        QFuture<void> done = app.store()->setPassword(password, false);
        tobaru::events::settle([&] { return done.isFinished(); });
    }
    // `library`, opened at start-up with its main window shown, the screen lock on as `lockOn` says and
    // `authenticator` as the system's check; with `password`, the library has that data-file password first.
    TobaruApp& startWithLock(const Library& library, bool lockOn, std::shared_ptr<const Authenticator> authenticator,
        const std::optional<QString>& password = std::nullopt)
    {
        writeOpenLibrary(library);
        setSetting(QString::fromLatin1(Preferences::requireAuthenticationKey), lockOn);
        TobaruApp::Environment env = environment();
        env.authenticator = [authenticator = std::move(authenticator)] { return authenticator; };
        TobaruApp& app = startApp(std::move(env));
        if (password) {
            protect(app, *password);
        }
        app.showMainWindow();
        tobaru::events::settle();
        return app;
    }
    // The sample library, opened at start-up with its main window shown.
    TobaruApp& startWithSample()
    {
        writeOpenLibrary(SampleLibrary::make(now, QStringLiteral("CAD"), Calendar::utc()));
        TobaruApp& app = startApp();
        EXPECT_TRUE(started);
        app.showMainWindow();
        tobaru::events::settle();
        return app;
    }
    // Ends every program started so far, keeping the home: the next start is a new run over it.
    void endApps() { m_apps.clear(); }

    // The clock of the program last given an environment; it stays where it is until a test moves it.
    PinnedClock& clock() { return *m_clock; }

    std::unique_ptr<QTemporaryDir> m_home;
    QStringList refusals;
    bool started = false;

private:
    struct Saved {
        const char* name;
        QByteArray value;
        bool wasSet;
    };
    QList<Saved> m_saved;
    std::shared_ptr<PinnedClock> m_clock;
    std::vector<std::unique_ptr<TobaruApp>> m_apps;
};

} // namespace tobaru
