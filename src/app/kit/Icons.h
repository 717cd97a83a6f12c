#pragma once

#include "kit/Color.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QStringList>
#include <QStringView>

class QLabel;

namespace tobaru
{

// The one map from the symbol names the program keeps as data (an account type's symbol, a
// goal's icon, a card's image) to icons on screen: the desktop theme's icon where a standard
// freedesktop name stands for the symbol, else a bundled drawing. Names come from library
// files too, so an unknown name is only ever looked up in the map, never used as a path or a
// theme name; it shows a dashed placeholder.
class Icons
{
public:
    // Theme icon or bundled drawing; the drawing follows the palette's text colour.
    static QIcon icon(QStringView symbolName);
    // The icon in one colour, for coloured symbols (badges, alerts).
    static QPixmap pixmap(QStringView symbolName, int size, const QColor& color, qreal devicePixelRatio = 1.0);
    // Shows a symbol on a label in a shade of the text colour, drawn again when the palette
    // changes.
    static void setSymbol(QLabel& label, const QString& symbolName, int size, Color::Shade shade);

    static bool isKnown(QStringView symbolName);
    // Every name the map knows, sorted.
    static QStringList knownNames();
    // The freedesktop icon name tried first; empty where none stands for the symbol.
    static QString themeName(QStringView symbolName);
    // The bundled drawing (":/symbols/<name>.svg"), the placeholder for an unknown name.
    static QString bundledPath(QStringView symbolName);
};

} // namespace tobaru
