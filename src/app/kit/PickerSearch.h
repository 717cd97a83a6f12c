#pragma once

#include <QObject>
#include <QPointer>

#include <optional>

class QAbstractItemModel;
class QComboBox;
class QModelIndex;
class QWidget;

namespace tobaru
{

// What typing over a picker does, its list closed or open, in every window. The keys typed
// within a moment of each other make one search, which chooses the first entry, from the one
// after the entry shown when it began and round to the top, whose text or own name (a category's
// name after its parent's) starts with it, or else the first with a later word that does:
// "Groceries" chooses "Food & Dining: Groceries", "Insurance" "Home: Insurance" rather than
// "Auto & Transport: Auto Insurance", "TFSA" "Brokerage / TFSA". The same name typed again
// reaches the next entry of that name. Once a search has begun a space is part of it ("Home
// Insurance") and Backspace takes its last letter back; a space on its own opens the list. A
// letter typed again and again steps through the entries starting with it.
class PickerSearch : public QObject
{
    Q_OBJECT
public:
    // Watches the application; the rule holds while this lives.
    explicit PickerSearch(QObject* parent = nullptr);
    ~PickerSearch() override;

    // Whether a key typed on `widget` (a picker or its open list) at `at`, as the desktop stamps
    // keys, goes on with a search going on: there Space and Backspace type, held down too.
    static bool isSearching(const QWidget& widget, quint64 at);

    // The row under `root` whose text in `column` the search for `typed` reaches, looking from
    // `from` on and round to the top; -1 when none does. Rows that can't be chosen are passed.
    static int find(
        const QAbstractItemModel& model, const QModelIndex& root, int column, int from, const QString& typed);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isGoing(const QComboBox* picker, quint64 at) const;

    QPointer<QComboBox> m_picker;
    QString m_typed;
    // The row the search going on looks from.
    int m_from = 0;
    // When the last key of the search was typed, by the desktop's stamp.
    std::optional<quint64> m_lastKeyAt;
};

} // namespace tobaru
