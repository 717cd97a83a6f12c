#pragma once

#include <QHash>
#include <QList>
#include <QObject>

#include <algorithm>
#include <functional>
#include <limits>

class QAbstractItemView;
class QHeaderView;

namespace tobaru
{

// How a table shares its width among its columns, one rule for every table that shows money.
// Figure columns (amounts, dates, counts) are always as wide as their widest cell and their
// header, so a figure is never cut. Text columns (payees, names, categories) share what is
// left, each between its least and its ideal width, and those that stretch take any room
// beyond; their texts elide. Fixed columns keep their width. When even the text columns'
// least widths do not fit, they give way down to a letter and an ellipsis; only then does the
// table scroll sideways, rather than cut a figure. A table that scrolls sideways draws only the
// columns wholly in view: a column the edge would cut is left blank until it is scrolled to.
class TableColumns : public QObject
{
    Q_OBJECT
public:
    enum class Kind { fixed, figure, text };
    struct Column {
        int section = 0;
        Kind kind = Kind::text;
        // Fixed: the width. Text: the least width.
        int minimum = 0;
        // Text: the width wanted when there is room.
        int ideal = 0;
        // Text: takes a share of the room beyond every column's ideal.
        bool stretches = false;
        // Text: never gives way below its least width; the table scrolls sideways instead. For
        // tables read rather than scanned, where a name cut to a letter says nothing.
        bool keepsMinimum = false;
        // Text: a column of labels, as wide at its ideal as its widest cell and its header need,
        // and at its least no wider: it leaves the rest to the figures, and its labels read
        // whole unless giving way brings every column into view.
        bool fitsContent = false;
    };
    static Column fixed(int section, int width) { return {section, Kind::fixed, width, width, false}; }
    static Column figure(int section) { return {section, Kind::figure, 0, 0, false}; }
    static Column text(int section, int minimum, int ideal, bool stretches = false, bool keepsMinimum = false,
        bool fitsContent = false)
    {
        return {section, Kind::text, minimum, std::max(minimum, ideal), stretches, keepsMinimum, fitsContent};
    }

    // A model too long to measure cell by cell answers headerData(section, Qt::Horizontal,
    // widestTextsRole) for its figure columns: the texts (a QString or a QStringList) among
    // which is the widest the column shows, drawn in the view's font.
    static constexpr int widestTextsRole = Qt::UserRole + 0x7e00;
    // Room on either side of a figure, beyond the style's own cell margins.
    static constexpr int figurePadding = 6;

    // Takes over the widths of the view's columns (a table's or a tree's); lives as the view's
    // child and refits when the view is resized or the model changes. Sections not listed keep
    // their widths.
    static TableColumns* install(QAbstractItemView* view, QList<Column> columns);
    // For a model whose columns come and go: the list is asked for again at each fit.
    static TableColumns* install(QAbstractItemView* view, std::function<QList<Column>()> columns);

    // The widths of `columns`, in their order, for `available` pixels; `figureWidths` gives
    // the measured width of each figure column (by position, other entries unread). Where even
    // the text columns' least widths do not fit, they give way further, evenly, down to `floor`
    // (never above their least) before the table scrolls.
    static constexpr int noFloor = std::numeric_limits<int>::max();
    static QList<int> share(
        const QList<Column>& columns, const QList<int>& figureWidths, int available, int floor = noFloor);
    // The least a text column shrinks to in a crowded table: a letter and an ellipsis, or its
    // least width if it keeps that.
    int textFloor() const;
    static int floorOf(const Column& column, int floor)
    {
        return column.keepsMinimum ? column.minimum : std::min(floor, column.minimum);
    }

    QHeaderView* header() const { return m_header; }
    // The columns as they stand now, their least widths measured.
    QList<Column> columns() const;
    // The width a figure column needs now: its widest cell and its header. Measured once while
    // the model, the font and the style stay as they are.
    int figureWidth(int section) const;
    // Measures and sets the widths now.
    void refit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TableColumns(QAbstractItemView* view, QHeaderView* header, std::function<QList<Column>()> columns);
    void scheduleRefit();
    // The model's texts changed: every column is measured again.
    void contentsChanged();
    int measure(int section) const;
    int headerWidth(int section) const;
    // The columns with the least widths their contents and titles need.
    QList<Column> fitted() const;
    // Leaves undrawn any column the viewport's edges cut, while the table scrolls sideways.
    void showWholeColumns();
    // The table scrolled sideways.
    void scrolled();

    QAbstractItemView* m_view;
    // Compared with, never called: events still arrive while the view is being destroyed.
    const QObject* m_viewport;
    QHeaderView* m_header;
    std::function<QList<Column>()> m_columns;
    bool m_refitPending = false;
    bool m_fitting = false;
    // The widths measured since the model last changed, by section.
    mutable QHash<int, int> m_measured;
};

} // namespace tobaru
