/*
 * Drives the whole program shell through its windows: the main window, Settings, sheets, alerts,
 * file panels and the lock, using GoogleTest cases on the ShellFixture base, Qt Test's simulated
 * input and the fixture's event-settling helpers. Each case starts a TobaruApp over a temporary
 * home, sends keys or clicks as the desktop would, and checks the shared AppState (sheet, alert,
 * busy message, selection), the store's library and the backup controller. A HeldWorkPool keeps
 * background reads from finishing until the case lets go, so the end of a read can be placed while
 * a sheet, question, lock or restore is open. Keyring doubles count, delay or refuse the password
 * store's questions. Most cases loop over a table of cases under SCOPED_TRACE, and many call
 * freshHome or endApps between rows so no file or setting carries over.
 */
#include "Activate.h"
#include "FakeAuthenticator.h"
#include "FakeBackupPanels.h"
#include "HeldWorkPool.h"
#include "Keys.h"
#include "OwnScreen.h"
#include "PanelAnswer.h"
#include "Settle.h"
#include "ShellFixture.h"
#include "core/QuickenPackageFixture.h"

#include "accounts/AccountEditor.h"
#include "backup/BackupActions.h"
#include "backup/BackupController.h"
#include "backup/PasswordPrompt.h"
#include "dashboard/DashboardView.h"
#include "frame/AppState.h"
#include "frame/BusyPanel.h"
#include "frame/Confirmation.h"
#include "frame/PlaceholderScreen.h"
#include "frame/Preferences.h"
#include "frame/SheetScaffold.h"
#include "frame/WindowLock.h"
#include "gate/NewPasswordForm.h"
#include "gate/SetPasswordSheet.h"
#include "importing/QuickenImportAction.h"
#include "investing/InvestingView.h"
#include "investing/InvestmentAccountView.h"
#include "kit/ActionText.h"
#include "kit/Alert.h"
#include "planning/BillsView.h"
#include "planning/BudgetView.h"
#include "register/RegisterView.h"
#include "reports/ReportsView.h"
#include "settings/BackupSettings.h"
#include "settings/DataSettings.h"
#include "settings/SecuritySettings.h"
#include "settings/SettingsView.h"
#include "settings/SettingsWindow.h"
#include "shell/ContentView.h"
#include "shell/DetailView.h"
#include "shell/MainWindow.h"
#include "shell/MenuCommands.h"
#include "store/AutoBackup.h"
#include "store/LibraryCrypto.h"
#include "store/LibraryCryptoError.h"
#include "store/PasswordKey.h"
#include "store/StoreBackups.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QWindow>

#include <csignal>

using namespace tobaru;

namespace
{

// Builds an account with a new random id on every call, so two accounts made with the same name
// are still distinct and libraries built from them compare unequal. Defaults give an open chequing
// account.
Account account(const QString& name, AccountType type = AccountType::chequing, bool closed = false)
{
    Account a;
    a.id = QUuid::createUuid();
    a.name = name;
    a.type = type;
    a.isClosed = closed;
    return a;
}

// A scheduled transaction of minus forty on `accountID`, due at `next` and repeating at
// `frequency`, with a fresh id per call. The tests only vary the payee, the date and the
// frequency; the amount is the same for every reminder.
ScheduledTransaction reminder(const QUuid& accountID, const QString& payee, Instant next, Frequency frequency)
{
    ScheduledTransaction r;
    r.id = QUuid::createUuid();
    r.payee = payee;
    r.accountID = accountID;
    // The literal is fixed and parses, so the parse result is unwrapped with value() directly.
    r.amount = Decimal::parse(QStringLiteral("-40")).value();
    r.frequency = frequency;
    r.nextDate = next;
    return r;
}

// Seconds in a day (24 × 3600 = 86,400), for Instant::addingSeconds: `now.addingSeconds(-2 * day)`
// is two days before the fixture's clock.
constexpr std::int64_t day = 86'400;

// Whether the keys typed go to `window`, once the window system has said so. QWindow::isActive(),
// and so QTest::qWaitForWindowActive(), is true of an alert while the window it blocks has them.
bool holdsKeyboard(const QWidget* window)
{
    // Waits for the window system to move the focus, then checks again, since the wait can end
    // without the condition holding. The windowHandle() check keeps a widget that has no native
    // window from passing when no window has focus, as both sides would then be null.
    events::settle([window] { return QGuiApplication::focusWindow() == window->windowHandle(); });
    return window->windowHandle() && QGuiApplication::focusWindow() == window->windowHandle();
}

Alert* clickableAlert(ContentView* content)
{
    // The content view may keep an alert that is hidden; only a visible one counts, and null
    // otherwise lets callers wait on it with settle.
    Alert* box = content->alert();
    return box && box->isVisible() ? box : nullptr;
}

// Keyrings that count every question they are asked (the real ones answer over D-Bus, and may
// first have to be started).
class CountingKeyring : public InMemoryPasswordStore
{
public:
    // The counter is shared through a shared_ptr so the test can still read it after the program
    // takes the store from the factory. Each of the four overrides adds one before handing the
    // call on, so a call that throws is counted too.
    CountingKeyring(std::optional<QString> value, std::shared_ptr<int> calls)
        : InMemoryPasswordStore(std::move(value))
        , m_calls(std::move(calls))
    {
    }
    std::optional<QString> load() override
    {
        ++*m_calls;
        return InMemoryPasswordStore::load();
    }
    void save(const QString& password) override
    {
        ++*m_calls;
        InMemoryPasswordStore::save(password);
    }
    void remove() override
    {
        ++*m_calls;
        InMemoryPasswordStore::remove();
    }
    bool exists() override
    {
        ++*m_calls;
        return InMemoryPasswordStore::exists();
    }

private:
    std::shared_ptr<int> m_calls;
};

// A keyring that answers only once `answers` holds, the window's events running meanwhile, as the
// desktop's keyring runs them while it is asked over D-Bus; then keeps the password, or, unless
// `keeps`, finds no keyring service to keep it.
class WaitingKeyring : public InMemoryPasswordStore
{
public:
    // `answers` is the condition save() waits on; `keeps` chooses between storing the password and
    // refusing it as if no keyring service ran.
    explicit WaitingKeyring(std::function<bool()> answers, bool keeps = true)
        : m_answers(std::move(answers))
        , m_keeps(keeps)
    {
    }
    void save(const QString& password) override
    {
        // Blocks inside save() while running events, so work queued meanwhile (a sealing pass
        // reporting its error) gets to finish before the keyring answers. The refusal comes only
        // after that wait, which fixes the order in which the two problems are reported.
        events::settle(m_answers);
        if (!m_keeps) {
            throw LibraryCryptoError::keychain(LibraryCryptoError::keyringNoService);
        }
        InMemoryPasswordStore::save(password);
    }

private:
    std::function<bool()> m_answers;
    bool m_keeps;
};

// A keyring that can't keep a password: no keyring service is running.
class FailingKeyring : public InMemoryPasswordStore
{
public:
    // Only save() refuses; loading, removing and existence checks fall through to the in-memory
    // store.
    void save(const QString&) override { throw LibraryCryptoError::keychain(LibraryCryptoError::keyringNoService); }
};

class CountingLegacyKeys : public InMemoryLegacyKeyStore
{
public:
    // Used together with CountingKeyring on the same counter, so one count covers questions to
    // both the password store and the legacy key store.
    explicit CountingLegacyKeys(std::shared_ptr<int> calls)
        : m_calls(std::move(calls))
    {
    }
    std::optional<SymmetricKey> loadKey() override
    {
        ++*m_calls;
        return InMemoryLegacyKeyStore::loadKey();
    }

private:
    std::shared_ptr<int> m_calls;
};

} // namespace

// Fixture adding helpers over ShellFixture: lookups of the content view and menu commands, reads
// that can be started and held, a planted oversized backup, quitting through the real event loop,
// and the sequences that put a finished read behind an open question. Helpers that assert are
// called under ASSERT_NO_FATAL_FAILURE by the tests, since a failed ASSERT only returns from the
// helper itself.
class ShellTest : public ShellFixture
{
protected:
    ContentView* content(TobaruApp& app) { return app.mainWindow()->contentView(); }
    MenuCommands* menus(TobaruApp& app) { return app.mainWindow()->menuCommands(); }
    // Looks the action up by object name; a missing action records a failure naming it but returns
    // false instead of dereferencing null, so a table of checks carries on to its other rows.
    bool enabled(TobaruApp& app, const char* name)
    {
        QAction* action = menus(app)->action(QString::fromLatin1(name));
        EXPECT_NE(action, nullptr) << name;
        return action && action->isEnabled();
    }

    // A file read that ends when the work pool is let go: a statement through File ▸ Import
    // Transactions…, or the other program's file.
    struct Read {
        // Shown in SCOPED_TRACE, so it must be a plain C string.
        const char* name;
        // Starts the read in a given program; the read then runs on the work pool, ending only
        // once the pool is let go if a HeldWorkPool is holding it.
        std::function<void(TobaruApp&)> start;
    };
    // Writes the statement file as soon as this is called, not when the read starts, so a table of
    // cases built up front already has the file on disk. The path is captured by value because the
    // returned lambda outlives this call. The panel answer is set up before triggering the action,
    // since the action opens its file panel and returns only once the panel has been answered.
    Read statementRead()
    {
        const QString path = m_home->filePath(QStringLiteral("Statement.csv"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // A header and a single row that reads as a transaction, so the read ends with something
        // to review rather than an alert.
        file.write("Date,Description,Amount\n2026-03-01,Coffee,-4.50\n");
        return {"a statement", [this, path](TobaruApp& app) {
                    PanelAnswer answer;
                    answer.answerNext(path);
                    menus(app)->action(QStringLiteral("importTransactions"))->trigger();
                    EXPECT_TRUE(answer.answered);
                }};
    }
    // The package belongs to the fixture and is shared by every call in one test, so the store
    // named "data" is added only the first time; a second call with `withAccount` finds it and
    // adds nothing. Passing false adds nothing, so a package never given the store makes the read
    // end with an error instead of a review.
    Read quickenRead(bool withAccount)
    {
        if (withAccount && !QFileInfo::exists(quickenPackage.path() + QStringLiteral("/data"))) {
            quickenPackage.addStore(QStringLiteral("data"),
                "INSERT INTO ZACCOUNT (Z_PK, Z_ENT, ZNAME, ZTYPENAME, ZCURRENCY) VALUES (1, 1, 'Chequing', "
                "'CHECKING', 'CAD');");
        }
        return {"the other program's file", [this](TobaruApp& app) {
                    // Opens the import of the package directly, without a file panel, using the
                    // package's own temporary root.
                    QuickenImportAction::open(app.context(), quickenPackage.path(), quickenPackage.temporaryRoot());
                }};
    }
    // A plain automatic backup of the size no backup may have (sparse), in the backup folder of `app`:
    // no sealing pass can open it.
    static QString plantLargeBackup(TobaruApp& app)
    {
        // Named as the automatic backup of two days before the clock's `now`, so it sits in the
        // backup folder beside, and distinct from, the backup the start wrote at `now`.
        const QString path = QDir(app.backups()->folder())
                                 .filePath(AutoBackup::fileName(now.addingSeconds(-2 * day), Calendar::utc()));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The opening of a JSON document that is never closed; resize() then grows the file with
        // zero bytes up to the largest size allowed, making a file that cannot be read however it
        // is treated.
        file.write("{\"accounts\": [");
        EXPECT_TRUE(file.resize(StoreBackups::maxBackupSize));
        return path;
    }
    // Runs the events until the automatic backup due at the start has been written.
    static void startBackupWritten(TobaruApp& app)
    {
        // Waits for a recorded backup and no backup still running; the assertion after it is what
        // fails when the wait gives up.
        events::settle([&app] { return app.backups()->lastBackup() && !app.backups()->isBackingUp(); });
        ASSERT_TRUE(app.backups()->lastBackup());
    }

    // Quits `app` as a person does, by `how` in its main window (Ctrl+Q, File ▸ Quit), with the
    // program's event loop running: only a running program quits.
    static void quitBy(TobaruApp& app, const std::function<void(TobaruApp&)>& how)
    {
        // Queues `how` to run once exec() has started, since quitting needs a running loop to
        // leave. The guard timer ends the loop with code 1 after ten seconds and sets `stuck`, so
        // a quit that never happens fails instead of hanging the test. The main window is the
        // context object, so the queued call is dropped if that window is destroyed first.
        QTimer::singleShot(0, app.mainWindow(), [&app, how] { how(app); });
        bool stuck = false;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&stuck] {
            stuck = true;
            QCoreApplication::exit(1);
        });
        guard.start(10'000);
        // Returns when the program quits by its own path, or when the guard ends the loop.
        QApplication::exec();
        ASSERT_FALSE(stuck) << "the program didn't quit";
    }

    // Other work takes the turn: a statement read from the main window, held in `pool` until
    // readReviewed().
    void readHeld(TobaruApp& app, std::optional<HeldWorkPool>& pool)
    {
        // Emplaced in the caller's optional so that readReviewed() can later find and let go of
        // the same pool. The main window is activated because Import Transactions… belongs to it;
        // the busy message shows the read has started and is now held.
        pool.emplace();
        ASSERT_TRUE(pool->isHeld());
        activate(*app.mainWindow());
        statementRead().start(app);
        ASSERT_TRUE(app.appState()->busyMessage());
    }
    // The read held in `pool`, if any, let go to its end, and the review it opens closed.
    void readReviewed(TobaruApp& app, std::optional<HeldWorkPool>& pool)
    {
        // A case without other work never made a pool, and then there is nothing to let go or
        // review.
        if (!pool) {
            return;
        }
        // Letting go finishes the read; the review it opens is a sheet over the main window,
        // rejected so the next case starts without one.
        pool->letGo();
        readEnds(app);
        ASSERT_TRUE(app.appState()->sheet());
        content(app)->sheetDialog()->reject();
        events::settle();
    }

    // The alert the window says next, `title` (and `message`, when given): over Settings, which
    // the desktop keeps where it was, in front of the main window, with the keyboard in the alert;
    // then answered.
    void answeredOverSettings(TobaruApp& app, const QString& title, const QString& message = QString())
    {
        // Waits for a visible alert, then checks both its widget parent and its native transient
        // parent are Settings: the transient parent is what makes the desktop stack the alert
        // above Settings rather than above the main window. Answered with its first button, after
        // which Settings must still be showing.
        events::settle([&] { return clickableAlert(content(app)) != nullptr; });
        Alert* box = clickableAlert(content(app));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->title(), title);
        if (!message.isEmpty()) {
            EXPECT_EQ(box->message(), message);
        }
        SettingsWindow* settings = app.settingsWindow();
        EXPECT_EQ(box->parentWidget(), settings);
        ASSERT_NE(box->windowHandle(), nullptr);
        EXPECT_EQ(box->windowHandle()->transientParent(), settings->windowHandle());
        EXPECT_TRUE(QTest::qWaitForWindowActive(box));
        box->buttons().first()->click();
        events::settle();
        EXPECT_TRUE(settings->isVisible());
    }

    // Runs the events until the read has ended.
    static void readEnds(TobaruApp& app)
    {
        // A cleared busy message is the sign the read has ended, with either its review or an
        // alert.
        events::settle([&app] { return !app.appState()->busyMessage(); });
        ASSERT_FALSE(app.appState()->busyMessage());
    }

