#pragma once

#include "frame/Screen.h"

namespace tobaru
{

// The stand-in for the lock view, until its own screen arrives. It says plainly what it stands for.
class PlaceholderLock : public Screen
{
    Q_OBJECT
public:
    explicit PlaceholderLock(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tobaru
