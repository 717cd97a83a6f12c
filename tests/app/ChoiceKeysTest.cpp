#include "Settle.h"

#include "kit/ChoiceKeys.h"
#include "kit/FocusRules.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tobaru;
using events::settle;

namespace
{

// `count` checkable buttons titled with their numbers, in `group` with those numbers for ids, each
// laid out by `place`.
QList<QToolButton*> addButtons(QButtonGroup& group, int count, const std::function<void(QToolButton*, int)>& place)
{
    QList<QToolButton*> buttons;
    for (int i = 0; i < count; ++i) {
        auto* button = new QToolButton;
        button->setText(QString::number(i));
        button->setCheckable(true);
        group.addButton(button, i);
        place(button, i);
        buttons.append(button);
    }
    return buttons;
}

} // namespace

// A grid of two rows of three choices, none chosen, between two fields, in a window with no
// primary action: one Tab stop, which chooses nothing as it passes, and the arrows choose across
// the grid, staying put at its edges; Return chooses the button with the ring, as Space does.
TEST(ChoiceKeysTest, TheGridIsOneTabStopWhoseArrowsChoose)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* before = new QLineEdit;
    column->addWidget(before);
    auto* grid = new QGridLayout;
    column->addLayout(grid);
    QButtonGroup group;
    const QList<QToolButton*> cells
        = addButtons(group, 6, [grid](QToolButton* button, int i) { grid->addWidget(button, i / 3, i % 3); });
    auto* after = new QLineEdit;
    column->addWidget(after);
    ChoiceKeys::of(&group);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus(Qt::TabFocusReason);

    // Each step: a key, then where the focus is and which cell is chosen (-1 for none).
    struct Step {
        Qt::Key key;
        QWidget* focus;
        int chosen;
    };
    const QList<Step> steps = {
        {Qt::Key_Tab, cells[0], -1},
        {Qt::Key_Tab, after, -1},
        {Qt::Key_Backtab, cells[0], -1},
        {Qt::Key_Up, cells[0], -1},
        {Qt::Key_Left, cells[0], -1},
        {Qt::Key_Return, cells[0], 0},
        {Qt::Key_Right, cells[1], 1},
        {Qt::Key_Down, cells[4], 4},
        {Qt::Key_Down, cells[4], 4},
        {Qt::Key_Right, cells[5], 5},
        {Qt::Key_Right, cells[5], 5},
        {Qt::Key_Left, cells[4], 4},
        {Qt::Key_Left, cells[3], 3},
        {Qt::Key_Up, cells[0], 0},
        {Qt::Key_Tab, after, 0},
        {Qt::Key_Backtab, cells[0], 0},
        {Qt::Key_Backtab, before, 0},
        {Qt::Key_Tab, cells[0], 0},
        {Qt::Key_Right, cells[1], 1},
        {Qt::Key_Space, cells[1], 1},
        {Qt::Key_Return, cells[1], 1},
        {Qt::Key_Tab, after, 1},
        {Qt::Key_Backtab, cells[1], 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
        QTest::keyClick(window.windowHandle(), step.key);
        settle();
        EXPECT_EQ(QApplication::focusWidget(), step.focus);
        EXPECT_EQ(group.checkedId(), step.chosen);
    }

    // Chosen by the program while the focus is elsewhere: Tab comes to that choice.
    group.button(2)->setChecked(true);
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), cells[2]);
}

// Once the keyboard is in a choice, the button with the ring is the chosen one: the arrows pass
// buttons that are off or hidden and stay put at either end, and a click on a button that takes no
// focus of its own (a symbol), or a choice the program makes, brings the ring along.
TEST(ChoiceKeysTest, TheRingStaysOnTheChosenButton)
{
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    QButtonGroup group;
    const QList<QToolButton*> buttons
        = addButtons(group, 4, [row](QToolButton* button, int) { row->addWidget(button); });
    buttons[0]->setChecked(true);
    buttons[1]->setEnabled(false);
    buttons[2]->hide();
    ChoiceKeys::of(&group);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    buttons[0]->setFocus(Qt::TabFocusReason);

    struct Step {
        const char* name;
        std::function<void()> act;
        int chosen;
    };
    const auto key = [&window](Qt::Key key) { return [&window, key] { QTest::keyClick(window.windowHandle(), key); }; };
    const QList<Step> steps = {
        {"Right", key(Qt::Key_Right), 3},
        {"Right at the end", key(Qt::Key_Right), 3},
        {"Left", key(Qt::Key_Left), 0},
        {"Left at the end", key(Qt::Key_Left), 0},
        {"the program's choice", [&] { buttons[3]->setChecked(true); }, 3},
        {"Left again", key(Qt::Key_Left), 0},
        {"a click on the last",
            [&] {
                QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                    buttons[3]->mapTo(&window, buttons[3]->rect().center()));
            },
            3},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        settle();
        EXPECT_EQ(group.checkedId(), step.chosen);
        EXPECT_EQ(QApplication::focusWidget(), buttons[step.chosen]);
    }
}

// Return on a choice runs the primary action of a window that has one, a sheet's default button,
// as from a field, and chooses nothing; in a window with none, it chooses the button with the
// ring, as Space does. The keyboard is on a choice none of whose buttons is chosen yet.
TEST(ChoiceKeysTest, ReturnOnAChoiceIsTheWindowsWhereItHasAPrimaryAction)
{
    const FocusRules rules;
    for (const bool sheet : {true, false}) {
        SCOPED_TRACE(sheet ? "a sheet" : "a window with no primary action");
        std::unique_ptr<QWidget> window = sheet ? std::make_unique<QDialog>() : std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window.get());
        QButtonGroup group;
        addButtons(group, 2, [column](QToolButton* button, int) { column->addWidget(button); });
        ChoiceKeys::of(&group);
        auto* save = new QPushButton(QStringLiteral("Save"));
        column->addWidget(save);
        QSignalSpy saved(save, &QPushButton::clicked);
        save->setDefault(sheet);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        group.button(0)->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(group.checkedId(), -1);

        QTest::keyClick(window->windowHandle(), Qt::Key_Return);
        settle();
        EXPECT_EQ(saved.size(), sheet ? 1 : 0);
        EXPECT_EQ(group.checkedId(), sheet ? -1 : 0);
    }
}
