/*
 * Covers the first-run welcome screen shown when no data file exists: choosing the sample library
 * or a fresh one, picking a currency, and then the second step where a password is chosen or
 * declined. Choosing only fills the store in memory with a library marked as new and needing a
 * password; nothing reaches disk until the password step finishes, after which the gate goes away
 * and the store is open. Later tests check the written file's mode and encryption header, what the
 * keyring keeps across a restart, how the locale decides the starting currency, and how the
 * default button is painted in light and dark schemes.
 */
#include "GateFixture.h"
#include "PaintedInk.h"

#include "gate/GateCard.h"
#include "gate/GatePanel.h"
#include "gate/UnlockView.h"
#include "gate/WelcomeView.h"
#include "kit/Appearance.h"
#include "kit/CurrencyList.h"
#include "store/LibraryCrypto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QTest>
#include <QUndoStack>

using namespace tobaru;
using namespace tobaru::storetest;

namespace
{

class GateWelcomeTest : public GateFixture
{
protected:
    // Launches with no data file, which is expected to show the welcome screen; callers ASSERT on
    // the pointer since this helper returns a value.
    WelcomeView* firstRun()
    {
        launch();
        WelcomeView* view = screen<WelcomeView>();
        EXPECT_NE(view, nullptr);
        return view;
    }

    // The accounts the sidebar lists, by name.
    QStringList sidebarNames()
    {
        QStringList names;
        // Settles first so the sidebar has been built for the library that just opened.
        settle();
        // Takes the sidebar's first QListWidget child; if none is found, the null check in the
        // loop yields an empty list rather than a crash.
        auto* list = content().sidebar()->findChild<QListWidget*>();
        for (int row = 0; list && row < list->count(); ++row) {
            names.append(list->item(row)->text());
        }
        return names;
    }
};

} // namespace

TEST_F(GateWelcomeTest, TheFirstStepPutsALibraryInTheStoreAndWritesNothing)
{
    WelcomeView* view = firstRun();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isChosen());
    EXPECT_EQ(view->welcomeCard()->cardRect().width(), 560);
    // The sample button is the default and holds focus, which is why Return in the currency picker
    // below chooses the sample.
    EXPECT_TRUE(view->exploreSampleButton()->isDefault());
    EXPECT_TRUE(hasFocus(view->exploreSampleButton()));

    // Return chooses the sample library.
    press(view->currencyPicker(), Qt::Key_Return);
    EXPECT_TRUE(view->isChosen());
    EXPECT_GT(store().library().accounts.size(), 0);
    EXPECT_GT(store().library().transactions.size(), 0);
    // The sample sits in the store but stays in needsPassword until the second step, and the undo
    // history stays empty, so the starting data can't be undone away.
    EXPECT_TRUE(store().accessState().is(LibraryStore::AccessState::Case::needsPassword));
    EXPECT_TRUE(store().isNewLibrary());
    EXPECT_EQ(undoSteps(), 0) << "a starting library is not an edit";

    // Back, and a fresh start replaces the sample before anything is written.
    view->passwordPanel()->buttons()->cancelButton()->click();
    EXPECT_FALSE(view->isChosen());
    // The picker's rows follow CurrencyList::common(), so the index of JPY in that list selects
    // JPY.
    view->currencyPicker()->setCurrentIndex(int(CurrencyList::common().indexOf(QStringLiteral("JPY"))));
    view->startFreshButton()->click();
    EXPECT_TRUE(view->isChosen());
    EXPECT_EQ(store().library().accounts.size(), 0);
    EXPECT_EQ(store().library().transactions.size(), 0);
    EXPECT_EQ(store().library().categories.size(), 51);
    EXPECT_EQ(store().library().currencyCode, "JPY");

    // Waiting past the store's save delay plus a 200 ms margin shows that no delayed save fires
    // while the library still waits for a password.
    spin(LibraryStore::saveDelayMilliseconds + 200);
    EXPECT_FALSE(QFile::exists(dataFile()));
}

