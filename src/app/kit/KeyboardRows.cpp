#include "KeyboardRows.h"

#include "kit/FocusRules.h"
#include "kit/PressRules.h"

#include <QWidget>

#include <algorithm>

namespace tobaru
{

std::optional<KeyboardRows::Place> KeyboardRows::find(const QList<QWidget*>& rows, const QStringList& keys)
{
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // The window's own focus widget: a sheet over the window holds the application's focus.
        if (rows[i] && rows[i] == rows[i]->window()->focusWidget()) {
            return Place {keys.value(i), i};
        }
    }
    return std::nullopt;
}

void KeyboardRows::giveBack(
    const std::optional<Place>& was, const QList<QWidget*>& rows, const QStringList& keys, QWidget* fallback)
{
    if (!was) {
        return;
    }
    qsizetype at = keys.indexOf(was->key);
    if (at < 0) {
        at = std::min(was->place, rows.size() - 1);
    }
    // A row that takes no keys (an entry that can't be recorded) gives way to the next that does.
    for (qsizetype i = std::max<qsizetype>(at, 0); at >= 0 && i < rows.size(); ++i) {
        if (rows[i]->isEnabled()) {
            FocusRules::giveFocus(rows[i]);
            return;
        }
    }
    if (fallback && fallback->isEnabled()) {
        FocusRules::giveFocus(fallback);
    }
}

void KeyboardRows::noteSlid(const QStringList& before, const QList<QWidget*>& rows, const QStringList& keys)
{
    for (qsizetype i = 0; i < std::min({before.size(), rows.size(), keys.size()}); ++i) {
        if (before[i] != keys[i]) {
            PressRules::noteSlid(rows[i]);
        }
    }
}

} // namespace tobaru
