/*
 * Converts between the text a control is given and the text it displays, and makes the menu-adding
 * helpers always pass their text through literal().
 */
#include "ActionText.h"

#include <QMenu>

namespace tobaru
{

QString ActionText::literal(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return escaped;
}

QString ActionText::shown(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A trailing lone "&" is kept as written; "a&&b" skips the first "&" and keeps the second,
        // giving "a&b".
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
        }
        shown += text[i];
    }
    return shown;
}

QAction* ActionText::addAction(QMenu* menu, const QString& text)
{
    return menu->addAction(literal(text));
}

QMenu* ActionText::addMenu(QMenu* menu, const QString& text)
{
    return menu->addMenu(literal(text));
}

} // namespace tobaru
