/*
 * Exercises Alert, the program's message dialog: how it lays out its title and message labels
 * (found by the object names "alertTitle" and "alertMessage"), that both show plain text, how a
 * cut-off text keeps its full version in a tooltip, how its buttons answer by role, and where
 * focus goes. Each test makes its own Alert and shows it; the layout tests also process events so
 * that sizes have settled before they are measured.
 */
#include "kit/Alert.h"
#include "kit/ActionText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QWindow>
#include <gtest/gtest.h>

using namespace tobaru;

namespace
{

// nullptr when the alert has no label with that name; the first test asserts the title label
// exists before using the helper elsewhere.
QLabel* part(Alert& alert, const char* name)
{
    return alert.findChild<QLabel*>(QString::fromLatin1(name));
}

// A tooltip as Qt shows it: as rich text where it looks like markup.
QString toolTipAsShown(const QString& tip)
{
    // Qt::mightBeRichText is the same guess Qt uses for a tooltip, so plain text comes back as it
    // is.
    if (!Qt::mightBeRichText(tip)) {
        return tip;
    }
    QTextDocument document;
    // Parsing as HTML and reading the plain text back gives what the reader sees, so a tooltip
    // holding escaped markup compares equal to the original title.
    document.setHtml(tip);
    return document.toPlainText();
}

} // namespace

TEST(AlertTest, ShowsItsTitleInBoldAndItsMessageUnderItAtAReadableWidth)
{
    const QString message = QStringLiteral(
        "Your password couldn’t be saved in the keyring. Your data is saved and encrypted; Tobaru will ask for the "
        "password the next time it opens.");
    Alert alert(Alert::Icon::warning, QStringLiteral("Password not remembered"), message);
    alert.addButton(QStringLiteral("OK"), Alert::Role::cancel);
    alert.show();
    QApplication::processEvents();

    QLabel* heading = part(alert, "alertTitle");
    ASSERT_NE(heading, nullptr);
    EXPECT_TRUE(heading->isVisible());
    EXPECT_EQ(heading->text(), "Password not remembered");
    EXPECT_TRUE(heading->font().bold());
    EXPECT_EQ(part(alert, "alertMessage")->text(), message);
    // The window title is always the program's name; the title passed in goes to the heading
    // instead.
    EXPECT_EQ(alert.windowTitle(), "Tobaru");
    // Wide enough that two sentences take a few lines, not a column of words.
    EXPECT_GE(alert.width(), 400);
    EXPECT_LE(alert.width(), 520);
    // Four lines of the message font at most, which is what the width limits above allow for two
    // sentences.
    const int lineHeight = part(alert, "alertMessage")->fontMetrics().lineSpacing();
    EXPECT_LE(part(alert, "alertMessage")->height(), 4 * lineHeight);
}

