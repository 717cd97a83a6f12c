#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QButtonGroup;

namespace tobaru
{

// The keys of a group of buttons of which one is chosen (the segments of a picker, a sheet's
// symbols): the group is one Tab stop, at the chosen button, or the first when none is chosen.
// The arrows move the focus among its buttons, Left and Right along them, Up and Down to the
// nearest in the row above or below (along them when they stand in one row), passing those that
// are hidden or off and staying put at either end. The button they land on is chosen, as between
// option buttons, and one chosen otherwise (a click, the program) takes the ring while the keyboard
// is in the group: the ring is on the chosen button. Tab to a group none of whose buttons is
// chosen yet chooses nothing; Space chooses the button with the focus. Return runs the primary
// action of a window that has one (a sheet's), as from a field, and elsewhere chooses as Space
// does. A list of buttons none of which is chosen (a card's rows) works the same, but the arrows
// only move, Return presses a row as Space does, and Tab comes back to the one it left.
//
//     ChoiceKeys::of(group); // once its buttons are added
//     ChoiceKeys::join(rows, false);
class ChoiceKeys : public QObject
{
    Q_OBJECT
public:
    // The keys of `group` (made on first use, owned by the group).
    static ChoiceKeys& of(QButtonGroup* group);
    // Makes `buttons` one group of their own, living as long as the first of them: a choice of
    // one when `choice`, else a list.
    static void join(const QList<QAbstractButton*>& buttons, bool choice);

    // The button Tab stops at.
    QAbstractButton* stop() const { return m_stop; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ChoiceKeys(QButtonGroup* group);

    void setStop(QAbstractButton* button);
    QAbstractButton* restingStop() const;
    bool holdsFocus() const;
    QAbstractButton* neighbour(QAbstractButton* from, int key) const;

    QButtonGroup* m_group;
    QPointer<QAbstractButton> m_stop;
    QHash<QAbstractButton*, Qt::FocusPolicy> m_policies;
};

} // namespace tobaru
