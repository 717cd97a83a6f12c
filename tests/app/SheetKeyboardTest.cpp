/*
 * Checks keyboard use of every sheet the main window opens: where the caret lands, that typing
 * replaces a field's text, the focus ring, Tab order against reading order, the goal editor's
 * symbols as one arrow-key stop, and Return saving from a field however often Tab has cycled past
 * Save. A test opens a sheet by setting the app state's active sheet, finds its dialog through the
 * content view, and clears the active sheet to close it. All of it runs on one app started with
 * the sample library per test.
 */
#include "Keys.h"
#include "Settle.h"
#include "SheetRequests.h"
#include "ShellFixture.h"
#include "VisualOrder.h"

#include "frame/AppState.h"
#include "frame/Screen.h"
#include "frame/SheetScaffold.h"
#include "kit/Alert.h"
#include "kit/AmountField.h"
#include "ops/SampleLibrary.h"
#include "planning/GoalEditor.h"
#include "shell/ContentView.h"
#include "shell/MainWindow.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

using namespace tobaru;
using events::settle;

namespace
{

// Presses the keys of `text` one by one, as the keyboard would send them to the window.
void typeInto(QWidget& window, const QString& text)
{
    for (QChar c : text) {
        // Each character goes to the window as a key press, so it reaches whichever widget holds
        // the focus.
        QTest::keyClick(window.windowHandle(), c.toLatin1());
    }
    settle();
}

// Text of a line edit, plain text edit or combo box; empty for any other widget.
QString fieldText(QWidget* field)
{
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        return line->text();
    }
    if (auto* text = qobject_cast<QPlainTextEdit*>(field)) {
        return text->toPlainText();
    }
    if (auto* combo = qobject_cast<QComboBox*>(field)) {
        return combo->currentText();
    }
    return QString();
}

// The field nearest the top left of `window` that a person types words or figures into.
QWidget* topLeftTextField(QWidget& window)
{
    QWidget* first = nullptr;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        // Only visible, enabled widgets that Tab can reach count.
        if (!widget->isVisible() || !widget->isEnabled() || !(widget->focusPolicy() & Qt::TabFocus)) {
            continue;
        }
        auto* line = qobject_cast<QLineEdit*>(widget);
        // A line edit inside a spin box or combo box is part of that control rather than a field
        // of its own, so it is skipped.
        const bool owned = line
            && (qobject_cast<QAbstractSpinBox*>(line->parentWidget())
                || qobject_cast<QComboBox*>(line->parentWidget()));
        // Read-only line edits are skipped too, while a plain text edit always counts.
        const bool text = (line && !line->isReadOnly() && !owned) || qobject_cast<QPlainTextEdit*>(widget);
        if (!text) {
            continue;
        }
        const QRect r = screenRect(widget);
        // Compares the top edge first, then the left, so the highest field wins and ties go to the
        // leftmost.
        if (!first || std::pair(r.top(), r.left()) < std::pair(screenRect(first).top(), screenRect(first).left())) {
            first = widget;
        }
    }
    return first;
}

// The top edge of `widget` as drawn.
QImage topEdge(QWidget* widget)
{
    // Two pixel rows of the widget's own rendering, enough to tell whether its focus ring is
    // drawn.
    return widget->grab().toImage().copy(0, 0, widget->width(), 2);
}

} // namespace

class SheetKeyboardTest : public ShellFixture
{
protected:
    // Opens `request`'s sheet and brings it to the front, as the window manager does.
    static QDialog* openSheet(TobaruApp& app, const ActiveSheet& request)
    {
        // Setting the active sheet on the app state is what makes the content view open the
        // dialog.
        app.appState()->setSheet(request);
        settle();
        QDialog* sheet = app.mainWindow()->contentView()->sheetDialog();
        if (!sheet) {
            return nullptr;
        }
        // The sheet is activated and the test waits until it is active, so key presses sent to its
        // window reach it.
        sheet->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(sheet));
        return sheet;
    }

    static void closeSheet(TobaruApp& app)
    {
        app.appState()->setSheet(std::nullopt);
        settle();
    }
};

