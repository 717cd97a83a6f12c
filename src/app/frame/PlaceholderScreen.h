#pragma once

#include "frame/Screen.h"

#include <QString>

class QLabel;

namespace tobaru
{

// An empty pane with a symbol, a title and a line of description: what is shown for content
// that is unavailable, and for screens whose own code has not arrived yet.
class PlaceholderScreen : public Screen
{
    Q_OBJECT
public:
    PlaceholderScreen(
        const QString& title, const QString& symbolName, const QString& description, QWidget* parent = nullptr);

    // A centred, wrapping label of plain text, its font scaled from the body font.
    static QLabel* label(const QString& text, qreal scale = 1.0, bool semibold = false);

    QString title() const { return m_title; }
    QString description() const { return m_description; }
    QString symbolName() const { return m_symbolName; }

private:
    QString m_title;
    QString m_symbolName;
    QString m_description;
};

} // namespace tobaru
