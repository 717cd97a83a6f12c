#pragma once

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace tobaru
{

// Brings `window` to the front, as the window manager would on a click.
inline void activate(QWidget& window)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

} // namespace tobaru