    // Reads a statement that ends while `button`'s question in Settings ▸ Data is open, so its
    // review waits behind it; `question`, still open.
    void readBehindQuestion(TobaruApp& app, QPushButton* button, QPointer<Alert>& question)
    {
        // The order matters: the read starts from the main window and is held, Settings then opens
        // `button`'s question, and only then is the pool let go, so the read finishes with the
        // question already open and its review has to wait. The QPointer out-parameter lets the
        // caller see whether the question has since closed.
        activate(*app.mainWindow());
        HeldWorkPool pool;
        ASSERT_TRUE(pool.isHeld());
        statementRead().start(app);
        activate(*app.settingsWindow());
        QTest::mouseClick(button, Qt::LeftButton);
        question = app.settingsWindow()->view()->data()->confirmation();
        ASSERT_NE(question, nullptr);
        pool.letGo();
        readEnds(app);
        ASSERT_FALSE(app.appState()->sheet()) << "the review waits behind the question";
    }

    // Settings on its Data tab, and a statement's review waiting behind the question of Erase All
    // Data…, `question`, still open.
    DataSettings* reviewBehindErase(TobaruApp& app, QPointer<Alert>& question)
    {
        // Shows Settings, switches to Data and puts a statement's review behind Erase All Data…'s
        // question; returns the Data tab so the caller can press its other buttons.
        app.showSettings();
        DataSettings* data = app.settingsWindow()->view()->data();
        app.settingsWindow()->view()->showTab(data);
        readBehindQuestion(app, data->eraseButton(), question);
        return data;
    }

    // Made once per test and shared by all of that test's cases; see quickenRead().
    tobaru::testing::QuickenPackage quickenPackage;
};

// On a screen with room for it; a smaller screen makes it smaller (see WindowPlacementTest).
TEST_F(ShellTest, TheWindowOpensAtItsDefaultSizeAndKeepsItsMinimum)
{
    // Sizes are only checked on a screen of exactly this size; elsewhere the test hands over to
    // expectPassesOnOwnScreen and returns, since a smaller screen would shrink the window.
    const QSize screen(1920, 1080);
    if (!onOwnScreen(screen)) {
        return expectPassesOnOwnScreen(screen);
    }
    TobaruApp& app = startApp();
    ASSERT_TRUE(started);
    EXPECT_EQ(app.mainWindow()->windowTitle(), "Tobaru");
    EXPECT_EQ(app.mainWindow()->size(), QSize(1280, 820));
    EXPECT_EQ(app.mainWindow()->minimumSize(), QSize(980, 620));
}

TEST_F(ShellTest, StartUpStatesPickTheRightCover)
{
    // One library, once encoded plainly and once sealed with a key derived from "hunter22". The
    // iteration count and salt are fixed so the same key comes out on every run, and the
    // remembered-password case can open the file with the password its keyring returns.
    Library library(QStringLiteral("CAD"));
    library.accounts.append(account(QStringLiteral("Chequing")));
    const QByteArray plain = LibraryStore::encode(library);
    PasswordHeader header;
    header.iterations = 10'000;
    header.salt = QByteArray(16, '\x2a');
    const QByteArray encrypted = LibraryCrypto::encrypt(plain, PasswordKey::derive(QStringLiteral("hunter22"), header));

    struct Case {
        const char* what;
        std::optional<QByteArray> file;
        bool keepPlain;
        bool requireAuthentication;
        std::optional<QString> remembered;
        ContentView::Cover cover;
        // Questions to the keyring until the window has settled: only a file sealed with a
        // password needs one.
        int keyringCalls = 0;
    };
    // Each row picks a data file (none, plain, sealed, or an empty damaged one), whether the
    // no-password choice and authentication are set, what the keyring remembers, and the cover the
    // window must show. For example, "encrypted, remembered password" asks the keyring once, gets
    // "hunter22", opens the library and shows no cover, while "encrypted, nothing remembered" asks
    // once and gets nothing, so the gate stays.
    const Case cases[] = {
        {"first run", std::nullopt, false, false, std::nullopt, ContentView::Cover::accessGate},
        {"plain file without the no-password choice", plain, false, false, std::nullopt,
            ContentView::Cover::accessGate},
        {"plain file kept plain", plain, true, false, std::nullopt, ContentView::Cover::none},
        {"open library, authentication required", plain, true, true, std::nullopt, ContentView::Cover::lockView},
        {"first run, authentication required", std::nullopt, false, true, std::nullopt, ContentView::Cover::accessGate},
        {"encrypted, nothing remembered", encrypted, false, false, std::nullopt, ContentView::Cover::accessGate, 1},
        {"encrypted, remembered password", encrypted, false, false, QStringLiteral("hunter22"),
            ContentView::Cover::none, 1},
        {"damaged file", QByteArray(), false, false, std::nullopt, ContentView::Cover::accessGate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts over in a new home, so no file or setting of one row reaches the next.
        freshHome();
        if (c.file) {
            writeDataFile(*c.file);
        }
        setSetting(LibraryStore::unencryptedKey, c.keepPlain);
        setSetting(QString::fromLatin1(Preferences::requireAuthenticationKey), c.requireAuthentication);
        TobaruApp::Environment env = environment();
        auto calls = std::make_shared<int>(0);
        // Both factories share one counter, so `keyringCalls` counts questions to the password
        // store and to the legacy key store together; plain and missing files must ask neither.
        env.passwordStore
            = [calls, remembered = c.remembered] { return std::make_unique<CountingKeyring>(remembered, calls); };
        env.legacyKeys = [calls] { return std::make_unique<CountingLegacyKeys>(calls); };
        TobaruApp& app = startApp(std::move(env));
        ASSERT_TRUE(started);
        app.showMainWindow();
        events::settle();
        ContentView* view = content(app);
        EXPECT_EQ(view->cover(), c.cover);
        // Every cover other than none disables the split view, blurs by 24 and puts a cover screen
        // up; no cover means blur 0 and no cover screen.
        const bool covered = c.cover != ContentView::Cover::none;
        EXPECT_EQ(view->splitView()->isEnabled(), !covered);
        EXPECT_EQ(view->targetBlurRadius(), covered ? 24 : 0);
        EXPECT_EQ(view->coverScreen() != nullptr, covered);
        EXPECT_EQ(*calls, c.keyringCalls);
        // Only the row whose keyring held the right password ends with the password counted as
        // saved.
        EXPECT_EQ(app.store()->isPasswordSaved(), c.remembered.has_value());
    }
}

TEST_F(ShellTest, SettingsIsMadeWhenFirstWantedAndOpensOnItsFirstTab)
{
    writeOpenLibrary(Library(QStringLiteral("CAD")));
    TobaruApp& app = startApp();
    app.showMainWindow();
    events::settle();
    // Settings is built lazily: showing the main window alone doesn't make it.
    EXPECT_FALSE(app.hasSettingsWindow()) << "the first frame doesn't need it";

    menus(app)->action(QStringLiteral("settings"))->trigger();
    events::settle();
    ASSERT_TRUE(app.hasSettingsWindow());
    SettingsWindow* settings = app.settingsWindow();
    EXPECT_TRUE(settings->isVisible());
    EXPECT_EQ(settings->view()->currentIndex(), 0);
    EXPECT_EQ(settings->view()->tabText(0), "General");
    // Settings holds the lock's switch, so it has to stay usable while the main window is locked.
    EXPECT_TRUE(WindowLock::isKeptOverLock(settings)) << "it holds the lock's switch";

    // Closed and asked for again: the same window, on the tab last shown.
    settings->view()->setCurrentIndex(2);
    // Closing only hides it: asking again gives the same object, still on tab 2.
    settings->close();
    menus(app)->action(QStringLiteral("settings"))->trigger();
    events::settle();
    EXPECT_EQ(app.settingsWindow(), settings);
    EXPECT_TRUE(settings->isVisible());
    EXPECT_EQ(settings->view()->currentIndex(), 2);
}

// Asked for while it is minimized, Settings comes back: shown, no longer minimized, in front, with
// the keyboard; or, while an alert or a sheet stands over it, the keyboard goes to that, and the
// person's next key answers it.
TEST_F(ShellTest, SettingsAskedForWhileMinimizedComesBack)
{
    // Each of the three things that can stand over Settings is combined with both ways of asking
    // for Settings, six runs in all.
    TobaruApp& app = startWithSample();
    MainWindow* window = app.mainWindow();
    app.showSettings();
    SettingsWindow* settings = app.settingsWindow();
    ASSERT_NE(settings, nullptr);
    SecuritySettings* security = settings->view()->security();
    struct Over {
        const char* name;
        // Opens it from Settings, and returns it; none for nothing over Settings.
        std::function<QWidget*()> open;
        Qt::Key answer;
        std::function<bool()> answered;
    };
    const Over overs[] = {
        {"nothing over it", {}, Qt::Key_unknown, {}},
        {"an alert over it",
            [&]() -> QWidget* {
                // Settings is the active window when the alert is raised, so the alert opens over
                // it; Return answers it and clears the message, which `answered` checks.
                app.appState()->setAlertMessage(QStringLiteral("That file isn’t a statement Tobaru can read."));
                events::settle();
                return clickableAlert(content(app));
            },
            Qt::Key_Return, [&] { return !app.appState()->alertMessage(); }},
        {"Set Password's sheet over it",
            [&]() -> QWidget* {
                settings->view()->showTab(security);
                events::untilLaidOut();
                QTest::mouseClick(security->setPasswordButton(), Qt::LeftButton);
                events::settle();
                return security->openSheet();
            },
            Qt::Key_Escape, [&] { return !security->openSheet(); }},
    };
    struct Way {
        const char* name;
        std::function<void()> ask;
    };
    const Way ways[] = {
        {"Ctrl+,", [&] { keys::click(window->windowHandle(), Qt::Key_Comma, Qt::ControlModifier); }},
        {"File ▸ Settings…", [&] { menus(app)->action(QStringLiteral("settings"))->trigger(); }},
    };
    for (const Over& over : overs) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(over.name) + ", " + way.name);
            activate(*settings);
            // Held in a QPointer because answering the alert or sheet can delete it; for "nothing
            // over it" the window that should get the keyboard is Settings itself.
            const QPointer<QWidget> front = over.open ? over.open() : settings;
            ASSERT_TRUE(front && front->isVisible());
            // Minimized, then the main window activated, so Settings has to be brought back rather
            // than simply raised.
            settings->showMinimized();
            events::settle();
            ASSERT_TRUE(settings->isMinimized());
            activate(*window);
            way.ask();
            events::settle();
            EXPECT_TRUE(settings->isVisible());
            EXPECT_FALSE(settings->isMinimized());
            // With something over Settings, the keyboard must land in that window, not in Settings
            // beneath it.
            EXPECT_TRUE(holdsKeyboard(front));
            if (!over.open) {
                continue;
            }
            // Sent to whichever window the window system says has focus, as a person's key would
            // go, so this checks where the keyboard really ended up.
            keys::click(QGuiApplication::focusWindow(), over.answer, Qt::NoModifier);
            events::settle();
            EXPECT_TRUE(over.answered()) << "the key went to the window it blocks";
            EXPECT_TRUE(settings->isVisible());
            // The answered window may already be gone; only one still alive is closed by hand, so
            // the next run starts clean.
            if (front) {
                qobject_cast<QDialog*>(front.data())->reject();
                events::settle();
            }
        }
    }
    settings->close();
    window->close();
}

TEST_F(ShellTest, TheLockCoversAnOpenLibraryUntilTheWindowIsUnlocked)
{
    // Authentication is off, so Lock has nothing to do and is disabled.
    writeOpenLibrary(Library(QStringLiteral("CAD")));
    TobaruApp& app = startApp();
    ContentView* view = content(app);
    EXPECT_EQ(view->cover(), ContentView::Cover::none);
    EXPECT_FALSE(enabled(app, "lock")) << "nothing to lock without the setting";

    // Turning the setting on does not lock an unlocked window by itself.
    app.preferences()->setValue(QString::fromLatin1(Preferences::requireAuthenticationKey), true);
    EXPECT_EQ(view->cover(), ContentView::Cover::none);
    ASSERT_TRUE(enabled(app, "lock"));
    menus(app)->action(QStringLiteral("lock"))->trigger();
    EXPECT_EQ(view->cover(), ContentView::Cover::lockView);
    EXPECT_FALSE(view->splitView()->isEnabled());

    // The cover follows AppState's unlocked flag directly: unlocking removes it and locking again
    // puts it back.
    app.appState()->setUnlocked(true);
    EXPECT_EQ(view->cover(), ContentView::Cover::none);
    app.appState()->setUnlocked(false);
    EXPECT_EQ(view->cover(), ContentView::Cover::lockView);
    // Turning the setting off removes the lock cover even while the window is locked.
    app.preferences()->setValue(QString::fromLatin1(Preferences::requireAuthenticationKey), false);
    EXPECT_EQ(view->cover(), ContentView::Cover::none);
}

TEST_F(ShellTest, SettingTheSheetOpensTheRoutedDialogAndClosingItResetsTheSheet)
{
    // Routing from AppState's sheet to a dialog: setting a sheet opens a window-modal dialog with
    // the sheet's title, and each way of closing it (Cancel, reject(), or the program clearing the
    // sheet) leaves both the sheet state and the dialog pointer empty.
    writeOpenLibrary(Library(QStringLiteral("CAD")));
    TobaruApp& app = startApp();
    app.showMainWindow();
    ContentView* view = content(app);
    EXPECT_EQ(view->sheetDialog(), nullptr);

    app.appState()->setSheet(ActiveSheet::newAccount());
    QDialog* dialog = view->sheetDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->windowTitle(), "New Account");
    auto* scaffold = dialog->findChild<SheetScaffold*>();
    ASSERT_NE(scaffold, nullptr);
    scaffold->cancelButton()->click();
    EXPECT_FALSE(app.appState()->sheet());
    EXPECT_EQ(view->sheetDialog(), nullptr);

    // Closing by the window's own means resets it too.
    app.appState()->setSheet(ActiveSheet::category(std::nullopt, CategoryKind::income));
    ASSERT_NE(view->sheetDialog(), nullptr);
    EXPECT_EQ(view->sheetDialog()->windowTitle(), "New Category");
    view->sheetDialog()->reject();
    EXPECT_FALSE(app.appState()->sheet());

    // The program can withdraw a sheet.
    app.appState()->setSheet(ActiveSheet::updatePrices());
    // Held in a QPointer to tell hiding from deletion: once the program withdraws the sheet, the
    // dialog is still alive but no longer visible.
    QPointer<QDialog> withdrawn = view->sheetDialog();
    app.appState()->setSheet(std::nullopt);
    EXPECT_EQ(view->sheetDialog(), nullptr);
    ASSERT_TRUE(withdrawn);
    EXPECT_FALSE(withdrawn->isVisible());
    app.mainWindow()->close();
}

