#pragma once

#include <QAbstractButton>

class QHBoxLayout;

namespace tobaru
{

// A row of a card that takes clicks over its whole rectangle, in the plain style: no frame,
// a faint highlight under the pointer and a focus ring for the keyboard. Its content is laid
// out in `row()`; the labels in it let clicks through, and their tooltips show over the row.
class RowButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit RowButton(QWidget* parent = nullptr);

    // The room the row keeps at each edge, so its focus ring never crosses what it shows.
    static constexpr int ringRoom = 4;

    QHBoxLayout* row() const { return m_row; }
    // Adds a widget to the row and lets clicks on it reach the button.
    void addPart(QWidget* part, int stretch = 0, Qt::Alignment alignment = {});

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    // The parts let the pointer through, so the row shows the tooltip of the part under it (a
    // cut name's whole text).
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QHBoxLayout* m_row = nullptr;
    bool m_hovered = false;
};

} // namespace tobaru
