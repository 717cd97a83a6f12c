#pragma once

#include <QString>

class QAction;
class QMenu;

namespace tobaru
{

// Menus, buttons and tabs read "&" as the mark of the next letter's keyboard mnemonic. Texts
// that must show as written (names from the library, "Bills & Income", undo titles) go
// through literal(); shown() is what a person reads on such a control.
class ActionText
{
public:
    // The text with every "&" doubled, so the control shows it unchanged.
    static QString literal(const QString& text);
    // The text a control shows: mnemonic marks dropped, "&&" read as one "&".
    static QString shown(const QString& text);

    // A menu item or submenu titled with the text as written: the one way menus built from
    // library data add their entries.
    static QAction* addAction(QMenu* menu, const QString& text);
    static QMenu* addMenu(QMenu* menu, const QString& text);
};

} // namespace tobaru
