#pragma once

#include "model/ClearedState.h"

#include <QColor>
#include <QLabel>

namespace tobaru
{

// An entry's cleared state as one coloured symbol with a tooltip: an empty circle when
// uncleared, a blue check when cleared, a filled green check when reconciled.
class ClearedBadge : public QLabel
{
    Q_OBJECT
public:
    explicit ClearedBadge(ClearedState state = ClearedState::uncleared, QWidget* parent = nullptr);

    ClearedState state() const { return m_state; }
    void setState(ClearedState state);

    static QString symbolName(ClearedState state);
    static QColor color(ClearedState state, const QPalette& palette);
    static QString helpText(ClearedState state);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    ClearedState m_state;
};

} // namespace tobaru
