#pragma once

#include <QString>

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
};

} // namespace tobaru