TEST_F(GateWelcomeTest, GoingBackKeepsTheTypedPasswords)
{
    WelcomeView* view = firstRun();
    ASSERT_NE(view, nullptr);
    view->exploreSampleButton()->click();
    // The same NewPasswordPanel object is shown again after going back, which is how the typed
    // text survives.
    NewPasswordPanel* step2 = view->passwordPanel();
    EXPECT_TRUE(step2->isVisible());
    EXPECT_EQ(step2->panel()->symbol(), "lock.shield");
    EXPECT_EQ(step2->panel()->title(), "Choose a Password");
    EXPECT_EQ(step2->panel()->message(),
        "Tobaru can encrypt your data file with a password. Remember it in the keyring to open Tobaru without "
        "typing it.");
    EXPECT_EQ(step2->buttons()->cancelButton()->toolTip(), "Go back to the welcome screen");
    EXPECT_EQ(step2->buttons()->submitButton()->text(), "Continue");
    EXPECT_TRUE(hasFocus(step2->form()->passwordField()));

    fill(step2->form(), QStringLiteral("typed once"), QStringLiteral("typed twice"));
    // Escape in the confirm field acts like the back button: the panel hides and focus returns to
    // the sample button, but the form keeps both typed values.
    press(step2->form()->confirmField(), Qt::Key_Escape);
    EXPECT_FALSE(view->isChosen());
    EXPECT_FALSE(step2->isVisible());
    EXPECT_TRUE(hasFocus(view->exploreSampleButton()));
    view->exploreSampleButton()->click();
    EXPECT_EQ(step2->form()->password(), "typed once");
    EXPECT_EQ(step2->form()->confirm(), "typed twice");
}

TEST_F(GateWelcomeTest, ChoosingNoPasswordWritesAPlainOwnerOnlyFileAndIsRemembered)
{
    WelcomeView* view = firstRun();
    ASSERT_NE(view, nullptr);
    view->startFreshButton()->click();
    // With false the no-password question is cancelled and nothing changes; with true the library
    // opens and the plain file is written.
    PasswordChoiceButtons* buttons = view->passwordPanel()->buttons();

    // Cancelling the question leaves everything as it was.
    answerNoPassword(buttons, false);
    EXPECT_TRUE(store().accessState().is(LibraryStore::AccessState::Case::needsPassword));
    EXPECT_EQ(screen<WelcomeView>(), view);
    EXPECT_FALSE(QFile::exists(dataFile()));

    answerNoPassword(buttons, true);
    // The plain file is written on a worker.
    EXPECT_TRUE(waitUntil([this] { return isOpen(); }));
    EXPECT_EQ(gate(), nullptr);
    ASSERT_TRUE(QFile::exists(dataFile()));
    // The plain file is created owner-only, mode 0600, and decodes to exactly the library in the
    // store; the no-password choice is recorded and nothing goes into the keyring.
    EXPECT_EQ(modeOf(dataFile()), 0600);
    EXPECT_EQ(LibraryStore::decode(dataFileBytes()), store().library());
    EXPECT_TRUE(unencryptedByChoice());
    EXPECT_FALSE(remembered());

    // The next start opens the plain file without asking.
    quit();
    // Relaunching with no keyring entry: because the choice was recorded, the plain file opens
    // straight away with the fresh library's 51 categories.
    launch();
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(store().library().categories.size(), 51);
}

TEST_F(GateWelcomeTest, QuittingBeforeThePasswordStepEndsLeavesNoFile)
{
    WelcomeView* view = firstRun();
    ASSERT_NE(view, nullptr);
    view->exploreSampleButton()->click();
    fill(view->passwordPanel()->form(), password, password);
    // The password is typed but never submitted; even after the save delay passes and the app
    // quits, the data directory holds no files at all.
    spin(LibraryStore::saveDelayMilliseconds + 200);
    quit();
    EXPECT_FALSE(QFile::exists(dataFile()));
    EXPECT_TRUE(QDir(QFileInfo(dataFile()).path()).entryList(QDir::Files).isEmpty());
}

