#pragma once

#include <QWidget>

namespace tobaru
{

// Two parts on one line where the width holds both at their own size, the first taking what
// the second leaves; else the second on a line of its own under the first. It decides from the
// width it is given alone, and asks for no more than the wider part's least width.
class SideBySide : public QWidget
{
    Q_OBJECT
public:
    // Across, `second` stands at the trailing end, aligned with the first as `alignment` says
    // (top, centre or bottom); under it, at the leading edge.
    SideBySide(QWidget* first, QWidget* second, int spacing, Qt::Alignment alignment = Qt::AlignVCenter,
        QWidget* parent = nullptr);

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
    static int heightOf(const QWidget& part, int width);
    void place();

    QWidget* m_first;
    QWidget* m_second;
    int m_spacing;
    Qt::Alignment m_alignment;
};

} // namespace tobaru
