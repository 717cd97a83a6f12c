#pragma once

#include <QLayout>
#include <QList>

namespace tobaru
{

// A row of parts that share its width equally, whatever their texts ask for: a row of cards
// whose long title or large figure would otherwise take room its neighbours' figures need.
// A part whose least width is more than an equal share keeps its least; the others share the
// rest equally. A row that wraps puts fewer parts on each line when its width is short of their
// least widths side by side, down to one a line, each line a grid of equal shares; it decides
// from the width it is given alone, so it never asks for more than its widest part.
class EqualRow : public QLayout
{
    Q_OBJECT
public:
    explicit EqualRow(QWidget* parent = nullptr);
    ~EqualRow() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    void setWraps(bool wraps);
    // The most parts on a line at `width`.
    int perLine(int width) const;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Every shown part as wide as the widest of their sizes, the row as tall as the tallest.
    QSize across(QSize (QLayoutItem::*size)() const) const;
    int gap() const;
    QList<QLayoutItem*> shownItems() const;
    // The widths of one line's parts, as in a row of `perRow` parts, and the line's height.
    QList<int> lineWidths(const QList<QLayoutItem*>& line, int perRow, int width) const;
    static int lineHeight(const QList<QLayoutItem*>& line, const QList<int>& widths);

    QList<QLayoutItem*> m_items;
    bool m_wraps = false;
};

} // namespace tobaru
