#pragma once

#include <QModelIndex>
#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractItemModel;
class QAbstractItemView;
class QItemSelection;
class QKeyEvent;
class QMouseEvent;

namespace tobaru
{

// The keys of every list and table: Tab reaches it, the arrows move its current row (the view's
// own), Return or Enter opens that row, Delete or Backspace asks to delete it, and Space does
// what a click on it toggles. A key whose action is not given goes on to the view as usual.
// The row the keys act on is always one that shows chosen: a move with Ctrl held (to the first
// or last row, say) chooses the row it lands on, and with no chosen row under the keyboard
// Return, Delete and Space do nothing. A click makes its row the keyboard's, chosen, a click on
// the row's tick too. When the chosen rows go away (deleted, say) while the
// view holds the keyboard, the row that takes their place is chosen; otherwise none is.
// Taking the keyboard by Tab or from the program (as a screen changes), not by a click nor as
// its window comes back, the view shows where the keyboard is: a chosen row (the current one,
// else the first), scrolled into view in the view and in the pages around it, so the first arrow
// and Return act on a row the user can see. The keys never act on a row out of sight: Return,
// Delete or Space on a chosen row scrolled away (with the wheel, say) brings it back into view
// and does nothing more. An empty view is no Tab stop.
//
//     RowKeys::of(table).open([this](const QModelIndex& row) { ... });
class RowKeys : public QObject
{
    Q_OBJECT
public:
    using Action = std::function<void(const QModelIndex&)>;

    // The keys of `view` (made on first use, owned by the view); Tab reaches the view.
    static RowKeys& of(QAbstractItemView* view);

    // Each action gets the view's current index, and only a valid one that shows chosen.
    RowKeys& open(Action action);
    RowKeys& remove(Action action);
    RowKeys& toggle(Action action);

    // Chooses `rows` of `view` again (after its model was made anew, say) and keeps the keyboard's
    // current row among them: where it was when it is one of them, else the first of them. The row
    // that shows chosen is then the one the keys act on. Without rows the view has no current row.
    static void restoreSelection(QAbstractItemView* view, const QItemSelection& rows);
    // The same for one whole row, or none for -1.
    static void restoreSelection(QAbstractItemView* view, int row);
    // The chosen row of `view` went away and `neighbour` took its place: chosen when the view
    // holds its window's keyboard, else no row is (nor a current one).
    static void chooseInstead(QAbstractItemView* view, const QModelIndex& neighbour);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit RowKeys(QAbstractItemView* view);
    // Makes the row a click lands on the keyboard's, chosen.
    void chooseClicked(const QMouseEvent& click);
    void showKeyboardRow();
    void scrollToCurrent(const QModelIndex& current);
    // Whether `row` shows whole in the view and in every page around it.
    bool shows(const QModelIndex& row) const;
    // Scrolls the view, and the pages around it, to show `row`.
    void bringIntoView(const QModelIndex& row);
    // The action of `key`, which may be unset; none for another key.
    const Action* actionFor(const QKeyEvent& key) const;
    // Whether an action of the view's own has `key` for its shortcut.
    bool isShortcutHere(const QKeyEvent& key) const;
    // The view is a stop while it has rows.
    void followRows();
    void follow();
    bool isChosen(const QModelIndex& index) const;
    void chooseCurrent();
    // The first of the chosen rows under `parent` from `first` to `last`, or -1.
    int firstChosen(const QModelIndex& parent, int first, int last) const;
    void rowsGone(const QModelIndex& parent, int first);

    QAbstractItemView* m_view;
    QPointer<QWidget> m_viewport;
    Action m_open;
    Action m_remove;
    Action m_toggle;
    QPointer<QAbstractItemModel> m_model;
    // Set while a key goes on to the view from here.
    bool m_forwarding = false;
    // The first chosen row before the model was made anew, until the view chooses again.
    int m_chosenBeforeReset = -1;
};

} // namespace tobaru