// A new user picks the sample data and a password, quits, starts again and unlocks.
TEST_F(GateWelcomeTest, SampleDataAndAPasswordThenUnlockAfterARestart)
{
    WelcomeView* view = firstRun();
    ASSERT_NE(view, nullptr);
    view->exploreSampleButton()->click();
    NewPasswordPanel* step2 = view->passwordPanel();
    PasswordChoiceButtons* buttons = step2->buttons();
    // Continue stays disabled until the form is filled.
    EXPECT_FALSE(buttons->submitButton()->isEnabled());
    fill(step2->form(), password, password);
    ASSERT_TRUE(buttons->submitButton()->isEnabled());
    // Unticking remember here means the restart below must ask for the password.
    step2->form()->rememberToggle()->setChecked(false);
    press(step2->form()->confirmField(), Qt::Key_Return);

    // While the key is derived and the file written, the form and Continue are disabled.
    EXPECT_TRUE(step2->isWorking());
    EXPECT_FALSE(step2->form()->isEnabled());
    EXPECT_FALSE(buttons->submitButton()->isEnabled());
    ASSERT_TRUE(waitUntil([this] { return isOpen(); }));
    settle();
    EXPECT_EQ(gate(), nullptr);
    EXPECT_FALSE(store().isNewLibrary());
    EXPECT_FALSE(unencryptedByChoice());
    EXPECT_FALSE(remembered());
    // The written file starts with LibraryCrypto's magic bytes, marking it encrypted, and is
    // owner-only.
    EXPECT_TRUE(dataFileBytes().startsWith(LibraryCrypto::magic.toByteArray()));
    EXPECT_EQ(modeOf(dataFile()), 0600);
    QStringList accounts;
    for (const Account& account : store().library().accounts) {
        accounts.append(account.name);
    }
    ASSERT_FALSE(accounts.isEmpty());
    // Every stored account name must appear in the sidebar, showing the window opened onto this
    // library.
    const QStringList listed = sidebarNames();
    for (const QString& name : accounts) {
        EXPECT_TRUE(listed.contains(name)) << name.toStdString();
    }
    // Copied before quitting so the reopened library can be compared with what was written.
    const Library written = store().library();

    quit();
    launch();
    UnlockView* unlock = screen<UnlockView>();
    ASSERT_NE(unlock, nullptr);
    type(unlock->passwordField(), password);
    press(unlock->passwordField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return isOpen(); }));
    // Accounts compare whole; transactions only by count.
    EXPECT_EQ(store().library().accounts, written.accounts);
    EXPECT_EQ(store().library().transactions.size(), written.transactions.size());
}

TEST_F(GateWelcomeTest, RememberingThePasswordOpensTheNextStartWithoutAsking)
{
    WelcomeView* view = firstRun();
    ASSERT_NE(view, nullptr);
    view->startFreshButton()->click();
    fill(view->passwordPanel()->form(), QStringLiteral("x"), QStringLiteral("x"));
    // The remember toggle starts on, so the typed password goes into the keyring without touching
    // it.
    EXPECT_TRUE(view->passwordPanel()->form()->remember());
    view->passwordPanel()->buttons()->submitButton()->click();
    ASSERT_TRUE(waitUntil([this] { return isOpen(); }));
    EXPECT_EQ(remembered(), QStringLiteral("x"));

    const std::optional<QString> keyring = remembered();
    quit();
    // The keyring value is handed to the next launch, which then opens with no gate.
    launch(keyring);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(gate(), nullptr);
}

TEST_F(GateWelcomeTest, ALocaleCurrencyOutsideTheListStaysUntilAnotherIsPicked)
{
    // launch() sets up the store; each block below builds its own WelcomeView directly with a
    // fixed clock, a locale and that locale's currency code.
    launch();
    const FixedClock clock(pinnedNow);
    const QLocale southAfrica(QLocale::English, QLocale::SouthAfrica);
    {
        WelcomeView view(&store(), &clock, southAfrica, QStringLiteral("ZAR"));
        EXPECT_EQ(view.currency(), "ZAR");
        // ZAR is not among the picker's 10 rows, so no row is selected (index -1) and the
        // placeholder shows the locale's currency, which still becomes the new library's currency.
        EXPECT_EQ(view.currencyPicker()->currentIndex(), -1);
        EXPECT_EQ(view.currencyPicker()->placeholderText(), "ZAR — South African Rand");
        EXPECT_EQ(view.currencyPicker()->count(), 10);
        EXPECT_EQ(view.currencyPicker()->itemText(0), "CAD — Canadian Dollar");
        view.startFreshButton()->click();
        EXPECT_EQ(store().library().currencyCode, "ZAR");
    }
    {
        WelcomeView view(&store(), &clock, southAfrica, QStringLiteral("ZAR"));
        // Picking any row replaces the locale's currency; row 1 is USD in this list, after CAD at
        // row 0.
        view.currencyPicker()->setCurrentIndex(1);
        EXPECT_EQ(view.currency(), "USD");
        view.exploreSampleButton()->click();
        EXPECT_EQ(store().library().currencyCode, "USD");
    }
    {
        // A locale currency that is in the list is simply selected, CAD at row 0.
        WelcomeView view(&store(), &clock, QLocale(QLocale::English, QLocale::Canada), QStringLiteral("CAD"));
        EXPECT_EQ(view.currency(), "CAD");
        EXPECT_EQ(view.currencyPicker()->currentIndex(), 0);
    }
}

