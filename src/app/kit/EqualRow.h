#pragma once

#include <QLayout>
#include <QList>

namespace tobaru
{

// A row of parts that share its width equally, whatever their texts ask for: a row of cards
// whose long title or large figure would otherwise take room its neighbours' figures need.
// A part whose least width is more than an equal share keeps its least; the others share the
// rest equally.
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
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Every shown part as wide as the widest of their sizes, the row as tall as the tallest.
    QSize across(QSize (QLayoutItem::*size)() const) const;
    int gap() const;

    QList<QLayoutItem*> m_items;
};

} // namespace tobaru
