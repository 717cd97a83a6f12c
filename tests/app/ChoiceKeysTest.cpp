#include "Settle.h"

#include "kit/ChoiceKeys.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

using namespace tobaru;
using events::settle;

// A grid of two rows of three choices, none chosen, between two fields: one Tab stop, the
// arrows move across the grid, Space chooses and Return, as in a field, is the window's.
TEST(ChoiceKeysTest, TheGridIsOneTabStopCrossedWithArrows)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* before = new QLineEdit;
    column->addWidget(before);
    auto* grid = new QGridLayout;
    column->addLayout(grid);
    QButtonGroup group;
    QList<QWidget*> cells;
    for (int i = 0; i < 6; ++i) {
        auto* button = new QToolButton;
        button->setText(QString::number(i));
        button->setCheckable(true);
        group.addButton(button, i);
        grid->addWidget(button, i / 3, i % 3);
        cells.append(button);
    }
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
        {Qt::Key_Right, cells[1], -1},
        {Qt::Key_Down, cells[4], -1},
        {Qt::Key_Down, cells[4], -1},
        {Qt::Key_Right, cells[5], -1},
        {Qt::Key_Right, cells[5], -1},
        {Qt::Key_Space, cells[5], 5},
        {Qt::Key_Left, cells[4], 5},
        {Qt::Key_Left, cells[3], 5},
        {Qt::Key_Up, cells[0], 5},
        {Qt::Key_Tab, after, 5},
        {Qt::Key_Backtab, cells[5], 5},
        {Qt::Key_Backtab, before, 5},
        {Qt::Key_Tab, cells[5], 5},
        {Qt::Key_Left, cells[4], 5},
        {Qt::Key_Return, cells[4], 5},
        {Qt::Key_Space, cells[4], 4},
        {Qt::Key_Tab, after, 4},
        {Qt::Key_Backtab, cells[4], 4},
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
