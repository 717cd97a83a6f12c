#pragma once

#include <QPointer>
#include <QWidget>

namespace tobaru
{

// Two parts on one line where the width holds both at their own size, the first taking what
// the second leaves; else the second on a line of its own under the first. A part's own size is
// the one a layout gives it: its size hint within its own minimum and maximum, so a part of
// fixed width is placed at that width and never cut. It decides from the width it is given
// alone, and asks for no more than the wider part's least width. The second part may be left
// out (the first then takes the whole width) and set later.
class SideBySide : public QWidget
{
    Q_OBJECT
public:
    // Across, `second` stands at the trailing end, aligned with the first as `alignment` says
    // (top, centre or bottom); under it, at the leading edge.
    SideBySide(QWidget* first, QWidget* second, int spacing, Qt::Alignment alignment = Qt::AlignVCenter,
        QWidget* parent = nullptr);

    // The part at the trailing end; a previous one is left to its owner, no longer placed.
    void setSecond(QWidget* second);
    QWidget* second() const { return m_second; }

    bool isAcross() const { return across(width()); }
    bool across(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The size a layout gives `part`, and the least it may give it.
    static QSize ownSize(const QWidget& part);
    static QSize leastSize(const QWidget& part);
    static int heightOf(const QWidget& part, int width);
    bool hasSecond() const { return m_second && !m_second->isHidden(); }
    void place();

    QWidget* m_first;
    QPointer<QWidget> m_second;
    int m_spacing;
    Qt::Alignment m_alignment;
};

} // namespace tobaru
