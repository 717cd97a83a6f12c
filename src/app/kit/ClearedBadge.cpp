/*
 * Shows a cleared state as a symbol pixmap that is one font line high and coloured for the state,
 * with the state's title as both its tooltip and its accessible name. refresh rebuilds all three.
 * It runs on construction, on a change of state, and on palette or font changes, since the colour
 * and the size come from those.
 */
#include "ClearedBadge.h"

#include "Color.h"
#include "Icons.h"

#include <QEvent>

namespace tobaru
{

ClearedBadge::ClearedBadge(ClearedState state, QWidget* parent)
    : QLabel(parent)
    , m_state(state)
{
    setAlignment(Qt::AlignCenter);
    refresh();
}

void ClearedBadge::setState(ClearedState state)
{
    if (state != m_state) {
        m_state = state;
        refresh();
    }
}

QString ClearedBadge::symbolName(ClearedState state)
{
    switch (state) {
    case ClearedState::uncleared:
        return QStringLiteral("circle");
    case ClearedState::cleared:
        return QStringLiteral("checkmark.circle");
    case ClearedState::reconciled:
        return QStringLiteral("checkmark.circle.fill");
    }
    // Reached only for a value outside the three states, which falls back to the uncleared symbol.
    return QStringLiteral("circle");
}

QColor ClearedBadge::color(ClearedState state, const QPalette& palette)
{
    switch (state) {
    case ClearedState::uncleared:
        // Faint, yet clicked to clear the entry: the edge of a control, which stands out from
        // the window and the rows.
        return Color::controlEdge(palette);
    case ClearedState::cleared:
        return Color::blue();
    case ClearedState::reconciled:
        return Color::green();
    }
    // The same fallback as in symbolName: an unknown state is coloured as uncleared.
    return Color::controlEdge(palette);
}

QString ClearedBadge::helpText(ClearedState state)
{
    return title(state);
}

void ClearedBadge::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) {
        refresh();
    }
}

void ClearedBadge::refresh()
{
    const int size = fontMetrics().height();
    // The device pixel ratio is passed along with the size so the pixmap is drawn for the screen's
    // density.
    setPixmap(Icons::pixmap(symbolName(m_state), size, color(m_state, palette()), devicePixelRatioF()));
    setToolTip(helpText(m_state));
    setAccessibleName(helpText(m_state));
}

} // namespace tobaru
