#pragma once

class QAction;
class QMenu;

namespace tobaru
{

// A menu item that loses data ("Clear Budget", "Delete…") reads as such: its text is drawn in
// red, as a destructive alert button is. The menu draws it through a style of its own that
// leaves every other item to the usual style.
class DestructiveMenuItem
{
public:
    DestructiveMenuItem() = delete;

    static void mark(QMenu& menu, QAction& action);
    static bool isMarked(const QAction& action);
};

} // namespace tobaru