// A read that ends while a sheet is open never takes its place: its review opens once the sheet
// has closed, and what was typed there is saved or dropped as the person chose.
TEST_F(ShellTest, AReviewReadyWhileASheetIsOpenWaitsUntilItCloses)
{
    // The first transaction of the sample is the one the edit sheets open; its id is read once and
    // reused by every case.
    TobaruApp& app = startWithSample();
    ContentView* view = content(app);
    const QUuid transactionID = app.store()->library().transactions.front().id;
    // Builds predicates over a library; the name and id are captured by value so each predicate
    // outlives the call that made it.
    const auto accountNamed = [](const QString& name) {
        return [name](const Library& library) {
            return std::any_of(library.accounts.cbegin(), library.accounts.cend(),
                [&name](const Account& account) { return account.name == name; });
        };
    };
    const auto payeeIs = [transactionID](const QString& payee) {
        return [transactionID, payee](const Library& library) {
            return std::any_of(library.transactions.cbegin(), library.transactions.cend(),
                [&](const Transaction& t) { return t.id == transactionID && t.payee == payee; });
        };
    };
    // Returns null when the sheet has no account editor, so a case pairing a field with the wrong
    // sheet fails at the ASSERT instead of crashing.
    const auto nameField = [](QDialog* sheet) -> QLineEdit* {
        auto* editor = sheet->findChild<AccountEditor*>();
        return editor ? editor->nameField() : nullptr;
    };
    const auto payeeField = [](QDialog* sheet) { return sheet->findChild<QLineEdit*>(QStringLiteral("payee")); };
    struct Case {
        Read read;
        ActiveSheet::Kind review;
        ActiveSheet sheet;
        std::function<QLineEdit*(QDialog*)> field;
        QString typed;
        std::function<bool(const Library&)> holdsTyped;
        bool save;
    };
    // Each read kind is tried with each sheet, once saved and once cancelled. For example, the
    // second row starts a statement read, opens the edit sheet, types "Corner Bakery" as the
    // payee, lets the read finish, then cancels: the payee stays as it was and the import review
    // opens afterwards.
    const Case cases[] = {
        {statementRead(), ActiveSheet::Kind::importReview, ActiveSheet::newAccount(), nameField,
            QStringLiteral("Holiday Fund"), accountNamed(QStringLiteral("Holiday Fund")), true},
        {statementRead(), ActiveSheet::Kind::importReview, ActiveSheet::editTransaction(transactionID), payeeField,
            QStringLiteral("Corner Bakery"), payeeIs(QStringLiteral("Corner Bakery")), false},
        {quickenRead(true), ActiveSheet::Kind::quickenReview, ActiveSheet::editTransaction(transactionID), payeeField,
            QStringLiteral("Hardware Store"), payeeIs(QStringLiteral("Hardware Store")), true},
        {quickenRead(true), ActiveSheet::Kind::quickenReview, ActiveSheet::newAccount(), nameField,
            QStringLiteral("Car Fund"), accountNamed(QStringLiteral("Car Fund")), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read.name);
        SCOPED_TRACE(c.typed.toStdString());
        HeldWorkPool pool;
        ASSERT_TRUE(pool.isHeld());
        c.read.start(app);
        ASSERT_TRUE(app.appState()->busyMessage());

        app.appState()->setSheet(c.sheet);
        const QPointer<QDialog> sheet = view->sheetDialog();
        ASSERT_NE(sheet, nullptr);
        activate(*sheet);
        QLineEdit* field = c.field(sheet);
        ASSERT_NE(field, nullptr);
        // Selecting first makes the typed text replace the field's value, so its text can later be
        // compared with `typed` alone.
        field->selectAll();
        QTest::keyClicks(field, c.typed);

        // The read finishes while the sheet is open and holds the keyboard; the checks that follow
        // show nothing about the sheet changed.
        pool.letGo();
        readEnds(app);
        EXPECT_EQ(view->sheetDialog(), sheet) << "the sheet being typed in stays";
        ASSERT_TRUE(sheet);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(field->text(), c.typed);
        EXPECT_EQ(app.appState()->sheet(), c.sheet);

        auto* scaffold = sheet->findChild<SheetScaffold*>();
        ASSERT_NE(scaffold, nullptr);
        (c.save ? scaffold->primaryButton() : scaffold->cancelButton())->click();
        events::settle();
        EXPECT_EQ(c.holdsTyped(app.store()->library()), c.save);
        // The review the read ended with, of the kind the read makes, opens only now.
        ASSERT_TRUE(app.appState()->sheet()) << "the review opens once the sheet has closed";
        EXPECT_EQ(app.appState()->sheet()->kind, c.review);
        ASSERT_NE(view->sheetDialog(), nullptr);
        EXPECT_TRUE(view->sheetDialog()->isVisible());
        view->sheetDialog()->reject();
        events::settle();
        EXPECT_FALSE(app.appState()->sheet());
    }
    app.mainWindow()->close();
}

