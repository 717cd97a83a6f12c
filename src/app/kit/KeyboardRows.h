#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace tobaru
{

// Where the keyboard is among controls a screen makes again on a change (a button per row of a
// card, a card per goal), so that it stays with its entry or goes to the one in its place.
class KeyboardRows
{
public:
    KeyboardRows() = delete;

    // The row that holds its window's keyboard: what it shows and where it is.
    struct Place {
        QString key;
        qsizetype place = -1;
    };
    // Which of `rows` (a control per row, showing the entry named by the same place in `keys`)
    // holds the window's keyboard, if one does.
    static std::optional<Place> find(const QList<QWidget*>& rows, const QStringList& keys);
    // Gives the keyboard back after the rows were made again: to the row of the same entry, else
    // to the one now in its place (the last when there are fewer), else to `fallback`.
    static void giveBack(
        const std::optional<Place>& was, const QList<QWidget*>& rows, const QStringList& keys, QWidget* fallback);
    // After the rows were made again: each of `rows` now standing where another entry stood (by
    // `before`, the keys the rows showed) slid there under the person's aim, and for a moment no
    // press acts on it (PressRules::noteSlid).
    static void noteSlid(const QStringList& before, const QList<QWidget*>& rows, const QStringList& keys);
};

} // namespace tobaru