TEST_F(SheetKeyboardTest, EverySheetOpensWithTheCaretInItsFirstField)
{
    TobaruApp& app = startWithSample();
    // Sheets with nothing to type in: their first control has the focus.
    const QList<ActiveSheet::Kind> withoutText = {ActiveSheet::Kind::importReview, ActiveSheet::Kind::quickenReview};
    for (const ActiveSheet& request : everySheet(app.store()->library())) {
        SCOPED_TRACE(rawValue(request.kind).toStdString());
        QDialog* sheet = openSheet(app, request);
        ASSERT_NE(sheet, nullptr);
        QWidget* field = topLeftTextField(*sheet);
        // These sheets should have no text field, and the focus must still be inside the sheet.
        if (withoutText.contains(request.kind)) {
            EXPECT_EQ(field, nullptr);
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget()->window(), sheet);
            closeSheet(app);
            continue;
        }
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), field)
            << "focus is on " << QApplication::focusWidget()->metaObject()->className();

        const QString before = fieldText(field);
        typeInto(*sheet, QStringLiteral("42"));
        EXPECT_EQ(fieldText(field), QStringLiteral("42"))
            << "what was there (" << before.toStdString() << ") is chosen, so typing replaces it";

        // The focus ring: the field's edge is drawn differently while it has the focus.
        const QImage focused = topEdge(field);
        // Tab takes the focus elsewhere, so the same two rows grabbed again without focus must
        // differ.
        QTest::keyClick(sheet->windowHandle(), Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), field);
        EXPECT_NE(topEdge(field), focused);
        closeSheet(app);
    }
}

TEST_F(SheetKeyboardTest, TabFollowsTheReadingOrderOfEverySheet)
{
    TobaruApp& app = startWithSample();
    for (ActiveSheet request : everySheet(app.store()->library())) {
        SCOPED_TRACE(rawValue(request.kind).toStdString());
        if (request.kind == ActiveSheet::Kind::importReview) {
            // An empty list is no stop: the review is walked with lines in it.
            request = ActiveSheet::importReview(
                statementOf(app.store()->library().accounts.front().id, now, {"Corner Bakery", "Book Nook"}));
        }
        QDialog* sheet = openSheet(app, request);
        ASSERT_NE(sheet, nullptr);
        // From the sheet's first control in reading order.
        QWidget* first = nullptr;
        // Keeps whichever candidate readingOrderFault reports as coming before the current pick; a
        // widget with a focus proxy is skipped because the focus goes to the proxy.
        for (QWidget* widget : sheet->findChildren<QWidget*>()) {
            if (widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)
                && !widget->focusProxy() && (!first || readingOrderFault({first, widget}))) {
                first = widget;
            }
        }
        ASSERT_NE(first, nullptr);
        first->setFocus(Qt::TabFocusReason);
        // Records the widgets Tab passes through, starting from the first control.
        const QList<QWidget*> walk = tabWalk(*sheet);
        // Each check is expected to find nothing wrong with the walk, giving nullopt.
        EXPECT_EQ(readingOrderFault(walk), std::nullopt);
        EXPECT_EQ(deadScrollStop(walk), std::nullopt);
        EXPECT_EQ(choiceGroupFault(walk, *sheet), std::nullopt);
        QStringList passed;
        for (QWidget* widget : walk) {
            passed.append(QString::fromLatin1(widget->metaObject()->className()));
        }
        // The walk must have at least three stops, one of them Cancel; the class names of the
        // stops go into the failure messages.
        EXPECT_GE(walk.size(), 3) << passed.join(u' ').toStdString();
        EXPECT_TRUE(std::any_of(walk.begin(), walk.end(),
            [](QWidget* widget) {
                auto* button = qobject_cast<QPushButton*>(widget);
                return button && button->text() == QStringLiteral("Cancel");
            }))
            << "Tab reaches the footer: " << passed.join(u' ').toStdString();
        EXPECT_EQ(unmarkedFocus(walk), std::nullopt);
        closeSheet(app);
    }
}