TEST_F(GateWelcomeTest, ANewLibraryStartsInTheSystemLocalesCurrency)
{
    // Each case starts a full TobaruApp with only the locale name changed: a name carrying a
    // country gives that country's currency, while a bare language and an empty name both come out
    // as CAD.
    const struct {
        const char* localeName;
        const char* currency;
    } cases[] = {{"en_ZA.UTF-8", "ZAR"}, {"en", "CAD"}, {"", "CAD"}};
    for (const auto& c : cases) {
        TobaruApp::Environment env = environment();
        env.localeName = QString::fromUtf8(c.localeName);
        TobaruApp app(std::move(env));
        ASSERT_TRUE(app.start()) << c.localeName;
        EXPECT_EQ(app.store()->newLibraryCurrency(), c.currency) << c.localeName;
        EXPECT_EQ(app.store()->library().currencyCode, c.currency) << c.localeName;
    }
}

// Return presses "Explore Sample Data" whichever control has the keys, so it reads apart from the
// focus ring: filled with the accent and labelled in the accent's contrasting text, where the
// focused picker shows only a ring and "Start Fresh" stays plain. The same after the scheme
// changes while the screen shows, and the default button with the focus shows the ring too.
TEST_F(GateWelcomeTest, TheDefaultButtonReadsApartFromTheFocusedControl)
{
    using Scheme = Appearance::Scheme;
    // Restores the application palette when the test ends, even after a failed ASSERT returns
    // early, since every case replaces it.
    struct KeepPalette {
        QPalette palette = QApplication::palette();
        ~KeepPalette() { QApplication::setPalette(palette); }
    } keep;
    const struct {
        const char* name;
        Scheme start;
        Scheme shown;
    } cases[] = {{"light", Scheme::light, Scheme::light}, {"dark", Scheme::dark, Scheme::dark},
        {"light switched to dark", Scheme::light, Scheme::dark},
        {"dark switched to light", Scheme::dark, Scheme::light}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The palette is set to c.start before launch and to c.shown once the window is active, so
        // the switched cases check repainting after a live scheme change.
        QApplication::setPalette(Appearance::palette(c.start));
        WelcomeView* view = firstRun();
        ASSERT_NE(view, nullptr);
        // Waits for the window to be active so focus and key clicks reach it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(view->window()));
        QApplication::setPalette(Appearance::palette(c.shown));
        settle();
        QPushButton* sample = view->exploreSampleButton();
        ASSERT_EQ(QApplication::focusWidget(), sample);
        // Tabs up to four times to move focus from the sample button to the currency picker; the
        // assert after the loop fails if it never gets there.
        for (int i = 0; i < 4 && QApplication::focusWidget() != view->currencyPicker(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        ASSERT_EQ(QApplication::focusWidget(), view->currencyPicker());

        // The accent is the palette's active Highlight colour.
        const QColor accent = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
        // Inside the frame, ring or outline.
        const auto fill = [](QWidget* widget, QImage* drawn = nullptr) {
            const QImage image = widget->grab().toImage();
            if (drawn) {
                *drawn = image;
            }
            // Shrinking the grabbed rectangle by 4 pixels on every side keeps the edge out of the
            // sample; when drawn is given it receives the whole grab for the label check.
            return painted::background(image, image.rect().adjusted(4, 4, -4, -4));
        };
        QImage unfocused;
        const QColor sampleFill = fill(sample, &unfocused);
        // A painted::distance under 30 counts as the accent; the label's ink must be over 300 away
        // from that fill to read, and the other two controls over 150 from the accent to count as
        // not accent-filled.
        EXPECT_LT(painted::distance(sampleFill, accent), 30) << "the default button is not filled with the accent";
        EXPECT_GT(painted::distance(painted::ink(unfocused, unfocused.rect().adjusted(4, 4, -4, -4)), sampleFill), 300)
            << "its label does not read on the fill";
        EXPECT_GT(painted::distance(fill(view->startFreshButton()), accent), 150) << "the plain button is filled";
        EXPECT_GT(painted::distance(fill(view->currencyPicker()), accent), 150) << "the focused picker is filled";

        for (int i = 0; i < 4 && QApplication::focusWidget() != sample; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        ASSERT_EQ(QApplication::focusWidget(), sample);
        // With focus back on the sample button, its grab must differ from the unfocused one taken
        // above, showing a focus ring drawn over the accent fill.
        EXPECT_NE(sample->grab().toImage(), unfocused) << "the focused default button shows no ring";
    }
}
