#include "kit/AmountField.h"
#include "kit/SheetWindow.h"
#include "support/TestDecimal.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace tobaru;

namespace
{

// Types as a user does, key by key, so the field sees real edits.
void type(AmountField& field, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&field, &press);
    }
}

void pressReturn(AmountField& field)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&field, &press);
}

struct Fixture : ::testing::Test {
    AmountField field {QStringLiteral("Amount")};
    std::vector<std::string> edits;

    void SetUp() override
    {
        field.setFormatting(Formatting(QLocale(QStringLiteral("en_US"))));
        QObject::connect(
            &field, &AmountField::valueEdited, [this](const Decimal& value) { edits.push_back(value.toString()); });
    }

    void retype(const QString& text)
    {
        field.selectAll();
        type(field, text);
    }
};

using AmountFieldTest = Fixture;

} // namespace

TEST_F(AmountFieldTest, ShowingAValueNeverWritesItBack)
{
    field.setValue(dec("1.005"));
    EXPECT_EQ(field.text().toStdString(), "1.005");
    field.setValue(dec("-1234.5"));
    EXPECT_EQ(field.text().toStdString(), "-1,234.50");
    pressReturn(field);
    field.commit();
    EXPECT_TRUE(edits.empty());
    EXPECT_EQ(field.value(), dec("-1234.5"));
    EXPECT_EQ(field.placeholderText().toStdString(), "Amount");
    EXPECT_TRUE(field.alignment() & Qt::AlignTrailing);
}

TEST_F(AmountFieldTest, OneEditReportsOnceWhenEditingEnds)
{
    field.setValue(dec("5"));
    retype(QStringLiteral("1,234.5"));
    EXPECT_TRUE(edits.empty()) << "nothing is written while typing";
    pressReturn(field);
    EXPECT_EQ(edits, std::vector<std::string> {"1234.5"});
    EXPECT_EQ(field.value(), dec("1234.5"));
    EXPECT_EQ(field.text().toStdString(), "1,234.50");

    // The same amount typed differently is no change.
    retype(QStringLiteral("1234.500"));
    field.commit();
    EXPECT_EQ(edits.size(), 1u);
}

TEST_F(AmountFieldTest, UnreadableTextStaysUntilCorrectedAndSaysWhy)
{
    std::vector<bool> states;
    QObject::connect(&field, &AmountField::unreadableChanged, [&](bool unreadable) { states.push_back(unreadable); });
    std::unique_ptr<QLabel> problem(field.makeProblemLabel());
    field.setValue(dec("12"));
    retype(QStringLiteral("12x"));
    EXPECT_TRUE(field.hasUnreadableText());
    EXPECT_FALSE(problem->isHidden());
    EXPECT_EQ(problem->text().toStdString(), "Enter a number for Amount, such as 1,250.00.");

    // Leaving the field neither takes the old value in its place nor hides the text.
    pressReturn(field);
    field.commit();
    EXPECT_TRUE(edits.empty());
    EXPECT_EQ(field.value(), dec("12"));
    EXPECT_EQ(field.text().toStdString(), "12x");
    EXPECT_TRUE(field.hasUnreadableText());

    // Corrected: taken, and the problem goes.
    retype(QStringLiteral("13"));
    EXPECT_FALSE(field.hasUnreadableText());
    EXPECT_TRUE(problem->isHidden());
    pressReturn(field);
    EXPECT_EQ(edits, std::vector<std::string> {"13"});
    EXPECT_EQ(states, (std::vector<bool> {true, false}));

    // A value set from elsewhere replaces unreadable text.
    retype(QStringLiteral("--"));
    field.setValue(dec("7"));
    EXPECT_FALSE(field.hasUnreadableText());
    EXPECT_EQ(field.text().toStdString(), "7.00");

    // Emptied and left: the value is shown again, never an empty field standing for it.
    field.selectAll();
    field.del();
    EXPECT_FALSE(field.hasUnreadableText());
    field.commit();
    EXPECT_EQ(edits.size(), 1u);
    EXPECT_EQ(field.text().toStdString(), "7.00");
}

TEST_F(AmountFieldTest, ARedrawWithTheSameValueKeepsWhatIsBeingTyped)
{
    field.setValue(dec("3"));
    retype(QStringLiteral("4"));
    field.setValue(dec("3"));
    EXPECT_EQ(field.text().toStdString(), "4");
    // A different value from elsewhere wins.
    field.setValue(dec("8"));
    EXPECT_EQ(field.text().toStdString(), "8.00");
    field.commit();
    EXPECT_TRUE(edits.empty());
}

TEST_F(AmountFieldTest, ReadsTheUsersLocale)
{
    field.setValue(dec("1234.5"));
    EXPECT_EQ(field.text().toStdString(), "1,234.50");
    // The value shown is shown again in another locale.
    field.setFormatting(Formatting(QLocale(QStringLiteral("de_DE"))));
    EXPECT_EQ(field.text().toStdString(), "1.234,50");
    retype(QStringLiteral("\u22122.000,25"));
    pressReturn(field);
    EXPECT_EQ(edits, std::vector<std::string> {"-2000.25"});
}