TEST_F(SheetKeyboardTest, TheGoalsSymbolsAreOneTabStopWorkedWithArrows)
{
    TobaruApp& app = startWithSample();
    // A new goal, so the first symbol is chosen and the name field holds the focus.
    QDialog* sheet = openSheet(app, ActiveSheet::goal(std::nullopt));
    ASSERT_NE(sheet, nullptr);
    auto* editor = sheet->findChild<GoalEditor*>();
    ASSERT_NE(editor, nullptr);
    const QList<QAbstractButton*> symbols = editor->iconPicker()->buttons();
    ASSERT_EQ(symbols.size(), GoalDraft::symbolNames().size());
    ASSERT_EQ(editor->iconPicker()->checkedButton(), symbols[0]);
    ASSERT_EQ(QApplication::focusWidget(), editor->nameField());

    // Each step: a key, then where the focus is and which symbol is chosen.
    struct Step {
        QKeySequence key;
        QWidget* focus;
        QString chosen;
    };
    QWidget* target = editor->targetField();
    // Tab enters the picker on the chosen symbol and leaves it for the target field. Arrows move
    // and choose together, and Left on the first symbol stays put. Down moves like Right and Up
    // like Left. Space and Return change nothing, and Backtab goes back to the chosen symbol, then
    // to the name field.
    const QList<Step> steps = {
        {QKeySequence(Qt::Key_Tab), symbols[0], "star"},
        {QKeySequence(Qt::Key_Tab), target, "star"},
        {QKeySequence(Qt::Key_Backtab), symbols[0], "star"},
        {QKeySequence(Qt::Key_Left), symbols[0], "star"},
        {QKeySequence(Qt::Key_Right), symbols[1], "lifepreserver"},
        {QKeySequence(Qt::Key_Down), symbols[2], "airplane"},
        {QKeySequence(Qt::Key_Tab), target, "airplane"},
        {QKeySequence(Qt::Key_Backtab), symbols[2], "airplane"},
        {QKeySequence(Qt::Key_Left), symbols[1], "lifepreserver"},
        {QKeySequence(Qt::Key_Right), symbols[2], "airplane"},
        {QKeySequence(Qt::Key_Space), symbols[2], "airplane"},
        {QKeySequence(Qt::Key_Up), symbols[1], "lifepreserver"},
        {QKeySequence(Qt::Key_Return), symbols[1], "lifepreserver"},
        {QKeySequence(Qt::Key_Space), symbols[1], "lifepreserver"},
        {QKeySequence(Qt::Key_Tab), target, "lifepreserver"},
        {QKeySequence(Qt::Key_Backtab), symbols[1], "lifepreserver"},
        {QKeySequence(Qt::Key_Backtab), editor->nameField(), "lifepreserver"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key.toString().toStdString());
        keys::sequence(sheet->windowHandle(), step.key);
        settle();
        // Return on a symbol is the sheet's primary action, off while the goal has no name.
        ASSERT_TRUE(sheet->isVisible()) << "a goal without a name saved";
        EXPECT_EQ(QApplication::focusWidget(), step.focus)
            << "focus is on " << QApplication::focusWidget()->metaObject()->className() << " "
            << QApplication::focusWidget()->toolTip().toStdString();
        EXPECT_EQ(editor->draft().goal.symbolName, step.chosen);
        // The checked button's tooltip is the symbol name, so the picker must agree with the
        // draft.
        EXPECT_EQ(editor->iconPicker()->checkedButton()->toolTip(), step.chosen);
    }
}

