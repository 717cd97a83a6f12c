/*
 * Checks that the gate shows the screen that the data file and settings call for, follows the
 * store's later changes of state, and keeps each panel's width. The table test starts every case
 * from a fresh home. It quits the previous run, writes the case's file if it has one, sets the
 * unencrypted preference, and launches with an optional remembered password. Kind::none means the
 * library opened and no gate exists. kindName turns kinds into text so a failed comparison prints
 * a readable name.
 */
#include "GateFixture.h"

#include "gate/GatePanel.h"
#include "gate/LegacyUnavailableView.h"
#include "gate/ProtectExistingDataView.h"
#include "gate/UnlockView.h"
#include "gate/WelcomeView.h"

#include <QLabel>

using namespace tobaru;
using namespace tobaru::storetest;

namespace
{

class GateTest : public GateFixture
{
};

// Text for EXPECT_STREQ, so a failing case prints the kind's name rather than a number; "?" covers
// values outside the listed cases.
const char* kindName(GateView::Kind kind)
{
    switch (kind) {
    case GateView::Kind::none:
        return "none";
    case GateView::Kind::unlock:
        return "unlock";
    case GateView::Kind::welcome:
        return "welcome";
    case GateView::Kind::protectExistingData:
        return "protect";
    case GateView::Kind::legacyUnavailable:
        return "legacy";
    }
    return "?";
}

} // namespace

TEST_F(GateTest, ShowsTheScreenTheDataFileCallsFor)
{
    const QByteArray plain = LibraryStore::encode(sampleLibrary());
    struct Case {
        const char* what;
        std::optional<QByteArray> file;
        bool keepPlain;
        std::optional<QString> remembered;
        GateView::Kind kind;
    };
    // A remembered password that no longer opens the file still ends on unlock. A truncated file
    // is set aside and starts fresh at welcome. The older layout is sealed with a key the launch
    // can't find.
    const Case cases[] = {
        {"first run", std::nullopt, false, std::nullopt, GateView::Kind::welcome},
        {"plain file without the no-password choice", plain, false, std::nullopt, GateView::Kind::protectExistingData},
        {"plain file kept plain", plain, true, std::nullopt, GateView::Kind::none},
        {"encrypted, nothing remembered", encryptedFile(sampleLibrary(), password), false, std::nullopt,
            GateView::Kind::unlock},
        {"encrypted, a remembered password that no longer opens it", encryptedFile(sampleLibrary(), password), false,
            QStringLiteral("old password"), GateView::Kind::unlock},
        {"encrypted, remembered password", encryptedFile(sampleLibrary(), password), false, password,
            GateView::Kind::none},
        {"damaged file, set aside", QByteArrayLiteral("{\"version\":"), false, std::nullopt, GateView::Kind::welcome},
        {"older layout without its keyring key", legacyV1File(plain, keyOf('k')), false, std::nullopt,
            GateView::Kind::legacyUnavailable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous run saves and ends before freshHome, so its last save can't land in the
        // next case's home.
        quit();
        freshHome();
        if (c.file) {
            writeDataFile(*c.file);
        }
        // Set in every case, false included, so no choice carries over from an earlier case.
        setSetting(LibraryStore::unencryptedKey, c.keepPlain);
        launch(c.remembered);
        GateView* view = gate();
        if (c.kind == GateView::Kind::none) {
            EXPECT_EQ(view, nullptr);
            continue;
        }
        ASSERT_NE(view, nullptr);
        EXPECT_STREQ(kindName(view->kind()), kindName(c.kind));
        QWidget* shown = view->screen();
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->isVisible());
        switch (c.kind) {
        case GateView::Kind::unlock:
            EXPECT_NE(qobject_cast<UnlockView*>(shown), nullptr);
            break;
        case GateView::Kind::welcome:
            EXPECT_NE(qobject_cast<WelcomeView*>(shown), nullptr);
            break;
        case GateView::Kind::protectExistingData:
            EXPECT_NE(qobject_cast<ProtectExistingDataView*>(shown), nullptr);
            break;
        case GateView::Kind::legacyUnavailable:
            EXPECT_NE(qobject_cast<LegacyUnavailableView*>(shown), nullptr);
            break;
        case GateView::Kind::none:
            break;
        }
    }
}

TEST_F(GateTest, FollowsTheStoreAndEmptiesTheScreenItLeaves)
{
    writeDataFile(LibraryStore::encode(sampleLibrary()));
    launch();
    auto* protect = screen<ProtectExistingDataView>();
    ASSERT_NE(protect, nullptr);
    NewPasswordForm* form = protect->passwordPanel()->form();
    fill(form, QStringLiteral("typed"), QStringLiteral("typed"));
    // What the fields last held before the screen went.
    QStringList lastTexts(2);
    // Connected after fill, so lastTexts records only what the fields are set to on the way out.
    // Two empty strings show they were cleared before the screen was deleted.
    QObject::connect(
        form->passwordField(), &QLineEdit::textChanged, [&lastTexts](const QString& t) { lastTexts[0] = t; });
    QObject::connect(
        form->confirmField(), &QLineEdit::textChanged, [&lastTexts](const QString& t) { lastTexts[1] = t; });
    // Guarded pointers, since startOver deletes the old screen and opening may delete the gate
    // itself.
    QPointer<ProtectExistingDataView> left = protect;
    // The window takes the gate away once the library is open.
    QPointer<GateView> view = gate();

    // Another screen for another state, made fresh; the one left behind keeps no password.
    store().startOver();
    settle();
    ASSERT_FALSE(view.isNull());
    EXPECT_EQ(view->kind(), GateView::Kind::welcome);
    ASSERT_NE(screen<WelcomeView>(), nullptr);
    EXPECT_TRUE(left.isNull());
    EXPECT_EQ(lastTexts, QStringList({QString(), QString()}));

    // Open: the gate shows nothing while the window takes it away.
    const QFuture<void> plain = store().useNoPassword();
    // useNoPassword completes asynchronously; events are processed until its future finishes. By
    // then the window may have removed the gate, hence the check on view.
    events::settle([&plain] { return plain.isFinished(); });
    if (view) {
        EXPECT_EQ(view->kind(), GateView::Kind::none);
        EXPECT_EQ(view->screen(), nullptr);
    }
    EXPECT_EQ(content().cover(), ContentView::Cover::none);
}

TEST_F(GateTest, EveryPanelKeepsItsWidthAndWrapsItsMessage)
{
    // Repeated six times so the message needs several lines at the card's fixed width.
    const QString longMessage
        = QStringLiteral("A message far longer than one line of the card could ever hold, ").repeated(6);
    GatePanel shortPanel(QStringLiteral("lock.fill"), QStringLiteral("Title"), QStringLiteral("Short."), new QWidget);
    GatePanel longPanel(QStringLiteral("lock.fill"), QStringLiteral("Title"), longMessage, new QWidget);
    for (GatePanel* panel : {&shortPanel, &longPanel}) {
        panel->adjustSize();
        EXPECT_EQ(panel->cardRect().width(), GatePanel::panelWidth);
    }
    EXPECT_EQ(longPanel.message(), longMessage);
    // The long panel keeps the same card width but grows by more than three text lines, so its
    // message wrapped rather than widening the card.
    EXPECT_GT(longPanel.height(), shortPanel.height() + 3 * shortPanel.fontMetrics().height());
}