// Finished work waits while the person has any sheet, panel or prompt of the program open, in
// any of its windows, however it is run: the keys typed there stay there, and the review opens
// once it has closed.
TEST_F(ShellTest, AReviewReadyWhileAnyPanelOrPromptIsOpenWaitsUntilItCloses)
{
    TobaruApp& app = startWithSample();
    protect(app, QStringLiteral("correct horse"));
    ContentView* view = content(app);
    app.showSettings();
    SettingsWindow* settings = app.settingsWindow();
    ASSERT_NE(settings, nullptr);
    // Runs while the window shown is open and has the keyboard.
    using WhileOpen = std::function<void(QWidget * window)>;
    struct Case {
        const char* name;
        // Opens the window, runs `whileOpen` in it, and cancels it.
        std::function<void(const WhileOpen& whileOpen)> run;
    };
    const Case cases[] = {
        {"Settings ▸ Security ▸ Change Password…",
            [&](const WhileOpen& whileOpen) {
                SecuritySettings* security = settings->view()->security();
                settings->view()->showTab(security);
                activate(*settings);
                security->changePasswordButton()->click();
                QDialog* sheet = security->openSheet();
                ASSERT_NE(sheet, nullptr);
                activate(*sheet);
                whileOpen(sheet);
                sheet->reject();
            }},
        {"File ▸ Export's save panel",
            [&](const WhileOpen& whileOpen) {
                activate(*app.mainWindow());
                bool shown = false;
                // The handler runs while the save panel is up, from inside the trigger() call,
                // which returns only after the panel has been rejected; `shown` proves the panel
                // opened at all.
                PanelAnswer::whenModal<QFileDialog>([&](QFileDialog* panel) {
                    shown = true;
                    activate(*panel);
                    whileOpen(panel);
                    panel->reject();
                });
                menus(app)->action(QStringLiteral("exportCSV"))->trigger();
                EXPECT_TRUE(shown);
            }},
        {"Settings ▸ Data ▸ Erase All Data…'s question",
            [&](const WhileOpen& whileOpen) {
                DataSettings* data = settings->view()->data();
                settings->view()->showTab(data);
                activate(*settings);
                data->eraseButton()->click();
                Alert* question = data->confirmation();
                ASSERT_NE(question, nullptr);
                activate(*question);
                whileOpen(question);
                question->reject();
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeldWorkPool pool;
        ASSERT_TRUE(pool.isHeld());
        statementRead().start(app);
        ASSERT_TRUE(app.appState()->busyMessage());
        bool ran = false;
        // Inside the open window: the keyboard must be in a widget of that window. The read is
        // then finished, and neither the review nor any change of active window or focus may
        // follow. For a text field, three keys sent to the active window must all end up in it
        // ("Hig"), so none went to a review opened behind it.
        c.run([&](QWidget* window) {
            ran = true;
            // The activation lands.
            events::settle();
            QWidget* field = QApplication::focusWidget();
            ASSERT_NE(field, nullptr);
            ASSERT_EQ(field->window(), window);
            auto* line = qobject_cast<QLineEdit*>(field);
            if (line) {
                line->selectAll();
            }
            pool.letGo();
            readEnds(app);
            EXPECT_FALSE(app.appState()->sheet()) << "the review waits";
            EXPECT_EQ(view->sheetDialog(), nullptr);
            EXPECT_EQ(QApplication::activeWindow(), window);
            EXPECT_EQ(QApplication::focusWidget(), field) << "the keyboard stays where the person typed";
            // The keys typed next, to the active window as a person's go, land where they typed.
            if (line) {
                for (const char key : {'H', 'i', 'g'}) {
                    // Sent to the active window's native handle rather than to the widget, so Qt
                    // routes the key as it would a real one.
                    QTest::keyClick(QApplication::activeWindow()->windowHandle(), key);
                }
                EXPECT_EQ(line->text(), "Hig");
                EXPECT_FALSE(app.appState()->sheet());
            }
        });
        ASSERT_TRUE(ran);
        // After the case has cancelled its window, the review that waited is the only sheet to
        // open.
        events::settle();
        ASSERT_TRUE(app.appState()->sheet()) << "the review opens once the last has closed";
        EXPECT_EQ(app.appState()->sheet()->kind, ActiveSheet::Kind::importReview);
        ASSERT_NE(view->sheetDialog(), nullptr);
        view->sheetDialog()->reject();
        events::settle();
        EXPECT_FALSE(app.appState()->sheet());
    }
    settings->close();
    app.mainWindow()->close();
}

// The other program's data imported from Settings ▸ Data is reviewed over the main window; once
// the review closes the person is back in Settings, its keyboard where it was.
TEST_F(ShellTest, AReviewOfAnImportStartedFromSettingsGoesBackToSettings)
{
    TobaruApp& app = startWithSample();
    // Called only to add the data store to the package; the Read it returns is not used.
    quickenRead(true);
    app.showSettings();
    SettingsWindow* settings = app.settingsWindow();
    ASSERT_NE(settings, nullptr);
    DataSettings* data = settings->view()->data();
    settings->view()->showTab(data);
    activate(*settings);
    // Focus is put on Import… so that, once the review closes, the test can check the keyboard
    // went back to that exact button.
    data->importButton()->setFocus(Qt::TabFocusReason);

    PanelAnswer answer;
    answer.answerNext(quickenPackage.path());
    data->importButton()->click();
    ASSERT_TRUE(answer.answered);
    readEnds(app);
    ASSERT_TRUE(app.appState()->sheet());
    EXPECT_EQ(app.appState()->sheet()->kind, ActiveSheet::Kind::quickenReview);
    QDialog* review = content(app)->sheetDialog();
    ASSERT_NE(review, nullptr);
    activate(*review);
    review->reject();
    events::settle();
    // The review opened over the main window, yet closing it returns the person to Settings with
    // the focus where it was.
    EXPECT_EQ(QApplication::activeWindow(), settings);
    EXPECT_EQ(QApplication::focusWidget(), data->importButton());
    settings->close();
    app.mainWindow()->close();
}

// A review waiting when Settings ▸ Data replaces the library goes with the library it was made
// for. Waiting behind a sheet, the sheet closes onto the new library with nothing more to review;
// waiting behind the question itself, it waits on while the answer's backup is written, and opens
// neither before the library is replaced nor after.
TEST_F(ShellTest, AReviewWaitingWhenTheLibraryIsReplacedIsDropped)
{
    // Two ways of waiting (behind a sheet or behind the question itself), each over Load Sample
    // Data… and Erase All Data…, four runs, each mode in a home of its own.
    for (const bool behindSheet : {true, false}) {
        SCOPED_TRACE(behindSheet ? "behind a sheet" : "behind the question");
        freshHome();
        TobaruApp& app = startWithSample();
        ContentView* view = content(app);
        app.showSettings();
        SettingsWindow* settings = app.settingsWindow();
        ASSERT_NE(settings, nullptr);
        DataSettings* data = settings->view()->data();
        settings->view()->showTab(data);
        struct Case {
            const char* name;
            QPushButton* button;
        };
        // Erased last: a library without accounts has nothing to import into.
        const Case cases[] = {
            {"Load Sample Data…", data->loadSampleButton()},
            {"Erase All Data…", data->eraseButton()},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            QPointer<QDialog> sheet;
            QPointer<Alert> question;
            // Behind a sheet: the pool lives only in this block and is let go within it, so the
            // read has ended with its review waiting behind the New Account sheet before anything
            // is replaced.
            if (behindSheet) {
                // File ▸ Import Transactions… is the main window's.
                activate(*app.mainWindow());
                HeldWorkPool pool;
                ASSERT_TRUE(pool.isHeld());
                statementRead().start(app);
                app.appState()->setSheet(ActiveSheet::newAccount());
                sheet = view->sheetDialog();
                ASSERT_NE(sheet, nullptr);
                pool.letGo();
                readEnds(app);
                ASSERT_EQ(app.appState()->sheet(), ActiveSheet::newAccount());
            } else {
                // Behind the question: the very question whose answer replaces the library is the
                // one the review waits behind.
                ASSERT_NO_FATAL_FAILURE(readBehindQuestion(app, c.button, question));
            }

            // Taken after the read has ended, so any difference later comes only from the
            // replacement.
            const Library before = app.store()->library();
            if (!question) {
                activate(*settings);
                c.button->click();
                question = data->confirmation();
                ASSERT_NE(question, nullptr);
            }
            // Whether the library had been replaced when a review opened.
            QList<bool> opened;
            // Records, for every import review shown, whether the library had already been
            // replaced; any entry at all is a failure, and the first one says whether it came
            // before or after.
            const QMetaObject::Connection watch
                = QObject::connect(app.appState(), &AppState::sheetChanged, app.appState(), [&] {
                      const std::optional<ActiveSheet>& shown = app.appState()->sheet();
                      if (shown && shown->kind == ActiveSheet::Kind::importReview) {
                          opened.append(!(app.store()->library() == before));
                      }
                  });
            QTest::mouseClick(Confirmation::actionButton(question), Qt::LeftButton);
            // The answer first writes a backup and then replaces the library, so the wait is for
            // both.
            events::settle([&] { return !(app.store()->library() == before) && !app.backups()->isBackingUp(); });
            const Library replaced = app.store()->library();
            ASSERT_FALSE(replaced == before);

            // The sheet is closed only once the library is replaced, so it closes onto the new
            // library with nothing left to review.
            if (behindSheet) {
                ASSERT_TRUE(sheet);
                sheet->reject();
            }
            events::settle();
            QObject::disconnect(watch);
            EXPECT_TRUE(opened.isEmpty())
                << "a review opened, " << (opened.value(0) ? "after" : "before") << " the library was replaced";
            EXPECT_FALSE(app.appState()->sheet()) << "no review for a library that's gone";
            EXPECT_EQ(view->sheetDialog(), nullptr);
            EXPECT_TRUE(app.store()->library() == replaced);
        }
        settings->close();
        app.mainWindow()->close();
    }
}

// Undo and redo of Load Sample Data replace the library too: a review waiting then goes with it.
TEST_F(ShellTest, AReviewWaitingWhenUndoOrRedoReplacesTheLibraryIsDropped)
{
    // Loads the sample once through Settings so the undo stack holds a step that replaces the
    // library; `first` and `sample` are the two libraries undo and redo switch between.
    TobaruApp& app = startWithSample();
    AppState* state = app.appState();
    MainWindow* window = app.mainWindow();
    app.showSettings();
    SettingsWindow* settings = app.settingsWindow();
    ASSERT_NE(settings, nullptr);
    DataSettings* data = settings->view()->data();
    settings->view()->showTab(data);
    const Library first = app.store()->library();
    activate(*settings);
    data->loadSampleButton()->click();
    ASSERT_NE(data->confirmation(), nullptr);
    Confirmation::actionButton(data->confirmation())->click();
    events::settle([&] { return !(app.store()->library() == first) && !app.backups()->isBackingUp(); });
    const Library sample = app.store()->library();
    ASSERT_FALSE(sample == first);

    struct Case {
        const char* action;
        const Library& after;
    };
    // The cases hold references to `first` and `sample`, which live until the end of the test.
    const Case cases[] = {{"undo", first}, {"redo", sample}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // A question open in Settings holds the review while the main window goes on.
        QPointer<Alert> question;
        // A question in Settings keeps the review waiting while undo or redo is pressed in the
        // main window; once the question is rejected the review must not open for the library that
        // was replaced.
        ASSERT_NO_FATAL_FAILURE(readBehindQuestion(app, data->eraseButton(), question));

        activate(*window);
        // Its key, as the desktop sets it.
        const QList<QKeySequence> shortcuts = menus(app)->action(QString::fromLatin1(c.action))->shortcuts();
        ASSERT_FALSE(shortcuts.isEmpty());
        keys::sequence(window->windowHandle(), shortcuts.first());
        events::settle();
        ASSERT_TRUE(app.store()->library() == c.after);
        ASSERT_TRUE(question);
        question->reject();
        events::settle();
        EXPECT_FALSE(state->sheet()) << "no review for a library that's gone";
        EXPECT_EQ(content(app)->sheetDialog(), nullptr);
    }
    settings->close();
    window->close();
}

// The last prompt a review waits behind closed while a backup is restored: the review waits on
// until the backup is the library, and goes with the library it was made for.
TEST_F(ShellTest, AReviewFreedWhileABackupIsRestoredGoesWithTheLibrary)
{
    // The backup is a plain copy of the data file, so restoring it gives back `saved`; FakePanels
    // answers the restore panel with its path and counts confirmations.
    writeOpenLibrary(SampleLibrary::make(now, QStringLiteral("CAD"), Calendar::utc()));
    const QString backup = m_home->filePath(QStringLiteral("Backup.tobaru"));
    ASSERT_TRUE(QFile::copy(dataFile(), backup));
    auto panels = std::make_shared<PanelLog>();
    panels->restoreAnswer = backup;
    TobaruApp::Environment env = environment();
    env.backupPanels = [panels](QWidget*) { return std::make_unique<FakePanels>(panels); };
    TobaruApp& app = startApp(std::move(env));
    app.showMainWindow();
    events::settle();
    AppState* state = app.appState();
    const Library saved = app.store()->library();
    // Deleting an account makes the current library differ from the backup, so the restore visibly
    // replaces it.
    app.store()->mutate(QStringLiteral("Delete Account"), [](Library& l) { l.accounts.erase(0); });
    QPointer<Alert> question;
    ASSERT_NO_FATAL_FAILURE(reviewBehindErase(app, question));
    SettingsWindow* settings = app.settingsWindow();

    // The backup is read on the work pool, held until the question has closed.
    HeldWorkPool pool;
    ASSERT_TRUE(pool.isHeld());
    activate(*app.mainWindow());
    // The restore confirms once and reads the backup on the held pool, so it stays busy until the
    // pool is let go.
    menus(app)->action(QStringLiteral("restore"))->trigger();
    ASSERT_EQ(panels->confirmations, 1);
    ASSERT_TRUE(state->busyMessage());
    ASSERT_TRUE(question);
    // Closing the question frees the review while the restore is still running, and it must keep
    // waiting rather than open over a library about to be replaced.
    question->reject();
    events::settle();
    EXPECT_FALSE(state->sheet()) << "the review waits while the library is replaced";
    pool.letGo();
    // BackupActions is done once the restore has replaced the library; settling again lets
    // anything queued behind that run.
    events::settle([&] { return !app.mainWindow()->backupActions()->isWorking(); });
    events::settle();
    EXPECT_TRUE(app.store()->library() == saved);
    EXPECT_FALSE(state->sheet()) << "no review for a library that's gone";
    EXPECT_EQ(content(app)->sheetDialog(), nullptr);
    settings->close();
    app.mainWindow()->close();
}

// One piece of work at a time: while File ▸ Restore from Backup… waits for its backup's password,
// what Settings offers meanwhile is refused with why, as while the busy panel is up. Erase All
// Data… (from a question open before, and asked anew), Load Sample Data…, another restore, a
// backup or an import change nothing. The password then restores the backup over the library as
// it was, as one step to undo, and a review that was waiting goes with the library it was made for.
TEST_F(ShellTest, WhileARestoreWaitsForItsPasswordNothingElseStarts)
{
    // A backup holding the sample plus one extra account, sealed with its own password, so that
    // after restoring it the library is recognisably the backup's.
    Library backedUp = SampleLibrary::make(now, QStringLiteral("CAD"), Calendar::utc());
    backedUp.accounts.append(account(QStringLiteral("From the backup")));
    const QString backup = m_home->filePath(QStringLiteral("Earlier.tobaru"));
    {
        QFile file(backup);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(LibraryCrypto::encrypt(
            LibraryStore::encode(backedUp), PasswordKey::newKey(QStringLiteral("earlier password"), 10'000)));
    }
    TobaruApp& app = startWithSample();
    // Unlike the sample, so that loading it would show.
    app.store()->mutate(QStringLiteral("Delete Account"), [](Library& l) { l.accounts.erase(0); });
    const Library before = app.store()->library();
    QPointer<Alert> question;
    DataSettings* data = nullptr;
    // Puts a statement's review behind Erase All Data…'s question before the restore begins; the
    // first attempt answers that question later.
    ASSERT_NO_FATAL_FAILURE(data = reviewBehindErase(app, question));
    SettingsWindow* settings = app.settingsWindow();

    // Opens the button's question and confirms it at once.
    const auto confirm = [&](QPushButton* button) {
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_NE(data->confirmation(), nullptr);
        QTest::mouseClick(Confirmation::actionButton(data->confirmation()), Qt::LeftButton);
    };
    // opensAFilePanel must report that no panel opened: the refusal comes before a file is chosen.
    const auto refusedBeforeItsPanel = [](QPushButton* button) {
        EXPECT_FALSE(PanelAnswer::opensAFilePanel([button] { QTest::mouseClick(button, Qt::LeftButton); }))
            << "no file is chosen in vain";
    };
    struct Attempt {
        const char* name;
        std::function<void()> run;
    };
    const Attempt attempts[] = {
        {"Erase All Data…, asked before",
            [&] {
                ASSERT_TRUE(question);
                QTest::mouseClick(Confirmation::actionButton(question), Qt::LeftButton);
            }},
        {"Load Sample Data…", [&] { confirm(data->loadSampleButton()); }},
        {"Erase All Data…", [&] { confirm(data->eraseButton()); }},
        {"Restore…", [&] { refusedBeforeItsPanel(data->restoreButton()); }},
        {"Back Up…", [&] { refusedBeforeItsPanel(data->backUpButton()); }},
        {"Import Quicken Data File…", [&] { refusedBeforeItsPanel(data->importButton()); }},
    };
    const QString refusal
        = QStringLiteral("Tobaru is still busy: waiting for the backup’s password. Try again when it finishes.");
    bool prompted = false;
    PanelAnswer answer;
    // The panel answer expects the Restore question after the file panel, presses Restore on it,
    // and then arms a handler for the password prompt. All attempts run inside that handler, while
    // the prompt is modal and the restore waits for it.
    answer.expectAlert = true;
    answer.alertButton = QStringLiteral("Restore");
    answer.afterAlert = [&] {
        PanelAnswer::whenModal<PasswordPrompt>([&](PasswordPrompt* prompt) {
            prompted = true;
            for (const Attempt& attempt : attempts) {
                SCOPED_TRACE(attempt.name);
                activate(*settings);
                attempt.run();
                events::settle();
                // Any backup a click may have started is waited out before checking, so a backup
                // running in the background can't slip past the check.
                app.backups()->waitForBackup();
                events::settle();
                EXPECT_EQ(app.appState()->alertMessage(), refusal);
                EXPECT_EQ(app.appState()->busyMessage(), std::nullopt);
                EXPECT_TRUE(app.store()->library() == before) << "nothing changed";
                // A visible refusal is answered, and the message is cleared anyway, so the next
                // attempt's check can't see a refusal left from this one.
                if (Alert* box = clickableAlert(content(app))) {
                    box->buttons().first()->click();
                }
                app.appState()->setAlertMessage(std::nullopt);
                events::settle();
            }
            activate(*prompt);
            // Typed one key at a time to the prompt's native window; the password is plain ASCII,
            // so toLatin1 keeps each character.
            for (const QChar c : QStringLiteral("earlier password")) {
                QTest::keyClick(prompt->windowHandle(), c.toLatin1());
            }
            QTest::keyClick(prompt->windowHandle(), Qt::Key_Return);
        });
    };
    answer.answerNext(backup);
    activate(*app.mainWindow());
    menus(app)->action(QStringLiteral("restore"))->trigger();
    // The prompt has been handled and the restore's busy message is gone.
    events::settle([&] { return prompted && !app.appState()->busyMessage(); });
    ASSERT_TRUE(answer.answered);
    ASSERT_TRUE(answer.alertShown);
    ASSERT_TRUE(prompted);
    events::settle([&] { return app.store()->library() == backedUp; });
    EXPECT_TRUE(app.store()->library() == backedUp) << "the backup is restored";
    EXPECT_FALSE(app.appState()->sheet()) << "no review for a library that's gone";
    EXPECT_EQ(content(app)->sheetDialog(), nullptr);
    // Undone, the library is as it was when the restore began.
    EXPECT_EQ(menus(app)->action(QStringLiteral("undo"))->text(), "Undo Restore Backup");
    menus(app)->action(QStringLiteral("undo"))->trigger();
    events::settle();
    EXPECT_TRUE(app.store()->library() == before);
    settings->close();
    app.mainWindow()->close();
}

// What Settings sets off and can't be done is said over Settings, which stays in front: Back Up…
// and Restore from Backup… while other work holds the busy panel, Back Up Now into a folder
// that's gone.
TEST_F(ShellTest, AnAlertSetOffFromSettingsOpensOverSettings)
{
    TobaruApp& app = startWithSample();
    app.showSettings();
    SettingsWindow* settings = app.settingsWindow();
    ASSERT_NE(settings, nullptr);
    SettingsView* view = settings->view();
    // A folder under the temporary directory named with a random UUID, which no earlier run will
    // have made.
    const QString absent
        = QDir::tempPath() + QStringLiteral("/tobaru-no-such-drive-%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    struct Case {
        const char* name;
        QWidget* tab;
        QPushButton* button;
        bool busy;
        QString title;
    };
    const Case cases[] = {
        {"Data ▸ Back Up… while busy", view->data(), view->data()->backUpButton(), true, QStringLiteral("Tobaru")},
        {"Data ▸ Restore from Backup… while busy", view->data(), view->data()->restoreButton(), true,
            QStringLiteral("Tobaru")},
        {"Backups ▸ Back Up Now into a folder that's gone", view->backups(), view->backups()->backUpNowButton(), false,
            QStringLiteral("Backup problem")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<HeldWorkPool> pool;
        // The two busy cases start a held statement read from the main window; the third points
        // backups at the missing folder instead.
        if (c.busy) {
            ASSERT_NO_FATAL_FAILURE(readHeld(app, pool));
        } else {
            app.backups()->setCustomFolder(absent);
        }
        view->showTab(c.tab);
        activate(*settings);
        QTest::mouseClick(c.button, Qt::LeftButton);
        // A backup the click started runs on its worker; waiting here lets its failure be reported
        // before the alert is looked for.
        app.backups()->waitForBackup();
        ASSERT_NO_FATAL_FAILURE(answeredOverSettings(app, c.title));
        ASSERT_NO_FATAL_FAILURE(readReviewed(app, pool));
    }
    // The missing folder would otherwise stay set for anything run later with this program.
    app.backups()->setCustomFolder(std::nullopt);
    settings->close();
    app.mainWindow()->close();
}

// What a question's answer in Settings sets off and can't be done is said over Settings too, as
// the question closes, and not over the main window, which would come in front of Settings: Erase
// All Data… or Load Sample Data… confirmed, Restore… confirmed or a backup's place chosen while
// other work took its turn meanwhile (the question or panel gone before it is said), and a folder
// that is no Quicken file chosen to import.
TEST_F(ShellTest, AnAlertSetOffAsAQuestionInSettingsClosesOpensOverSettings)
{
    TobaruApp& app = startWithSample();
    const Library before = app.store()->library();
    const QString backup = m_home->filePath(QStringLiteral("Earlier.tobaru"));
    ASSERT_TRUE(QFile::copy(dataFile(), backup));
    const QString folder = m_home->filePath(QStringLiteral("Not Quicken"));
    ASSERT_TRUE(QDir().mkpath(folder));
    app.showSettings();
    SettingsWindow* settings = app.settingsWindow();
    ASSERT_NE(settings, nullptr);
    DataSettings* data = settings->view()->data();
    settings->view()->showTab(data);

    // Each asks its question from Settings and answers it, `meanwhile` run while it is open.
    using Meanwhile = std::function<void()>;
    // Clicks the button, keeps its question in a QPointer, runs `meanwhile` (which may take the
    // keyboard to the main window), activates the question again and confirms.
    const auto confirmed = [data](QPushButton* button) {
        return [data, button](const Meanwhile& meanwhile) {
            QTest::mouseClick(button, Qt::LeftButton);
            const QPointer<Alert> question = data->confirmation();
            ASSERT_TRUE(question);
            meanwhile();
            activate(*question);
            QTest::mouseClick(Confirmation::actionButton(question), Qt::LeftButton);
        };
    };
    // The file panel handler runs `meanwhile` first and only then activates the panel and hands
    // over the path, so other work takes its turn while the panel is still open. When
    // `questionButton` is given, a question follows the panel and is answered with that button.
    const auto chosen = [](QPushButton* button, const QString& path, const QString& questionButton) {
        return [button, path, questionButton](const Meanwhile& meanwhile) {
            PanelAnswer answer;
            answer.expectAlert = !questionButton.isEmpty();
            answer.alertButton = questionButton;
            PanelAnswer::whenModal<QFileDialog>([&](QFileDialog* panel) {
                meanwhile();
                activate(*panel);
                answer.answerNext(path);
            });
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_TRUE(answer.answered);
            EXPECT_EQ(answer.alertShown, answer.expectAlert);
        };
    };
    // The refusal given while a statement's read holds the turn; the import case expects the
    // not-a-package message instead.
    const QString busy = QStringLiteral("Tobaru is still busy: reading Statement.csv. Try again when it finishes.");
    struct Case {
        const char* name;
        std::function<void(const Meanwhile&)> askAndAnswer;
        // Whether a statement's read from the main window takes the turn while the question is open.
        bool otherWork;
        QString message;
    };
    const Case cases[] = {
        {"Erase All Data… confirmed", confirmed(data->eraseButton()), true, busy},
        {"Load Sample Data… confirmed", confirmed(data->loadSampleButton()), true, busy},
        {"Restore… confirmed", chosen(data->restoreButton(), backup, QStringLiteral("Restore")), true, busy},
        {"Back Up… into a place chosen",
            chosen(data->backUpButton(), m_home->filePath(QStringLiteral("Kept.tobaru")), QString()), true, busy},
        {"Import Quicken Data File… of a folder that is no Quicken file",
            chosen(data->importButton(), folder, QString()), false, QuickenImportError::notAPackage().message()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<HeldWorkPool> pool;
        // Captures `pool` by reference, so readHeld can emplace it and readReviewed can let go of
        // the same one afterwards.
        const Meanwhile meanwhile = [&] {
            if (c.otherWork) {
                readHeld(app, pool);
            }
        };
        activate(*settings);
        c.askAndAnswer(meanwhile);
        ASSERT_NO_FATAL_FAILURE(answeredOverSettings(app, QStringLiteral("Tobaru"), c.message));
        ASSERT_NO_FATAL_FAILURE(readReviewed(app, pool));
        // A refused answer, and a wrong file, must leave the library as it was.
        EXPECT_TRUE(app.store()->library() == before) << "nothing was replaced";
    }
    settings->close();
    app.mainWindow()->close();
}

// A file panel closed by Return while its list of suggestions is open under the name field: what
// the choice can't do is said over the window the panel stood over, not over the list, which goes
// with the panel and would take the alert along unanswered; it stays until the person answers it,
// and the same wrong choice made again is said again. From Settings and from the main window, the
// other program's data and a statement, and a backup restored, whose question and error stay over
// Settings too.
TEST_F(ShellTest, WhatAPanelClosedOverItsListCantDoIsSaidUntilAnswered)
{
    TobaruApp& app = startWithSample();
    const Library before = app.store()->library();
    const QString folder = m_home->filePath(QStringLiteral("not-quicken"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString statement = m_home->filePath(QStringLiteral("not-a-statement.csv"));
    const QString backup = m_home->filePath(QStringLiteral("not-a-backup.tobaru"));
    for (const QString& path : {statement, backup}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("nothing to read here\n");
    }
    app.showSettings();
    SettingsWindow* settings = app.settingsWindow();
    ASSERT_NE(settings, nullptr);
    DataSettings* data = settings->view()->data();
    settings->view()->showTab(data);
    QWidget* main = app.mainWindow();

    // Types `path` into the panel's name field as the desktop sends the keys and presses Return
    // with the field's list open under it.
    const auto typedWithListOpen = [](QFileDialog* panel, const QString& path) {
        // Finds the panel's name field by object name, which only Qt's own file dialog widget has,
        // so the panel must be Qt's rather than the desktop's.
        auto* field = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(field, nullptr);
        activate(*panel);
        ASSERT_TRUE(holdsKeyboard(panel));
        // Sent to the focus window as the desktop would deliver keys, so the completer sees typing
        // and opens its list.
        desktop::type(QGuiApplication::focusWindow(), path);
        // The list is the completer's popup; held in a QPointer since it closes, and may be
        // deleted, with the panel.
        const QPointer<QAbstractItemView> list = field->completer() ? field->completer()->popup() : nullptr;
        events::settle([&list] { return list && list->isVisible(); });
        ASSERT_TRUE(list && list->isVisible()) << "the list never opened";
        // Return as separate press and release, sent while the list is still open, so the panel
        // closes through the list's handling of the key.
        desktop::key(QGuiApplication::focusWindow(), QEvent::KeyPress, Qt::Key_Return);
        desktop::key(QGuiApplication::focusWindow(), QEvent::KeyRelease, Qt::Key_Return);
    };
    struct Case {
        const char* name;
        QWidget* from;
        std::function<void()> open;
        QString path;
        // The question that follows the panel, answered with this button; none when empty.
        QString question;
        QString title;
        QString message;
    };
    const QString notQuicken = QuickenImportError::notAPackage().message();
    // Four starting points: Import Quicken from Settings and from the main window's shortcut,
    // Import Transactions from its shortcut, and Restore from Settings, whose Restore question is
    // answered before its error appears.
    const Case cases[] = {
        {"Settings ▸ Data ▸ Import Quicken Data File…", settings,
            [data] { QTest::mouseClick(data->importButton(), Qt::LeftButton); }, folder, {}, QStringLiteral("Tobaru"),
            notQuicken},
        {"the main window's Import Quicken Data File shortcut", main,
            [main] {
                keys::click(main->windowHandle(), Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
            },
            folder, {}, QStringLiteral("Tobaru"), notQuicken},
        {"the main window's Import Transactions shortcut", main,
            [main] { keys::click(main->windowHandle(), Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier); },
            statement, {}, QStringLiteral("Tobaru"), QStringLiteral("No transactions were found in the file.")},
        {"Settings ▸ Data ▸ Restore from Backup…", settings,
            [data] { QTest::mouseClick(data->restoreButton(), Qt::LeftButton); }, backup, QStringLiteral("Restore"), {},
            {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same wrong choice twice in one run: said both times.
        for (int time = 1; time <= 2; ++time) {
            SCOPED_TRACE(time);
            activate(*c.from);
            bool typed = false;
            // What is said in an alert of its own (a question, a restore's error): where, and whether
            // it showed to the person.
            QStringList modalSaid;
            // Declared before it is assigned so the lambda can call itself through the reference
            // it captures.
            std::function<void()> answerModal;
            answerModal = [&] {
                PanelAnswer::whenModal<Alert>([&](Alert* alert) {
                    modalSaid << alert->title();
                    EXPECT_EQ(alert->parentWidget(), c.from) << alert->title().toStdString();
                    EXPECT_TRUE(alert->isVisible());
                    QPushButton* button = alert->button(c.question);
                    // Only the first alert is the question: the handler is armed again before the
                    // click, since confirming can open the restore's error at once; any later
                    // alert is answered with its first button.
                    if (button && modalSaid.size() == 1) {
                        answerModal();
                        button->click();
                    } else {
                        alert->buttons().constFirst()->click();
                    }
                });
            };
            PanelAnswer::whenModal<QFileDialog>([&](QFileDialog* panel) {
                typed = true;
                typedWithListOpen(panel, c.path);
            });
            // The handler for the question is armed before the panel opens, because the question
            // follows the panel from inside the same call.
            if (!c.question.isEmpty()) {
                answerModal();
            }
            c.open();
            EXPECT_TRUE(typed);
            if (!c.question.isEmpty()) {
                // The question and the restore's error make two alerts; once the restore has
                // stopped being busy, the case has nothing more to answer.
                events::settle([&] { return modalSaid.size() == 2; });
                EXPECT_EQ(modalSaid.size(), 2) << modalSaid.join(u',').toStdString();
                events::settle([&app] { return !app.appState()->busyMessage(); });
                continue;
            }
            events::settle([&] { return clickableAlert(content(app)) != nullptr; });
            Alert* box = clickableAlert(content(app));
            ASSERT_NE(box, nullptr) << "nothing was said";
            EXPECT_EQ(box->title(), c.title);
            EXPECT_EQ(box->message(), c.message);
            EXPECT_EQ(box->parentWidget(), c.from);
            // The alert has the keyboard; settling once more and finding the same alert shows it
            // didn't go away by itself.
            ASSERT_TRUE(holdsKeyboard(box));
            // It stays until answered.
            events::settle();
            ASSERT_EQ(clickableAlert(content(app)), box);
            keys::click(QGuiApplication::focusWindow(), Qt::Key_Return, Qt::NoModifier);
            events::settle();
            EXPECT_EQ(clickableAlert(content(app)), nullptr);
            EXPECT_FALSE(app.appState()->alertMessage());
        }
    }
    EXPECT_TRUE(app.store()->library() == before) << "something was changed";
    settings->close();
    main->close();
}

// An alert whose window goes before the person answers it, while the program goes on, is said again
// at once over the window beneath, and stays there until answered.
TEST_F(ShellTest, AnAlertWhoseWindowGoesUnansweredIsSaidAgainOverTheWindowBeneath)
{
    TobaruApp& app = startWithSample();
    // A window of its own that deletes itself on close, made active so the alert opens over it.
    auto* other = new QWidget;
    other->setAttribute(Qt::WA_DeleteOnClose);
    other->resize(300, 200);
    other->show();
    activate(*other);
    ASSERT_TRUE(holdsKeyboard(other));
    const QString message = QStringLiteral("Something to say.");
    app.appState()->setAlertMessage(message);
    events::settle([&] { return clickableAlert(content(app)) != nullptr; });
    const QPointer<Alert> first = clickableAlert(content(app));
    ASSERT_TRUE(first);
    ASSERT_EQ(first->parentWidget(), other);

    // Deleting the window takes the alert with it unanswered; AppState still holds the message, so
    // the alert must come back over the main window.
    delete other;
    events::settle([&] { return clickableAlert(content(app)) != nullptr; });
    Alert* again = clickableAlert(content(app));
    ASSERT_NE(again, nullptr) << "lost with its window";
    EXPECT_EQ(again->message(), message);
    EXPECT_EQ(again->parentWidget(), app.mainWindow());
    EXPECT_EQ(app.appState()->alertMessage(), message);
    again->buttons().constFirst()->click();
    events::settle();
    EXPECT_EQ(clickableAlert(content(app)), nullptr);
    EXPECT_FALSE(app.appState()->alertMessage());
    app.mainWindow()->close();
}

// Set Password ends by closing its sheet. What its end has to say (an automatic backup too large
// to seal, a keyring that can't keep the password, or both, one after the other) opens over
// Settings, which stays, holds the keyboard there and stays until the person answers it; the
// backup counts as told only then. The second of two opens over Settings too, as the first closes.
TEST_F(ShellTest, WhatSetPasswordEndsWithStaysOverSettingsUntilAnswered)
{
    // Each row plants an oversized backup, uses a keyring that refuses, or both, then sets a
    // password through Settings' sheet and answers the alerts in order.
    const QString password = QStringLiteral("correct horse");
    // The sealing pass ends while the keyring is asked, and so before the sheet closes.
    const auto afterTheSealingPass = [](bool keeps) {
        return [keeps](std::shared_ptr<BackupController*> backups) {
            return std::make_unique<WaitingKeyring>(
                [backups] { return *backups && (*backups)->lastError().has_value(); }, keeps);
        };
    };
    struct Case {
        const char* name;
        bool largeBackup;
        // The keyring of the program, which sees its backups through the pointer once started.
        std::function<std::unique_ptr<PasswordStore>(std::shared_ptr<BackupController*>)> keyring;
        // The alerts, in the order they are said.
        QStringList titles;
    };
    const Case cases[] = {
        {"an automatic backup too large to seal", true, afterTheSealingPass(true), {QStringLiteral("Backup problem")}},
        {"a keyring that can't keep the password", false,
            [](std::shared_ptr<BackupController*>) { return std::make_unique<FailingKeyring>(); },
            {QStringLiteral("Keyring problem")}},
        {"both", true, afterTheSealingPass(false),
            {QStringLiteral("Backup problem"), QStringLiteral("Keyring problem")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshHome();
        writeOpenLibrary(SampleLibrary::make(now, QStringLiteral("CAD"), Calendar::utc()));
        auto backups = std::make_shared<BackupController*>(nullptr);
        TobaruApp::Environment env = environment();
        // `c` is captured by reference; it is an element of `cases`, which outlives every program
        // started here.
        env.passwordStore = [&c, backups] { return c.keyring(backups); };
        TobaruApp& app = startApp(std::move(env));
        ASSERT_TRUE(started);
        *backups = app.backups();
        app.showMainWindow();
        ASSERT_NO_FATAL_FAILURE(startBackupWritten(app));
        const QString large = c.largeBackup ? plantLargeBackup(app) : QString();

        app.showSettings();
        SettingsWindow* settings = app.settingsWindow();
        ASSERT_NE(settings, nullptr);
        SecuritySettings* security = settings->view()->security();
        settings->view()->showTab(security);
        activate(*settings);
        QTest::mouseClick(security->setPasswordButton(), Qt::LeftButton);
        const QPointer<SetPasswordSheet> sheet = qobject_cast<SetPasswordSheet*>(security->openSheet());
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(holdsKeyboard(sheet));
        // Password, Tab to the confirmation field, password again; the form must then count as
        // complete before submitting.
        QTest::keyClicks(QApplication::focusWidget(), password);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), password);
        ASSERT_TRUE(sheet->form()->isComplete());
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        // The sheet deletes itself once done; the QPointer becomes null then.
        events::settle([&] { return !sheet; });
        ASSERT_FALSE(sheet);
        ASSERT_TRUE(app.store()->usesPassword());
        app.backups()->waitForBackup();
        events::settle();

        // The oversized backup must not be recorded as told while its alert is still unanswered.
        EXPECT_FALSE(app.backups()->defaults().contains(BackupController::unopenableToldKey))
            << "told before it was answered";
        // Each alert must be over Settings with the keyboard in it; Return answers it and the
        // next, if any, opens as it closes.
        for (const QString& title : c.titles) {
            SCOPED_TRACE(title.toStdString());
            Alert* box = clickableAlert(content(app));
            ASSERT_NE(box, nullptr) << "it went with the sheet, unanswered";
            EXPECT_EQ(box->title(), title);
            EXPECT_EQ(box->parentWidget(), settings);
            ASSERT_TRUE(holdsKeyboard(box));
            keys::click(QGuiApplication::focusWindow(), Qt::Key_Return, Qt::NoModifier);
            events::settle();
        }
        EXPECT_EQ(clickableAlert(content(app)), nullptr);
        EXPECT_FALSE(app.backups()->lastError());
        EXPECT_FALSE(app.store()->keyringProblem());
        // Once answered, the told list holds exactly the planted file, and nothing when no file
        // was planted.
        EXPECT_EQ(app.backups()->defaults().value(BackupController::unopenableToldKey).toStringList(),
            c.largeBackup ? QStringList {large} : QStringList());
        EXPECT_TRUE(settings->isVisible());
        settings->close();
        app.mainWindow()->close();
    }
}

// A backup problem still unanswered when the program ends was never told: the next start says it
// again, and once it is answered no start does. Quitting is no answer, however the person quits
// (from the main window or from the warning itself, the warning waiting over Settings; from
// Settings, the warning waiting over the main window), and neither is a program ended without
// quitting.
TEST_F(ShellTest, ABackupProblemLeftUnansweredIsSaidAgainAtTheNextStart)
{
    const QString password = QStringLiteral("correct horse");
    // Started over the same home with the password remembered: the start's pass finds it again.
    const auto startAgain = [this, &password]() -> TobaruApp& {
        TobaruApp& app = startApp(environment(password));
        EXPECT_TRUE(started);
        app.showMainWindow();
        events::settle([&app] { return app.backups()->sealingProblem().has_value(); });
        app.backups()->waitForBackup();
        events::settle();
        EXPECT_TRUE(app.backups()->sealingProblem());
        return app;
    };
    // Where the keyboard is as the person quits. A window the warning stands over takes no keys.
    enum class Keyboard { mainWindow, warning, settings };
    struct Way {
        const char* name;
        // Over Settings, where the password was set; else over the main window, Settings open beside it.
        bool overSettings;
        Keyboard keyboard;
        // None: the program ends without quitting.
        std::function<void(TobaruApp&)> quit;
    };
    const auto ctrlQ = [](TobaruApp&) { keys::click(QGuiApplication::focusWindow(), Qt::Key_Q, Qt::ControlModifier); };
    // Five ways to end the first program: two from the main window with the warning over Settings,
    // Ctrl+Q in the warning itself, Ctrl+Q in Settings with the warning over the main window, and
    // ending with no quit at all.
    const Way ways[] = {
        {"Ctrl+Q in the main window", true, Keyboard::mainWindow, ctrlQ},
        {"File ▸ Quit", true, Keyboard::mainWindow,
            [this](TobaruApp& app) { menus(app)->action(QStringLiteral("quit"))->trigger(); }},
        {"Ctrl+Q in the warning over Settings", true, Keyboard::warning, ctrlQ},
        {"Ctrl+Q in Settings, the warning over the main window", false, Keyboard::settings, ctrlQ},
        {"ended without quitting", true, Keyboard::warning, {}},
    };
    // Kept outside the loop: after the loop, the last run's planted file is the one expected in
    // the told list.
    QString large;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        freshHome();
        writeOpenLibrary(SampleLibrary::make(now, QStringLiteral("CAD"), Calendar::utc()));
        TobaruApp& first = startApp();
        ASSERT_TRUE(started);
        first.showMainWindow();
        ASSERT_NO_FATAL_FAILURE(startBackupWritten(first));
        large = plantLargeBackup(first);
        first.showSettings();
        SettingsWindow* settings = first.settingsWindow();
        ASSERT_NE(settings, nullptr);
        // The window the password is set from; the warning opens over it, leaving the other window
        // free to quit from.
        QWidget* under = way.overSettings ? static_cast<QWidget*>(settings) : first.mainWindow();
        activate(*under);
        // Setting the password starts a sealing pass, which fails on the planted backup.
        protect(first, password);
        first.backups()->waitForBackup();
        events::settle();
        const QPointer<Alert> box = clickableAlert(content(first));
        ASSERT_TRUE(box);
        // Over the window the person set the password in; the other is free to quit from.
        ASSERT_EQ(box->parentWidget(), under);
        if (way.quit) {
            // Puts the keyboard where the way says before quitting; for the warning it must
            // already be there.
            switch (way.keyboard) {
            case Keyboard::mainWindow:
                activate(*first.mainWindow());
                break;
            case Keyboard::warning:
                ASSERT_TRUE(holdsKeyboard(box));
                break;
            case Keyboard::settings:
                activate(*settings);
                break;
            }
            ASSERT_NO_FATAL_FAILURE(quitBy(first, way.quit));
            EXPECT_FALSE(first.mainWindow()->isVisible()) << "it didn't quit";
            EXPECT_FALSE(box && box->isVisible());
        }
        // However the program ended, the problem was not answered, so nothing is recorded as told.
        EXPECT_FALSE(first.backups()->defaults().contains(BackupController::unopenableToldKey)) << "told, unanswered";
        endApps();

        TobaruApp& second = startAgain();
        const QPointer<Alert> again = clickableAlert(content(second));
        EXPECT_TRUE(again) << "not said again";
        if (again) {
            EXPECT_TRUE(again->message().contains(QFileInfo(large).fileName())) << again->message().toStdString();
        }
        endApps();
    }

    // Still unanswered, it is said at every start.
    TobaruApp& second = startAgain();
    const QPointer<Alert> box = clickableAlert(content(second));
    ASSERT_TRUE(box) << "not said again";

    // A backup written meanwhile (Back Up Now in Settings, an hour on) leaves it standing, unanswered.
    second.showSettings();
    SettingsWindow* settings = second.settingsWindow();
    ASSERT_NE(settings, nullptr);
    settings->view()->showTab(settings->view()->backups());
    activate(*settings);
    // An hour on, so Back Up Now writes a backup at a new time, visible in lastBackup.
    clock().setNow(now.addingSeconds(3600));
    QTest::mouseClick(settings->view()->backups()->backUpNowButton(), Qt::LeftButton);
    second.backups()->waitForBackup();
    events::settle();
    ASSERT_EQ(second.backups()->lastBackup(), now.addingSeconds(3600));
    ASSERT_TRUE(box && box->isVisible()) << "it went as the backup was written";
    EXPECT_FALSE(second.backups()->defaults().contains(BackupController::unopenableToldKey));
    settings->close();

    // Answering only now records the file as told; the third start then says nothing and has no
    // backup error.
    activate(*box);
    ASSERT_TRUE(holdsKeyboard(box));
    keys::click(QGuiApplication::focusWindow(), Qt::Key_Return, Qt::NoModifier);
    events::settle();
    EXPECT_EQ(clickableAlert(content(second)), nullptr);
    EXPECT_EQ(
        second.backups()->defaults().value(BackupController::unopenableToldKey).toStringList(), QStringList {large});
    endApps();

    TobaruApp& third = startAgain();
    EXPECT_EQ(clickableAlert(content(third)), nullptr);
    EXPECT_EQ(third.backups()->lastError(), std::nullopt);
    third.mainWindow()->close();
}

// Quit works from every window of the program, as on the desktop's other programs: the main
// window, Settings, and the sheets, alerts and file panels over them. Settings… and Lock Tobaru work
// from Settings too. The keys go as the desktop sends them, to the window that has the keyboard, and
// run the item once.
TEST_F(ShellTest, QuitWorksFromEveryWindowAndSettingsAndLockFromSettingsToo)
{
    // Opens a window of the program and presses the keys in it.
    using Press = std::function<void(QWidget*)>;
    // Shows Settings and activates it; a null result is caught by `press`'s assertion.
    const auto inSettings = [](TobaruApp& app) -> SettingsWindow* {
        app.showSettings();
        SettingsWindow* settings = app.settingsWindow();
        EXPECT_NE(settings, nullptr);
        if (settings) {
            activate(*settings);
        }
        return settings;
    };
    // Raises an alert, which must open over `window`, and presses the keys in the alert.
    const auto alertOver = [this](TobaruApp& app, QWidget* window, const Press& press) {
        app.appState()->setAlertMessage(QStringLiteral("The alert."));
        events::settle([&] { return clickableAlert(content(app)) != nullptr; });
        Alert* box = clickableAlert(content(app));
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->parentWidget(), window);
        press(box);
    };
    struct Case {
        const char* name;
        std::function<void(TobaruApp&, const Press&)> open;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // The menu item the keys run.
        const char* item;
        bool lockOn = false;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // Six ways to press Ctrl+Q, plus Ctrl+, and Ctrl+Shift+L pressed in Settings.
    const Case cases[] = {
        {"Ctrl+Q in the main window, Settings open beside it",
            [&](TobaruApp& app, const Press& press) {
                inSettings(app);
                activate(*app.mainWindow());
                press(app.mainWindow());
            },
            Qt::Key_Q, ctrl, "quit"},
        {"Ctrl+Q in Settings", [&](TobaruApp& app, const Press& press) { press(inSettings(app)); }, Qt::Key_Q, ctrl,
            "quit"},
        {"Ctrl+Q in an alert over Settings",
            [&](TobaruApp& app, const Press& press) { alertOver(app, inSettings(app), press); }, Qt::Key_Q, ctrl,
            "quit"},
        {"Ctrl+Q in a sheet over the main window",
            [this](TobaruApp& app, const Press& press) {
                activate(*app.mainWindow());
                app.appState()->setSheet(ActiveSheet::newAccount());
                press(content(app)->sheetDialog());
            },
            Qt::Key_Q, ctrl, "quit"},
        {"Ctrl+Q in an alert over the main window",
            [&](TobaruApp& app, const Press& press) {
                activate(*app.mainWindow());
                alertOver(app, app.mainWindow(), press);
            },
            Qt::Key_Q, ctrl, "quit"},
        {"Ctrl+Q in the file panel of Import Transactions…",
            [this](TobaruApp& app, const Press& press) {
                activate(*app.mainWindow());
                PanelAnswer::whenModal<QFileDialog>([press](QFileDialog* panel) { press(panel); });
                // Returns once the panel has gone.
                menus(app)->action(QStringLiteral("importTransactions"))->trigger();
            },
            Qt::Key_Q, ctrl, "quit"},
        {"Ctrl+, in Settings", [&](TobaruApp& app, const Press& press) { press(inSettings(app)); }, Qt::Key_Comma, ctrl,
            "settings"},
        {"Ctrl+Shift+L in Settings, the lock on", [&](TobaruApp& app, const Press& press) { press(inSettings(app)); },
            Qt::Key_L, ctrl | Qt::ShiftModifier, "lock", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshHome();
        const Library sample = SampleLibrary::make(now, QStringLiteral("CAD"), Calendar::utc());
        // The lock case starts with authentication required and an authenticator that succeeds,
        // then unlocks, so Lock has something to lock.
        TobaruApp& app = c.lockOn
            ? startWithLock(sample, true, std::make_shared<FakeAuthenticator>(FakeAuthenticator::success()))
            : startWithSample();
        if (c.lockOn) {
            app.appState()->setUnlocked(true);
            events::settle();
        }
        QAction* item = menus(app)->action(QString::fromLatin1(c.item));
        ASSERT_TRUE(item && item->isEnabled());
        // Counts the item's runs; exactly one shows the key wasn't handled by both a window and
        // Settings.
        QSignalSpy ran(item, &QAction::triggered);
        QPointer<QWidget> pressedIn;
        // Records the window the keys went to, in a QPointer, so that after quitting the test can
        // check it is gone.
        const Press press = [&c, &pressedIn](QWidget* window) {
            ASSERT_NE(window, nullptr);
            pressedIn = window;
            ASSERT_TRUE(holdsKeyboard(window));
            keys::click(window->windowHandle(), c.key, c.modifiers);
        };
        // Quit ends the event loop, so the case is opened and pressed from inside quitBy's running
        // loop.
        if (item->objectName() == QStringLiteral("quit")) {
            EXPECT_NO_FATAL_FAILURE(quitBy(app, [&c, &press](TobaruApp& quitting) { c.open(quitting, press); }));
            EXPECT_FALSE(app.mainWindow()->isVisible()) << "it didn't quit";
            EXPECT_FALSE(pressedIn && pressedIn->isVisible());
        } else {
            ASSERT_NO_FATAL_FAILURE(c.open(app, press));
            events::settle();
            ASSERT_TRUE(app.hasSettingsWindow());
            EXPECT_TRUE(app.settingsWindow()->isVisible());
            if (item->objectName() == QStringLiteral("lock")) {
                EXPECT_FALSE(app.appState()->isUnlocked()) << "the lock didn't come down";
            } else {
                // Ctrl+, brings Settings to the front with the keyboard, while Lock leaves the
                // keyboard where it was and only locks.
                EXPECT_TRUE(holdsKeyboard(app.settingsWindow()));
            }
        }
        EXPECT_EQ(ran.count(), 1) << "the keys ran the item once";
        endApps();
    }
}

// The main window's other commands act on its screen and work from it alone: their keys pressed in
// Settings run none of them (no sheet opens behind Settings), while Ctrl+N in the main window does.
TEST_F(ShellTest, TheMainWindowsCommandsRunFromItAlone)
{
    TobaruApp& app = startWithSample();
    app.showSettings();
    SettingsWindow* settings = app.settingsWindow();
    ASSERT_NE(settings, nullptr);
    // Those that work from Settings too, and Close Window, which Settings has of its own.
    const QStringList fromSettings
        = {QStringLiteral("quit"), QStringLiteral("settings"), QStringLiteral("lock"), QStringLiteral("closeWindow")};
    int pressed = 0;
    // Every main window action with a shortcut, except those meant to work from Settings too.
    for (QAction* item : app.mainWindow()->actions()) {
        if (item->shortcuts().isEmpty() || fromSettings.contains(item->objectName())) {
            continue;
        }
        SCOPED_TRACE(item->objectName().toStdString());
        QSignalSpy ran(item, &QAction::triggered);
        for (const QKeySequence& shortcut : item->shortcuts()) {
            activate(*settings);
            keys::sequence(settings->windowHandle(), shortcut);
            events::settle();
            ++pressed;
        }
        EXPECT_EQ(ran.count(), 0);
        EXPECT_FALSE(app.appState()->sheet());
        EXPECT_TRUE(settings->isVisible());
    }
    // At least ten key presses, so an empty or renamed action list can't make the loop pass by
    // doing nothing.
    EXPECT_GE(pressed, 10) << "the main window's commands weren't found";

    activate(*app.mainWindow());
    // The same kind of key in the main window does run its command: New Transaction for the
    // selected account.
    keys::click(app.mainWindow()->windowHandle(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(app.appState()->sheet(), ActiveSheet::newTransaction(app.appState()->selectedAccountID()));
    app.appState()->setSheet(std::nullopt);
    settings->close();
    app.mainWindow()->close();
}

// A pop-up is no window of its own for Quit: each menu of the main window, opened, lists it only if
// it did before (the File menu).
TEST_F(ShellTest, APopUpTakesNoProgramCommand)
{
    TobaruApp& app = startWithSample();
    activate(*app.mainWindow());
    QAction* quit = menus(app)->action(QStringLiteral("quit"));
    ASSERT_NE(quit, nullptr);
    ASSERT_FALSE(app.mainWindow()->menuBar()->actions().isEmpty());
    // Each top-level menu is popped up on its own; whether it contains Quit is noted before, and
    // must be unchanged after it has opened.
    for (QAction* item : app.mainWindow()->menuBar()->actions()) {
        QMenu* menu = item->menu();
        ASSERT_NE(menu, nullptr);
        SCOPED_TRACE(ActionText::shown(item->text()).toStdString());
        const bool listed = menu->actions().contains(quit);
        menu->popup(app.mainWindow()->mapToGlobal(QPoint(10, 10)));
        events::settle([menu] { return menu->isVisible(); });
        ASSERT_TRUE(menu->isVisible());
        EXPECT_EQ(menu->actions().contains(quit), listed);
        menu->close();
        events::settle();
    }
    app.mainWindow()->close();
}

// Locked while a file is read, the window shows nothing but the lock: no busy panel over its
// card, and neither the review nor the alert the read ends with until the lock is lifted.
TEST_F(ShellTest, WhileLockedAReadShowsNothingOverTheLockUntilItIsLifted)
{
    // Every window that shows while locked, apart from those kept over the lock.
    class ShownOverLock : public QObject
    {
    public:
        // Installed on the application, so every widget's Show event passes through it while the
        // object lives.
        explicit ShownOverLock(AppState& appState)
            : m_appState(appState)
        {
            qApp->installEventFilter(this);
        }
        ~ShownOverLock() override { qApp->removeEventFilter(this); }
        QStringList shown;

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // Counts only top-level windows shown while locked, and skips those kept over the
            // lock, such as Settings; widget class names are recorded so a failure says what
            // showed.
            if (event->type() == QEvent::Show && watched->isWidgetType() && !m_appState.isUnlocked()) {
                auto* widget = static_cast<QWidget*>(watched);
                if (widget->isWindow() && !WindowLock::isKeptOverLock(widget)) {
                    shown.append(QString::fromLatin1(widget->metaObject()->className()));
                }
            }
            // Never consumes an event, so watching changes nothing.
            return false;
        }

    private:
        AppState& m_appState;
    };

    // Starts with authentication required and an authenticator that succeeds, then unlocks, so the
    // read can start from an unlocked window.
    TobaruApp& app = startWithLock(SampleLibrary::make(now, QStringLiteral("CAD"), Calendar::utc()), true,
        std::make_shared<FakeAuthenticator>(FakeAuthenticator::success()));
    app.appState()->setUnlocked(true);
    events::settle();
    ContentView* view = content(app);
    struct Case {
        Read read;
        // What the read ends with: its review, or else an alert saying why not.
        std::optional<ActiveSheet::Kind> review;
        QString alert;
    };
    // A statement read that ends with its review, and an import of a package with no data store,
    // which ends with an error alert.
    const Case cases[] = {
        {statementRead(), ActiveSheet::Kind::importReview, QString()},
        {quickenRead(false), std::nullopt, QuickenImportError::noDatabase().message()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read.name);
        HeldWorkPool pool;
        ASSERT_TRUE(pool.isHeld());
        c.read.start(app);
        ASSERT_TRUE(app.appState()->busyMessage());
        EXPECT_TRUE(view->busyPanel()->isVisible());

        // Locking while the read is busy hides the busy panel so only the lock card shows.
        menus(app)->action(QStringLiteral("lock"))->trigger();
        events::settle();
        ASSERT_EQ(view->cover(), ContentView::Cover::lockView);
        EXPECT_FALSE(view->busyPanel()->isVisible()) << "the lock card's words stay in view";
        {
            // Scoped to the read's end alone, so only windows shown while it finishes count.
            ShownOverLock watch(*app.appState());
            pool.letGo();
            readEnds(app);
            events::settle();
            EXPECT_EQ(watch.shown.join(u' '), QString()) << "nothing showed over the lock, not even for a moment";
        }

        // Unlocking releases what waited: the review as a sheet, or the alert.
        app.appState()->setUnlocked(true);
        events::settle();
        if (c.review) {
            ASSERT_TRUE(app.appState()->sheet());
            EXPECT_EQ(app.appState()->sheet()->kind, *c.review);
            ASSERT_NE(view->sheetDialog(), nullptr);
            EXPECT_TRUE(view->sheetDialog()->isVisible());
            view->sheetDialog()->reject();
        } else {
            Alert* box = clickableAlert(view);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->message(), c.alert);
            box->reject();
        }
        events::settle();
        EXPECT_FALSE(app.appState()->sheet());
        EXPECT_FALSE(app.appState()->alertMessage());
    }
    app.mainWindow()->close();
}

TEST_F(ShellTest, EachAlertShowsAndDismissingItClearsItsSource)
{
    // A damaged file gives the store's message at start-up.
    writeDataFile(QByteArray());
    TobaruApp& app = startApp();
    app.showMainWindow();
    ContentView* view = content(app);
    ASSERT_TRUE(app.store()->lastError());

    app.appState()->setAlertMessage(QStringLiteral("<b>Rent</b> couldn’t be read."));
    app.backups()->setLastError(QStringLiteral("The disk is full."));

    struct Expected {
        const char* title;
        std::function<bool()> sourceSet;
    };
    // The alert already open stays first; the others follow in their fixed order.
    const Expected order[] = {
        {"Problem with your data file", [&] { return app.store()->lastError().has_value(); }},
        {"Tobaru", [&] { return app.appState()->alertMessage().has_value(); }},
        {"Backup problem", [&] { return app.backups()->lastError().has_value(); }},
    };
    for (const Expected& expected : order) {
        SCOPED_TRACE(expected.title);
        Alert* box = clickableAlert(view);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->title(), QString::fromUtf8(expected.title));
        EXPECT_EQ(box->buttons().size(), 1);
        EXPECT_EQ(box->buttons().first()->text(), "OK");
        EXPECT_TRUE(expected.sourceSet());
        box->buttons().first()->click();
        EXPECT_FALSE(expected.sourceSet());
    }
    EXPECT_EQ(clickableAlert(view), nullptr);
}

TEST_F(ShellTest, AKeyringThatCannotRememberThePasswordIsNotAProblemWithTheDataFile)
{
    TobaruApp::Environment env = environment();
    env.passwordStore = [] { return std::make_unique<FailingKeyring>(); };
    TobaruApp& app = startApp(std::move(env));
    app.showMainWindow();
    // setPassword runs off the main thread; events are processed until its future finishes and
    // once more so the results it posts are handled.
    QFuture<void> done = app.store()->setPassword(QStringLiteral("correct horse"), true);
    while (!done.isFinished()) {
        QApplication::processEvents();
    }
    QApplication::processEvents();
    // The library stays open and written; only the keyring failed.
    EXPECT_TRUE(app.store()->accessState().is(LibraryStore::AccessState::Case::open));
    EXPECT_TRUE(QFileInfo::exists(dataFile()));
    EXPECT_FALSE(app.store()->isPasswordSaved());

    Alert* box = clickableAlert(content(app));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), "Keyring problem");
    EXPECT_TRUE(box->message().startsWith("Your data is saved and encrypted, but your password couldn’t be saved"));
    EXPECT_TRUE(box->message().contains("No keyring service (Secret Service) is running."));
    box->buttons().first()->click();
    // Answering the alert clears the keyring problem.
    EXPECT_FALSE(app.store()->keyringProblem());
    EXPECT_EQ(clickableAlert(content(app)), nullptr);
}

TEST_F(ShellTest, AlertTextsAreShownAsPlainText)
{
    TobaruApp& app = startApp();
    app.showMainWindow();
    // Markup and an ampersand, which a rich text label would render; the alert must show them as
    // written.
    app.appState()->setAlertMessage(QStringLiteral("<img src=x>Payee & <b>Co</b>"));
    Alert* box = clickableAlert(content(app));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->message(), "<img src=x>Payee & <b>Co</b>");
    // The label is found by object name; plain text format is what keeps markup from being
    // rendered.
    EXPECT_EQ(box->findChild<QLabel*>("alertMessage")->textFormat(), Qt::PlainText);
    // An alert cleared elsewhere goes away without clearing anything else.
    app.appState()->setAlertMessage(std::nullopt);
    EXPECT_EQ(clickableAlert(content(app)), nullptr);
}

TEST_F(ShellTest, MenuItemsFollowTheAccessStateTheSelectionAndTheSetting)
{
    const Account open = account(QStringLiteral("Chequing"));
    const Account closed = account(QStringLiteral("Old Card"), AccountType::creditCard, true);
    const Account overdueFor = account(QStringLiteral("Savings"), AccountType::savings);

    Library withAccounts(QStringLiteral("CAD"));
    withAccounts.accounts.append(open);
    Library onlyClosed(QStringLiteral("CAD"));
    onlyClosed.accounts.append(closed);
    Library withDue = withAccounts;
    // Due six hours after `now`, which the row calls later today; `dueTomorrow` is one day after
    // `now` and so not yet due.
    withDue.scheduled.append(
        reminder(open.id, QStringLiteral("Rent"), now.addingSeconds(6 * 3600), Frequency::monthly));
    Library dueTomorrow = withAccounts;
    dueTomorrow.scheduled.append(reminder(open.id, QStringLiteral("Rent"), now.addingSeconds(day), Frequency::monthly));

    // File menu items that only need an open library, checked together through the `fileItems`
    // column.
    const char* fileItems[]
        = {"newAccount", "newReminder", "importQuicken", "export", "exportCSV", "backUp", "restore", "go1", "go7"};
    struct Case {
        const char* what;
        std::optional<Library> library; // none: first run, not open
        bool selectAccount;
        bool requireAuthentication;
        bool newTransaction, importTransactions, exportQIF, reconcile, enterDue, lock, fileItems;
    };
    // Each row lists the state, then the expected enabled flags. For example, "open, account
    // selected" enables New Transaction, Import, Export QIF and Reconcile, leaves Enter Due
    // Reminders and Lock off, and enables the file items.
    const Case cases[] = {
        {"not open", std::nullopt, false, false, false, false, false, false, false, false, false},
        {"not open, account selected, lock on", std::nullopt, true, true, false, false, false, false, false, true,
            false},
        {"open, overview selected", withAccounts, false, false, true, true, false, false, false, false, true},
        {"open, account selected", withAccounts, true, false, true, true, true, true, false, false, true},
        {"open, only closed accounts", onlyClosed, false, false, false, false, false, false, false, false, true},
        {"open, no accounts", Library(QStringLiteral("CAD")), false, false, false, false, false, false, false, false,
            true},
        {"reminder due later today", withDue, false, false, true, true, false, false, true, false, true},
        {"open, but the window locked", withDue, true, true, false, false, false, false, false, true, false},
        {"reminder due tomorrow", dueTomorrow, false, false, true, true, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshHome();
        if (c.library) {
            writeOpenLibrary(*c.library);
        }
        setSetting(QString::fromLatin1(Preferences::requireAuthenticationKey), c.requireAuthentication);
        TobaruApp& app = startApp();
        ASSERT_TRUE(started);
        if (c.selectAccount) {
            // Selects the first account of the row's library; rows with no library select `open`'s
            // id, which no library holds.
            app.appState()->setSelection(SidebarItem::account(c.library ? c.library->accounts[0].id : open.id));
        }
        EXPECT_EQ(enabled(app, "newTransaction"), c.newTransaction);
        EXPECT_EQ(enabled(app, "importTransactions"), c.importTransactions);
        EXPECT_EQ(enabled(app, "exportQIF"), c.exportQIF);
        EXPECT_EQ(enabled(app, "reconcile"), c.reconcile);
        EXPECT_EQ(enabled(app, "enterDueReminders"), c.enterDue);
        EXPECT_EQ(enabled(app, "lock"), c.lock);
        for (const char* item : fileItems) {
            EXPECT_EQ(enabled(app, item), c.fileItems) << item;
        }
        // Settings and Quit are enabled in every row, whatever the state.
        EXPECT_TRUE(enabled(app, "settings"));
        EXPECT_TRUE(enabled(app, "quit"));
    }
}

TEST_F(ShellTest, MenuItemsSteerTheWindow)
{
    Library library(QStringLiteral("CAD"));
    const Account chequing = account(QStringLiteral("Chequing"));
    library.accounts.append(chequing);
    writeOpenLibrary(library);
    TobaruApp& app = startApp();
    AppState* state = app.appState();

    struct Shortcut {
        const char* action;
        const char* keys;
    };
    // The primary shortcut of each action, compared as key sequences parsed from text.
    const Shortcut shortcuts[] = {{"newTransaction", "Ctrl+N"}, {"newAccount", "Ctrl+Shift+N"},
        {"newReminder", "Ctrl+Alt+N"}, {"importTransactions", "Ctrl+Shift+I"}, {"importQuicken", "Ctrl+Shift+Alt+I"},
        {"backUp", "Ctrl+Shift+B"}, {"go1", "Ctrl+1"}, {"go7", "Ctrl+7"}, {"reconcile", "Ctrl+Shift+R"},
        {"lock", "Ctrl+Shift+L"}, {"settings", "Ctrl+,"}, {"closeWindow", "Ctrl+W"}, {"quit", "Ctrl+Q"}};
    for (const Shortcut& s : shortcuts) {
        EXPECT_EQ(
            menus(app)->action(QString::fromLatin1(s.action))->shortcut(), QKeySequence(QString::fromLatin1(s.keys)))
            << s.action;
    }

    QStringList goTitles;
    QStringList goShown;
    // Triggers Go 1 to Go 7 in turn and collects both the title of the selection it makes and the
    // item's text as shown, so titles with an ampersand must show as written.
    for (int i = 1; i <= 7; ++i) {
        QAction* go = menus(app)->action(QStringLiteral("go%1").arg(i));
        go->trigger();
        goTitles << state->selection()->title();
        goShown << ActionText::shown(go->text());
    }
    const QStringList titles
        = {"Dashboard", "Bills & Income", "Budget", "Reports", "Investing", "Savings Goals", "Categories"};
    EXPECT_EQ(goTitles, titles);
    EXPECT_EQ(goShown, titles) << "the menu shows each title as written";

    // From an overview screen a new transaction has no preset account.
    menus(app)->action(QStringLiteral("newTransaction"))->trigger();
    // With an overview selected the new transaction has no account; with an account selected it
    // gets that account.
    EXPECT_EQ(state->sheet(), ActiveSheet::newTransaction(std::nullopt));
    state->setSheet(std::nullopt);
    state->setSelection(SidebarItem::account(chequing.id));
    menus(app)->action(QStringLiteral("newTransaction"))->trigger();
    EXPECT_EQ(state->sheet(), ActiveSheet::newTransaction(chequing.id));
    state->setSheet(std::nullopt);
    menus(app)->action(QStringLiteral("reconcile"))->trigger();
    EXPECT_EQ(state->sheet(), ActiveSheet::reconcile(chequing.id));
    state->setSheet(std::nullopt);
    menus(app)->action(QStringLiteral("newReminder"))->trigger();
    EXPECT_EQ(state->sheet(), ActiveSheet::scheduled(std::nullopt));
}

TEST_F(ShellTest, EnteringDueRemindersIsOneUndoStep)
{
    Library library(QStringLiteral("CAD"));
    const Account chequing = account(QStringLiteral("Chequing"));
    library.accounts.append(chequing);
    // Three reminders: weekly, 21 days overdue; monthly rent, 2 days overdue; insurance, 3 days
    // ahead, so only the first two are entered.
    const ScheduledTransaction weekly
        = reminder(chequing.id, QStringLiteral("Cleaner"), now.addingSeconds(-21 * day), Frequency::weekly);
    const ScheduledTransaction rent
        = reminder(chequing.id, QStringLiteral("Rent"), now.addingSeconds(-2 * day), Frequency::monthly);
    const ScheduledTransaction later
        = reminder(chequing.id, QStringLiteral("Insurance"), now.addingSeconds(3 * day), Frequency::monthly);
    library.scheduled.append(weekly);
    library.scheduled.append(rent);
    library.scheduled.append(later);
    writeOpenLibrary(library);
    TobaruApp& app = startApp();
    app.showMainWindow();
    const Library before = app.store()->library();
    QUndoStack* undo = app.mainWindow()->undoStack();

    ASSERT_TRUE(enabled(app, "enterDueReminders"));
    // All due reminders are entered by one action, which becomes one undo step.
    menus(app)->action(QStringLiteral("enterDueReminders"))->trigger();

    const Library& after = app.store()->library();
    ASSERT_EQ(after.transactions.size(), 2u);
    EXPECT_EQ(after.transactions[0].payee, "Cleaner");
    EXPECT_EQ(after.transactions[0].date, weekly.nextDate);
    EXPECT_EQ(after.transactions[1].payee, "Rent");
    // The weekly reminder moves a week: from 21 days ago to 14 days ago, still overdue, which is
    // why the item stays enabled.
    EXPECT_EQ(after.scheduled.findById(weekly.id)->nextDate, weekly.nextDate.addingSeconds(7 * day));
    EXPECT_EQ(after.scheduled.findById(later.id)->nextDate, later.nextDate);
    EXPECT_EQ(undo->count(), 1);
    EXPECT_EQ(menus(app)->action(QStringLiteral("undo"))->text(), "Undo Enter Reminders");
    // Two weeks still overdue: the item stays on.
    EXPECT_TRUE(enabled(app, "enterDueReminders"));

    // Undo must restore the library exactly; redo puts both transactions back.
    undo->undo();
    EXPECT_EQ(app.store()->library(), before);
    EXPECT_EQ(menus(app)->action(QStringLiteral("redo"))->text(), "Redo Enter Reminders");
    undo->redo();
    EXPECT_EQ(app.store()->library().transactions.size(), 2u);
    app.mainWindow()->close();
}

TEST_F(ShellTest, UndoAndRedoTitlesFollowTheLastAction)
{
    writeOpenLibrary(Library(QStringLiteral("CAD")));
    TobaruApp& app = startApp();
    QAction* undo = menus(app)->action(QStringLiteral("undo"));
    QAction* redo = menus(app)->action(QStringLiteral("redo"));
    // Undo steps reach the window's stack once the window has been shown.
    app.showMainWindow();
    EXPECT_FALSE(undo->isEnabled());

    const Account chequing = account(QStringLiteral("Chequing"));
    app.store()->mutate(QStringLiteral("New Account"), [&](Library& l) { l.accounts.append(chequing); });
    EXPECT_EQ(undo->text(), "Undo New Account");
    app.store()->mutate(QStringLiteral("Edit Bills & Income"),
        [&](Library& l) { l.accounts.modify(0, [](Account& a) { a.name = QStringLiteral("Everyday"); }); });
    // An edit that changes nothing adds no step.
    app.store()->mutate(QStringLiteral("Close Account"), [](Library&) {});
    EXPECT_EQ(ActionText::shown(undo->text()), "Undo Edit Bills & Income");
    EXPECT_FALSE(redo->isEnabled());

    // Undo reverts the rename; the step before it becomes the next undo and the rename becomes the
    // redo.
    undo->trigger();
    EXPECT_EQ(app.store()->library().accounts[0].name, "Chequing");
    EXPECT_EQ(undo->text(), "Undo New Account");
    EXPECT_EQ(ActionText::shown(redo->text()), "Redo Edit Bills & Income");
    EXPECT_TRUE(redo->isEnabled());
    redo->trigger();
    EXPECT_EQ(app.store()->library().accounts[0].name, "Everyday");
    app.mainWindow()->close();
}

TEST_F(ShellTest, DetailAreaRoutesTheSelection)
{
    Library library(QStringLiteral("CAD"));
    const Account chequing = account(QStringLiteral("Chequing"));
    const Account savings = account(QStringLiteral("Savings"), AccountType::savings);
    const Account brokerage = account(QStringLiteral("Brokerage"), AccountType::brokerage);
    library.accounts.append(chequing);
    library.accounts.append(savings);
    library.accounts.append(brokerage);
    writeOpenLibrary(library);
    TobaruApp& app = startApp();
    DetailView* detail = content(app)->detailView();
    AppState* state = app.appState();
    // The placeholder screen shown when nothing fits the selection, or null.
    auto shown = [&] { return qobject_cast<PlaceholderScreen*>(detail->currentScreen()); };

    // No selection shows the dashboard; its pointer is kept to check the screen is reused later.
    state->setSelection(std::nullopt);
    EXPECT_TRUE(qobject_cast<DashboardView*>(detail->currentScreen()));
    Screen* dashboard = detail->currentScreen();
    state->setSelection(SidebarItem::overview(SidebarItem::Kind::reports));
    EXPECT_TRUE(qobject_cast<ReportsView*>(detail->currentScreen()));
    state->setSelection(SidebarItem::overview(SidebarItem::Kind::budget));
    EXPECT_TRUE(qobject_cast<BudgetView*>(detail->currentScreen()));
    // A toolbar item with a menu (Auto-Fill) opens it on any click.
    QToolBar* toolBar = app.mainWindow()->toolBar();
    ASSERT_FALSE(toolBar->actions().isEmpty());
    auto* autoFill = qobject_cast<QToolButton*>(toolBar->widgetForAction(toolBar->actions().front()));
    ASSERT_TRUE(autoFill && toolBar->actions().front()->menu());
    EXPECT_EQ(autoFill->popupMode(), QToolButton::InstantPopup);
    state->setSelection(SidebarItem::overview(SidebarItem::Kind::bills));
    EXPECT_TRUE(qobject_cast<BillsView*>(detail->currentScreen()));
    state->setSelection(SidebarItem::overview(SidebarItem::Kind::investing));
    EXPECT_TRUE(qobject_cast<InvestingView*>(detail->currentScreen()));
    state->setSelection(SidebarItem::overview(SidebarItem::Kind::dashboard));
    EXPECT_EQ(detail->currentScreen(), dashboard) << "overview screens are kept";

    auto shownRegister = [&] { return qobject_cast<RegisterView*>(detail->currentScreen()); };
    state->setSelection(SidebarItem::account(chequing.id));
    ASSERT_TRUE(shownRegister());
    EXPECT_EQ(shownRegister()->account().id, chequing.id);
    Screen* chequingScreen = detail->currentScreen();
    // A change to the account being shown keeps the same register screen object.
    app.store()->mutate(QStringLiteral("New Transaction"), [&](Library& l) {
        Transaction t;
        t.id = QUuid::createUuid();
        t.accountID = chequing.id;
        t.payee = QStringLiteral("Grocer");
        l.transactions.append(t);
    });
    EXPECT_EQ(detail->currentScreen(), chequingScreen) << "a change to the same account keeps its screen";
    state->setSelection(SidebarItem::account(savings.id));
    ASSERT_TRUE(shownRegister());
    EXPECT_EQ(shownRegister()->account().id, savings.id);
    EXPECT_NE(detail->currentScreen(), chequingScreen);

    state->setSelection(SidebarItem::account(brokerage.id));
    auto* investment = qobject_cast<InvestmentAccountView*>(detail->currentScreen());
    ASSERT_TRUE(investment);
    EXPECT_EQ(investment->account().id, brokerage.id);
    // The window's toolbar follows the segment: the register brings its own items.
    investment->setSegment(InvestmentAccountView::cash);
    EXPECT_EQ(app.mainWindow()->toolBar()->actions(), investment->registerView()->toolbarActions());
    investment->setSegment(InvestmentAccountView::holdings);
    EXPECT_EQ(app.mainWindow()->toolBar()->actions(), investment->toolbarActions());

    // Removes the brokerage account, the third appended, which is selected; the detail area falls
    // back to the placeholder.
    app.store()->mutate(QStringLiteral("Delete Account"), [&](Library& l) { l.accounts.erase(2); });
    EXPECT_EQ(shown()->title(), "No Account Selected");
    EXPECT_EQ(shown()->description(), "Choose an account in the sidebar.");
}

TEST_F(ShellTest, ASecondInstanceIsRefusedAndLoadsNothing)
{
    TobaruApp& first = startApp();
    ASSERT_TRUE(started);
    // A second start in the same home is refused with two messages: a title and an explanation.
    TobaruApp& second = startApp();
    EXPECT_FALSE(started);
    ASSERT_EQ(refusals.size(), 2);
    EXPECT_EQ(refusals[0], "Tobaru is already running");
    EXPECT_TRUE(refusals[1].startsWith("Another Tobaru window is using this data folder."));
    EXPECT_EQ(second.store(), nullptr);
    EXPECT_EQ(second.mainWindow(), nullptr);
    EXPECT_NE(first.store(), nullptr);
}

TEST_F(ShellTest, TheLockIsFreedWhenTheProgramEnds)
{
    {
        // Destroyed at the end of the block, which must free the single-instance lock so the next
        // start succeeds with no refusals.
        TobaruApp app(environment());
        ASSERT_TRUE(app.start());
    }
    startApp();
    EXPECT_TRUE(started);
    EXPECT_TRUE(refusals.isEmpty());
}

TEST_F(ShellTest, SigtermDuringAPendingSaveWritesTheFile)
{
    writeOpenLibrary(Library(QStringLiteral("CAD")));
    TobaruApp::Environment env = environment();
    env.quitOnSignals = true;
    TobaruApp& app = startApp(std::move(env));
    ASSERT_TRUE(started);
    // The data file as written before the signal.
    const QByteArray before = [&] {
        QFile file(dataFile());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();

    // Runs once the loop has started: mutates and then raises SIGTERM at once, so the save is
    // still pending when the signal arrives.
    QTimer::singleShot(0, &app, [&] {
        app.store()->mutate(QStringLiteral("New Account"),
            [](Library& l) { l.accounts.append(account(QStringLiteral("Typed just now"))); });
        std::raise(SIGTERM);
    });
    bool timedOut = false;
    // A guard ending the loop with code 1 after ten seconds, so a program that ignores the signal
    // fails rather than hangs.
    QTimer::singleShot(10'000, &app, [&] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    QApplication::exec();
    ASSERT_FALSE(timedOut);

    QFile file(dataFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // The file differs from before and holds the account added just before the signal.
    EXPECT_NE(written, before);
    EXPECT_TRUE(written.contains("Typed just now"));
}

TEST_F(ShellTest, TheWindowRunsTheAutomaticBackupsOnceShownAndWhenTheLibraryOpens)
{
    struct Case {
        const char* what;
        bool openAtStart;
        bool enabled;
        int backupsOnceShown;
        int backupsOnceOpen;
    };
    // Each row names whether the library is open at start and whether automatic backups are on,
    // and how many backups exist after showing and after opening: one only when backups are on and
    // the library is open.
    const Case cases[] = {
        // The loop's first check finds the library open.
        {"open at start", true, true, 1, 1},
        // Nothing to back up until the gate opens the library; that change asks once.
        {"opened through the gate", false, true, 0, 1},
        {"automatic backups off", false, false, 0, 0},
        {"open at start, automatic backups off", true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshHome();
        if (c.openAtStart) {
            writeOpenLibrary(Library(QStringLiteral("CAD")));
        }
        setSetting(BackupController::enabledKey, c.enabled);
        TobaruApp& app = startApp();
        BackupController* backups = app.backups();
        // The backup folder defaults to Backups beside the data file.
        const QString folder = QFileInfo(dataFile()).absolutePath() + QStringLiteral("/Backups");
        EXPECT_EQ(backups->folder(), folder);
        EXPECT_FALSE(backups->isStarted()) << "nothing runs before the window is shown";
        EXPECT_TRUE(AutoBackup::backups(folder, Calendar::utc()).isEmpty());

        // Shown, hidden and shown again; the controller must still wait for the first frame rather
        // than start on show.
        app.showMainWindow();
        app.mainWindow()->hide();
        app.showMainWindow();
        EXPECT_FALSE(backups->isStarted()) << "a backup due waits for the first frame";
        events::settle([&] { return backups->isStarted(); });
        EXPECT_TRUE(backups->isStarted());
        EXPECT_NE(app.store()->undoManager(), nullptr) << "the window hands its undo stack over when shown";
        // Written on the backup worker.
        backups->waitForBackup();
        EXPECT_EQ(AutoBackup::backups(folder, Calendar::utc()).size(), c.backupsOnceShown);

        if (!c.openAtStart) {
            // Opens the library without a password, as the gate would; that change alone starts
            // the one backup when backups are on.
            const QFuture<void> plain = app.store()->useNoPassword();
            events::settle([&plain] { return plain.isFinished(); });
            EXPECT_EQ(content(app)->cover(), ContentView::Cover::none);
        }
        backups->waitForBackup();
        EXPECT_EQ(AutoBackup::backups(folder, Calendar::utc()).size(), c.backupsOnceOpen);
        // The backup, when there is one, is dated at the fixture's `now`.
        EXPECT_EQ(backups->lastBackup(), c.backupsOnceOpen ? std::optional(now) : std::nullopt);
        EXPECT_EQ(clickableAlert(content(app)), nullptr);
        app.mainWindow()->close();
    }
}

TEST_F(ShellTest, BackupProblemsShowInTheirAlertUntilDismissed)
{
    struct Case {
        const char* what;
        QString folderSetting;
        QString message;
        bool automatic;
    };
    const QString absent
        = QDir::tempPath() + QStringLiteral("/tobaru-no-such-drive-%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    // A relative folder setting is refused at start-up with the fallback message; automatic
    // backups are off so no backup clears it. A missing chosen folder makes the first automatic
    // backup fail.
    const Case cases[] = {
        // Reported at start-up; with automatic backups off no backup clears it.
        {"folder setting unusable", QStringLiteral("relative/folder"),
            QStringLiteral("The backup folder is no longer available, so backups go to the default folder. Choose a "
                           "folder again in Settings ▸ Backups."),
            false},
        // A chosen drive that isn't connected: the loop's first check fails.
        {"chosen folder missing", absent, QStringLiteral("Backup failed: "), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshHome();
        writeOpenLibrary(Library(QStringLiteral("CAD")));
        setSetting(BackupController::folderKey, c.folderSetting);
        setSetting(BackupController::enabledKey, c.automatic);
        TobaruApp& app = startApp();
        app.showMainWindow();
        events::settle([&] { return app.backups()->isStarted(); });
        // An automatic backup fails on its worker and is reported back on the window's thread.
        app.backups()->waitForBackup();
        events::settle([&] { return clickableAlert(content(app)) != nullptr; });
        Alert* box = clickableAlert(content(app));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->title(), "Backup problem");
        // Only the start of the message is fixed; the rest can differ between failures.
        EXPECT_TRUE(box->message().startsWith(c.message)) << box->message().toStdString();
        EXPECT_EQ(app.backups()->lastError(), box->message());
        box->buttons().first()->click();
        EXPECT_FALSE(app.backups()->lastError());
        EXPECT_EQ(clickableAlert(content(app)), nullptr);
        // The missing folder must never be made by the failed backup.
        EXPECT_FALSE(QFileInfo::exists(absent)) << "a chosen folder is never made";
        app.mainWindow()->close();
    }
}

TEST_F(ShellTest, FileMenuBacksUpAndRestoresThroughTheWindowsPanels)
{
    Library library(QStringLiteral("CAD"));
    const Account chequing = account(QStringLiteral("Chequing"));
    library.accounts.append(chequing);
    writeOpenLibrary(library);
    setSetting(BackupController::enabledKey, false);
    auto panels = std::make_shared<PanelLog>();
    TobaruApp::Environment env = environment();
    env.backupPanels = [panels](QWidget*) { return std::make_unique<FakePanels>(panels); };
    TobaruApp& app = startApp(std::move(env));
    app.showMainWindow();
    const Library before = app.store()->library();
    const QString manual = m_home->filePath(QStringLiteral("Manual.tobaru"));

    // Cancelling the save panel writes nothing.
    BackupActions* actions = app.mainWindow()->backupActions();
    // Waits until the backup actions are no longer working, for restores and backups that run off
    // the main thread.
    const auto finished = [actions] { events::settle([actions] { return !actions->isWorking(); }); };
    // No destination answer is set, so the fake save panel cancels; nothing must be written.
    menus(app)->action(QStringLiteral("backUp"))->trigger();
    EXPECT_EQ(panels->suggestedName, AutoBackup::manualFileName(now, Calendar::utc()));
    EXPECT_EQ(panels->canProtect, false) << "a library kept without a password";
    EXPECT_FALSE(QFileInfo::exists(manual));

    // Answers the save panel with a path and no protection, so the backup is written plainly.
    panels->destinationAnswer = BackupPanels::BackupDestination {manual, false};
    menus(app)->action(QStringLiteral("backUp"))->trigger();
    finished();
    ASSERT_TRUE(QFileInfo::exists(manual));
    // The mask covers the group and other permission bits; none may be set.
    EXPECT_EQ(QFile::permissions(manual) & 0x0077, 0) << "owner-only";
    EXPECT_FALSE(app.backups()->lastBackup()) << "a manual backup is not an automatic one";

    // Changes the library and the selection, so a restore has both something to put back and a
    // selection to reset.
    app.store()->mutate(QStringLiteral("Delete Account"), [](Library& l) { l.accounts.erase(0); });
    app.appState()->setSelection(SidebarItem::overview(SidebarItem::Kind::budget));
    panels->restoreAnswer = manual;
    menus(app)->action(QStringLiteral("restore"))->trigger();
    finished();
    EXPECT_EQ(panels->confirmations, 1);
    // The restore confirms once, brings back the backed-up library, resets the selection to the
    // dashboard and becomes one undo step.
    EXPECT_EQ(app.store()->library(), before);
    EXPECT_EQ(app.appState()->selection(), SidebarItem::overview(SidebarItem::Kind::dashboard));
    EXPECT_EQ(menus(app)->action(QStringLiteral("undo"))->text(), "Undo Restore Backup");
    EXPECT_EQ(clickableAlert(content(app)), nullptr);

    // A file that isn't a backup: the window's general alert, the library untouched.
    const QString junk = m_home->filePath(QStringLiteral("Notes.tobaru"));
    {
        QFile file(junk);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("shopping list");
    }
    panels->restoreAnswer = junk;
    menus(app)->action(QStringLiteral("restore"))->trigger();
    finished();
    Alert* box = clickableAlert(content(app));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), "Tobaru");
    EXPECT_TRUE(box->message().startsWith("That file isn’t a valid Tobaru backup. ("));
    EXPECT_EQ(app.store()->library(), before);
    box->buttons().first()->click();
    EXPECT_FALSE(app.appState()->alertMessage());
    app.mainWindow()->close();
}

TEST_F(ShellTest, TheDataFileAndSettingsFollowTheXdgFolders)
{
    // The fixture's home plays the role of the XDG folders; the paths must land under its data and
    // config parts.
    const TobaruApp::Environment env = TobaruApp::systemEnvironment();
    EXPECT_EQ(env.dataFilePath, m_home->path() + "/data/Quorvane/Library.quorvane");
    EXPECT_EQ(env.settingsFilePath, m_home->path() + "/config/Tobaru/Tobaru.conf");

    TobaruApp& app = startApp();
    ASSERT_TRUE(started);
    app.preferences()->setValue(QString::fromLatin1(Preferences::requireAuthenticationKey), true);
    // Syncing writes the settings file at once, so its existence can be checked.
    app.preferences()->settings().sync();
    EXPECT_TRUE(QFile::exists(env.settingsFilePath));
    // The data folder is restricted to its owner: no group or other permission bits.
    EXPECT_EQ(QFile::permissions(m_home->path() + "/data/Quorvane") & 0x0077, 0) << "the data folder is owner-only";
}

TEST_F(ShellTest, TheBusyPanelShowsItsMessageAboveTheGate)
{
    TobaruApp& app = startApp();
    app.showMainWindow();
    ContentView* view = content(app);
    // A first run with no data file shows the gate.
    ASSERT_EQ(view->cover(), ContentView::Cover::accessGate);
    EXPECT_FALSE(view->busyPanel()->isVisible());

    // The message is shown as written, angle brackets and all.
    app.appState()->setBusyMessage(QStringLiteral("Reading <Old> Data.quicken…"));
    EXPECT_TRUE(view->busyPanel()->isVisible());
    EXPECT_EQ(view->busyPanel()->message(), "Reading <Old> Data.quicken…");
    const QObjectList layers = view->children();
    // Among the content view's children, later ones are painted on top, so the busy panel must
    // come after the cover screen.
    EXPECT_GT(layers.indexOf(view->busyPanel()), layers.indexOf(view->coverScreen())) << "drawn above the gate";
    const QRect panel = view->busyPanel()->geometry();
    // Centred in the view to within a pixel, allowing for integer rounding of the centre.
    EXPECT_LE(std::abs(panel.center().x() - view->rect().center().x()), 1);
    EXPECT_LE(std::abs(panel.center().y() - view->rect().center().y()), 1);

    app.appState()->setBusyMessage(std::nullopt);
    EXPECT_FALSE(view->busyPanel()->isVisible());
    app.mainWindow()->close();
}