// Return presses the sheet's primary action from a field however often Tab has gone round the
// sheet, past Save and Cancel, and the edit reaches the library.
TEST_F(SheetKeyboardTest, ReturnSavesFromAFieldAfterTabHasPassedSave)
{
    TobaruApp& app = startWithSample();
    const Library& sample = app.store()->library();
    // A statement with one line, for the import review case.
    const ImportSession statement = statementOf(sample.accounts.front().id, now, {"Corner Bakery"});

    // Each sheet, and the field Return is pressed in when it is not the first one (Return in
    // Payee fills from the payee's last entry instead).
    struct Case {
        ActiveSheet request;
        const char* returnIn;
    };
    // An entry with one category, so its Amount field shows.
    const auto plain = std::find_if(sample.transactions.begin(), sample.transactions.end(),
        [](const Transaction& t) { return t.splits.empty() && !t.transferID; });
    ASSERT_NE(plain, sample.transactions.end());
    const QList<Case> cases = {
        {ActiveSheet::newTransaction(sample.accounts.front().id), "amount"},
        {ActiveSheet::editTransaction(plain->id), "amount"},
        {ActiveSheet::editAccount(sample.accounts.front().id), nullptr},
        {ActiveSheet::importReview(statement), nullptr},
        {ActiveSheet::scheduled(sample.scheduled.front().id), nullptr},
        {ActiveSheet::investment(std::nullopt, sample.investmentTransactions.front().id), nullptr},
        {ActiveSheet::security(sample.securities.front().id), nullptr},
        {ActiveSheet::updatePrices(), nullptr},
        {ActiveSheet::goal(sample.goals.front().id), nullptr},
        {ActiveSheet::category(sample.categories.front().id, sample.categories.front().kind), nullptr},
    };
    for (const Case& c : cases) {
        // Each sheet runs with Tab passing Save once, twice and three times.
        for (const int rounds : {1, 2, 3}) {
            SCOPED_TRACE(rawValue(c.request.kind).toStdString() + " after " + std::to_string(rounds) + " rounds");
            const Library before = app.store()->library();
            // Each round saves something new: another typed figure, another statement line.
            ActiveSheet request = c.request;
            if (request.kind == ActiveSheet::Kind::importReview) {
                ImportSession next = statement;
                // A different amount each round (-8, -9, then -10), so every save changes the
                // library.
                next.items[0].amount = Decimal(-7 - rounds);
                request = ActiveSheet::importReview(next);
            }
            QDialog* sheet = openSheet(app, request);
            ASSERT_NE(sheet, nullptr);
            auto* primary = sheet->findChild<SheetScaffold*>()->primaryButton();
            if (QWidget* field = topLeftTextField(*sheet)) {
                ASSERT_EQ(QApplication::focusWidget(), field);
                // Types 71, 72 or 73 according to the round.
                typeInto(*sheet, QString::number(70 + rounds));
            }
            ASSERT_TRUE(primary->isEnabled());
            // Return goes into the field named by the case, found by object name; otherwise into
            // the field holding the focus now.
            QWidget* target = c.returnIn ? sheet->findChild<QWidget*>(QString::fromLatin1(c.returnIn))
                                         : QApplication::focusWidget();
            ASSERT_NE(target, nullptr);
            // Round the sheet through Save, back to the field.
            int passes = 0;
            // Presses Tab until Save has been passed `rounds` times and the focus is back on the
            // target, at most 300 presses, so a sheet whose Tab never comes back fails instead of
            // hanging.
            for (int step = 0; step < 300 && (passes < rounds || QApplication::focusWidget() != target); ++step) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                // A pass counts each time the focus lands on the primary button.
                passes += QApplication::focusWidget() == primary ? 1 : 0;
            }
            // Going round once too often, or hitting the 300-press cap, fails here.
            ASSERT_EQ(passes, rounds);
            ASSERT_EQ(QApplication::focusWidget(), target);
            QTest::keyClick(target, Qt::Key_Return);
            settle();
            // Return must close the sheet and change the library.
            EXPECT_EQ(app.mainWindow()->contentView()->sheetDialog(), nullptr) << "the sheet is still open";
            EXPECT_NE(app.store()->library(), before) << "nothing was saved";
            closeSheet(app);
        }
    }
}