// A figure wider than its field shows from its first digit, cut with "…", whenever the field is
// not being edited, the whole figure in the tooltip; one that fits keeps the caret where it was.
TEST_F(AmountFieldTest, AFigureTooWideShowsItsStartOutsideEditing)
{
    field.setFixedWidth(110);
    field.show();
    const auto firstShown = [this] {
        field.grab(); // lays the text out as drawn
        return field.cursorPositionAt(QPoint(field.contentsRect().left() + 4, field.height() / 2));
    };
    field.setValue(dec("999999999999.99"));
    ASSERT_GT(field.fontMetrics().horizontalAdvance(field.text()), field.width());
    EXPECT_EQ(firstShown(), 0);
    EXPECT_EQ(field.toolTip(), field.text());
    const QString shown = field.shownText();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(field.text().startsWith(shown.chopped(1))) << shown.toStdString();

    // Edited at its end, then left: its start shows again.
    field.setFocus();
    field.end(false);
    type(field, QStringLiteral("8"));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&field, &out);
    EXPECT_EQ(edits, std::vector<std::string> {"999999999999.998"});
    EXPECT_EQ(firstShown(), 0);

    // A narrower field after a resize, and a figure that fits, which keeps its caret and has no tooltip.
    field.setFixedWidth(80);
    field.setValue(dec("-999999999999.99"));
    EXPECT_EQ(firstShown(), 0);
    field.setValue(dec("12"));
    EXPECT_EQ(field.cursorPosition(), field.text().size());
    EXPECT_TRUE(field.toolTip().isEmpty());
    EXPECT_EQ(field.shownText(), field.text());
}

// Reached with the keyboard (Tab, Shift+Tab, or as the first field of a sheet that opens), a
// figure wider than its field shows from its first digit, all of it chosen so typing replaces it.
TEST(AmountFieldFocusTest, AFigureTooWideShowsItsStartWhenReachedByKeys)
{
    struct Case {
        const char* way;
        Qt::Key key; // pressed in the field before this one; none for a sheet's first field
    };
    const Case cases[] = {{"Tab", Qt::Key_Tab}, {"Shift+Tab", Qt::Key_Backtab}, {"sheet opens", Qt::Key_unknown}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        QDialog window;
        auto* layout = new QVBoxLayout(&window);
        auto* before = new QLineEdit;
        auto* field = new AmountField(QStringLiteral("Price"));
        auto* after = new QLineEdit;
        field->setFormatting(Formatting(QLocale(QStringLiteral("en_US"))));
        field->setValue(dec("999999999999.99"));
        field->setFixedWidth(110);
        for (QWidget* widget :
            {static_cast<QWidget*>(before), static_cast<QWidget*>(field), static_cast<QWidget*>(after)}) {
            layout->addWidget(widget);
        }
        if (c.key == Qt::Key_unknown) {
            layout->removeWidget(before);
            delete before;
            before = nullptr;
            setUpSheetWindow(window);
        }
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        if (c.key != Qt::Key_unknown) {
            QLineEdit* from = c.key == Qt::Key_Tab ? before : after;
            from->setFocus();
            QTest::keyClick(from, c.key);
        }
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), field);
        ASSERT_GT(field->fontMetrics().horizontalAdvance(field->text()), field->width());
        field->grab(); // lays the text out as drawn
        EXPECT_EQ(field->cursorPositionAt(QPoint(field->contentsRect().left() + 4, field->height() / 2)), 0)
            << "the first digits are scrolled out of view";
        EXPECT_EQ(field->selectedText(), field->text());
        QTest::keyClicks(field, QStringLiteral("5"));
        EXPECT_EQ(field->text(), QStringLiteral("5"));
    }
}

// A number refused only for its size says so; other text is asked for as a number. The note and
// the field's tooltip follow the text while it stays unreadable.
TEST_F(AmountFieldTest, ANumberTooLargeToStoreSaysSoRatherThanAskingForANumber)
{
    std::unique_ptr<QLabel> problem(field.makeProblemLabel());
    const struct {
        QString typed;
        const char* said;
    } cases[] = {
        {QStringLiteral("12x"), "Enter a number for Amount, such as 1,250.00."},
        {QString(39, u'9'), "Amount is too large to store. Enter a number of at most 38 digits."},
        {QStringLiteral("-1") + QStringLiteral(",234").repeated(13),
            "Amount is too large to store. Enter a number of at most 38 digits."},
        {u'1' + QString(1000, u'0'), "Amount is too large to store. Enter a number of at most 38 digits."},
        {QStringLiteral("1.") + QString(38, u'1'),
            "Amount has more digits than Tobaru can store. Enter at most 38 digits."},
        {QStringLiteral("0.") + QString(1000, u'0') + u'1',
            "Amount has more digits than Tobaru can store. Enter at most 38 digits."},
        {QStringLiteral("1e40"), "Enter a number for Amount, such as 1,250.00."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.left(50).toStdString());
        retype(c.typed);
        EXPECT_TRUE(field.hasUnreadableText());
        EXPECT_EQ(field.problem().toStdString(), c.said);
        EXPECT_EQ(problem->text().toStdString(), c.said);
        EXPECT_EQ(field.toolTip().toStdString(), c.said);
    }
    // 38 digits are taken.
    retype(QString(38, u'9'));
    EXPECT_FALSE(field.hasUnreadableText());
}
