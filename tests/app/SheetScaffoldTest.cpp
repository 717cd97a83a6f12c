/*
 * Tests the sheet scaffold by wrapping it around a single text field inside a dialog and driving
 * it with key presses and button clicks. Each test builds a SheetFixture whose save and
 * destructive callbacks only count their runs. Each then checks those counts, whether the dialog
 * is still shown, and what the header or the confirmation alert shows.
 */
#include "frame/SheetScaffold.h"
#include "kit/Alert.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace tobaru;

namespace
{

// One sheet dialog around a scaffold whose form is a single text field, counting what ran.
struct SheetFixture {
    // The dialog owns the scaffold through its layout, so the raw pointers below stay valid for
    // the fixture's life.
    QDialog dialog;
    SheetScaffold* scaffold = nullptr;
    QLineEdit* field = nullptr;
    // Bumped by onSave and onDestructive; tests expect 0 or 1.
    int saved = 0;
    int destroyed = 0;

    // With withAction false, onDestructive stays unset, so a destructive button can exist without
    // anything to run.
    explicit SheetFixture(bool canSave, std::optional<QString> destructiveTitle = std::nullopt, bool withAction = true)
    {
        SheetScaffold::Options options;
        options.title = QStringLiteral("Edit Account");
        options.subtitle = QStringLiteral("<b>Chequing</b>");
        options.primaryTitle = QStringLiteral("Save");
        options.canSave = canSave;
        options.width = 420;
        options.destructiveTitle = destructiveTitle;
        if (withAction) {
            // Both callbacks capture this, so they count into this fixture only while it stays
            // where it was built.
            options.onDestructive = [this] { ++destroyed; };
        }
        options.onSave = [this] { ++saved; };
        field = new QLineEdit;
        scaffold = new SheetScaffold(std::move(options), field);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(scaffold);
        // open() returns at once, so the test goes on while the dialog shows; isVisible later
        // tells whether the scaffold closed it.
        dialog.open();
        field->setFocus();
    }

    void press(Qt::Key key)
    {
        // A press alone, sent synchronously to the focused field, is enough for the scaffold to
        // react.
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(field, &event);
    }
};

} // namespace

TEST(SheetScaffoldTest, ReturnSavesAndClosesOnlyWhileTheEditorCanSave)
{
    SheetFixture blocked(false);
    EXPECT_FALSE(blocked.scaffold->primaryButton()->isEnabled());
    blocked.press(Qt::Key_Return);
    EXPECT_EQ(blocked.saved, 0);
    EXPECT_TRUE(blocked.dialog.isVisible());

    // Enabling saving after construction must take effect for the very next Return.
    blocked.scaffold->setCanSave(true);
    blocked.press(Qt::Key_Return);
    EXPECT_EQ(blocked.saved, 1);
    EXPECT_FALSE(blocked.dialog.isVisible());
}

TEST(SheetScaffoldTest, EscapeOnlyCancelsEvenWhenSavingIsBlocked)
{
    SheetFixture sheet(false);
    sheet.press(Qt::Key_Escape);
    EXPECT_FALSE(sheet.dialog.isVisible());
    // Rejected tells a cancel apart from a closing save.
    EXPECT_EQ(sheet.dialog.result(), QDialog::Rejected);
    EXPECT_EQ(sheet.saved, 0);
}

TEST(SheetScaffoldTest, HeaderShowsItsTextsVerbatim)
{
    SheetFixture sheet(true);
    auto* subtitle = sheet.scaffold->findChild<QLabel*>(QStringLiteral("sheetSubtitle"));
    ASSERT_NE(subtitle, nullptr);
    // Plain text keeps the markup as literal characters, which the next check confirms.
    EXPECT_EQ(subtitle->textFormat(), Qt::PlainText);
    EXPECT_EQ(subtitle->text(), "<b>Chequing</b>");
    EXPECT_EQ(sheet.scaffold->width(), 420);
    EXPECT_EQ(sheet.scaffold->destructiveButton(), nullptr);
}

TEST(SheetScaffoldTest, DestructiveActionAsksAndRunsOnlyWhenConfirmed)
{
    SheetFixture sheet(true, QStringLiteral("Delete Account"));
    QPushButton* destroy = sheet.scaffold->destructiveButton();
    ASSERT_NE(destroy, nullptr);

    destroy->click();
    Alert* confirmation = sheet.scaffold->destructiveConfirmation();
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->title(), "Delete Account?");
    EXPECT_EQ(confirmation->message(), "You can undo this with Edit \u25B8 Undo.");
    confirmation->button("Cancel")->click();
    // Pending events run before the counts are read, so nothing queued by Cancel can destroy
    // afterwards.
    QApplication::processEvents();
    EXPECT_EQ(sheet.destroyed, 0);
    EXPECT_TRUE(sheet.dialog.isVisible());

    destroy->click();
    confirmation = sheet.scaffold->destructiveConfirmation();
    ASSERT_NE(confirmation, nullptr);
    confirmation->findChild<QPushButton*>(QStringLiteral("confirmDestructive"))->click();
    EXPECT_EQ(sheet.destroyed, 1);
    EXPECT_EQ(sheet.saved, 0);
    EXPECT_FALSE(sheet.dialog.isVisible());
}

TEST(SheetScaffoldTest, ConfirmingWithoutAnActionOnlyCloses)
{
    // Without an action, confirming must still neither save nor leave the dialog open.
    SheetFixture sheet(true, QStringLiteral("Delete Goal"), false);
    sheet.scaffold->destructiveButton()->click();
    sheet.scaffold->destructiveConfirmation()->findChild<QPushButton*>(QStringLiteral("confirmDestructive"))->click();
    EXPECT_FALSE(sheet.dialog.isVisible());
    EXPECT_EQ(sheet.saved, 0);
}