TEST(AlertTest, TitlesAndMessagesAreShownAsWritten)
{
    struct Case {
        const char* what;
        QString title;
        bool heading;
    };
    // The 120 W's make one word wider than the column, so that title is cut; the title "Tobaru"
    // and a missing title both hide the heading.
    const Case cases[] = {
        {"markup is text", QStringLiteral("<b>Rent & Co</b>"), true},
        {"markup in a title cut to the column is text in its tooltip too",
            QStringLiteral("<b>Rent</b> ") + QStringLiteral("W").repeated(120), true},
        {"the program's name is in the title bar already", QStringLiteral("Tobaru"), false},
        {"no title", QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Alert alert(Alert::Icon::none, c.title, QStringLiteral("<i>x</i> & y"));
        alert.show();
        EXPECT_EQ(alert.title(), c.title);
        EXPECT_EQ(part(alert, "alertTitle")->isVisible(), c.heading);
        for (const char* name : {"alertTitle", "alertMessage"}) {
            EXPECT_EQ(part(alert, name)->textFormat(), Qt::PlainText) << name;
        }
        // Cut to the column, the heading keeps the whole title, as written, in its tooltip.
        const QString tip = part(alert, "alertTitle")->toolTip();
        // When the heading shows the whole title its tooltip is empty; when it is cut, the tooltip
        // read as shown must equal the title exactly, markup included.
        EXPECT_EQ(toolTipAsShown(tip), part(alert, "alertTitle")->text() == c.title ? QString() : c.title);
        EXPECT_EQ(alert.message(), "<i>x</i> & y");
    }
}

TEST(AlertTest, ButtonsAnswerByRoleAndEscapeChoosesCancel)
{
    struct Case {
        const char* what;
        std::function<void(Alert&)> answer;
        // None: no button was chosen.
        const char* chosen;
        int result;
    };
    // Every way of answering except the program's own close counts as Cancel; that case chooses no
    // button and still leaves the dialog Rejected.
    const Case cases[] = {
        {"the destructive button", [](Alert& a) { a.button(QStringLiteral("Delete & Close"))->click(); },
            "Delete & Close", QDialog::Accepted},
        {"cancel", [](Alert& a) { a.button(QStringLiteral("Cancel"))->click(); }, "Cancel", QDialog::Rejected},
        {"Escape",
            [](Alert& a) {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(&a, &escape);
            },
            "Cancel", QDialog::Rejected},
        {"the person closing the window",
            [](Alert& a) {
                // As the desktop's close button asks it.
                QCloseEvent close;
                // The close event goes to the native window handle, the route taken by a window
                // manager's close button, unlike QWidget::close in the last case.
                QApplication::sendEvent(a.windowHandle(), &close);
            },
            "Cancel", QDialog::Rejected},
        // Closed by the program, as every window is when it quits: no answer.
        {"the program closing it", [](Alert& a) { a.close(); }, nullptr, QDialog::Rejected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Alert alert(Alert::Icon::warning, QStringLiteral("Delete “Rent & Co”?"), QString());
        alert.addButton(ActionText::literal(QStringLiteral("Delete & Close")), Alert::Role::destructive);
        QPushButton* cancel = alert.addButton(QStringLiteral("Cancel"), Alert::Role::cancel);
        alert.show();
        // Cancel stays the default button even though the destructive button was added first.
        EXPECT_TRUE(cancel->isDefault()) << "Return never destroys by default";
        c.answer(alert);
        if (c.chosen) {
            ASSERT_NE(alert.clickedButton(), nullptr);
            // shown() removes the mnemonic escaping that literal() added, so the button's text
            // compares with the plain label.
            EXPECT_EQ(ActionText::shown(alert.clickedButton()->text()), QString::fromUtf8(c.chosen));
        } else {
            EXPECT_EQ(alert.clickedButton(), nullptr);
        }
        EXPECT_EQ(alert.result(), c.result);
        EXPECT_FALSE(alert.isVisible());
    }
}

TEST(AlertTest, TheAccessoryTakesTheFocus)
{
    QWidget window;
    window.show();
    // The alert is parented to an ordinary shown window; the accessory field is moved into the
    // alert's own window.
    Alert alert(
        Alert::Icon::none, QStringLiteral("Enter the Backup’s Password"), QStringLiteral("A message."), &window);
    auto* field = new QLineEdit;
    alert.setAccessory(field);
    QPushButton* open = alert.addButton(QStringLiteral("Open"), Alert::Role::accept);
    alert.addButton(QStringLiteral("Cancel"), Alert::Role::cancel);
    alert.show();
    QApplication::processEvents();
    EXPECT_EQ(alert.focusWidget(), field);
    // With an accept button present, that button becomes the default rather than Cancel.
    EXPECT_TRUE(open->isDefault());
    EXPECT_EQ(field->parentWidget()->window(), &alert);
}

// A word longer than the column (a long category name) cannot wrap: it is cut with "…" where
// the column ends, and the text is whole in the tooltip, in the heading as in the message.
TEST(AlertTest, AWordWiderThanTheColumnIsCutWithAnEllipsisAndWholeInTheTooltip)
{
    // "Groceries" is 9 characters, so 19 copies make 171; keeping 170 gives one word with no
    // spaces that cannot wrap.
    const QString name = QStringLiteral("Groceries").repeated(19).left(170);
    const QString title = QStringLiteral("Delete “%1”?").arg(name);
    const QString message = QStringLiteral("Transactions in “%1” become uncategorized.").arg(name);
    Alert alert(Alert::Icon::warning, title, message);
    alert.addButton(QStringLiteral("Cancel"), Alert::Role::cancel);
    alert.show();
    QApplication::processEvents();

    EXPECT_EQ(alert.message(), message);
    for (const auto& [label, whole] :
        {std::pair {part(alert, "alertTitle"), title}, {part(alert, "alertMessage"), message}}) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_TRUE(label->text().contains(QStringLiteral("…"))) << label->text().toStdString();
        EXPECT_EQ(toolTipAsShown(label->toolTip()), whole);
        // Every word fits the width the label has on screen, so nothing is clipped.
        for (const QString& word : label->text().split(u' ', Qt::SkipEmptyParts)) {
            EXPECT_LE(label->fontMetrics().horizontalAdvance(word), label->contentsRect().width())
                << word.toStdString();
        }
        // The label must end inside the alert's contents, so nothing runs past the dialog's edge.
        EXPECT_LE(label->geometry().right(), alert.contentsRect().right());
    }
    // Text that wraps keeps no tooltip.
    alert.setMessage(QStringLiteral("A short message."));
    EXPECT_EQ(part(alert, "alertMessage")->text(), QStringLiteral("A short message."));
    EXPECT_TRUE(part(alert, "alertMessage")->toolTip().isEmpty());
}
