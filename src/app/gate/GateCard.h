#pragma once

#include <QWidget>

class QVBoxLayout;

namespace tobaru
{

// The card a gate screen stands on: the window's background in a rounded rectangle with a soft
// shadow below, one fixed width whatever the content (long text wraps), and even padding. The
// widget is wider and taller than the card by the room its shadow takes.
class GateCard : public QWidget
{
    Q_OBJECT
public:
    static constexpr double cornerRadius = 18;
    // The shadow: how far it blurs out and how far down it falls.
    static constexpr int shadowBlur = 20;
    static constexpr int shadowOffset = 8;

    GateCard(int cardWidth, int padding, int spacing, QWidget* parent = nullptr);

    // The column the card's content is laid out in.
    QVBoxLayout* column() const { return m_column; }
    // The card itself, inside the room for the shadow.
    QRect cardRect() const;

    // What a cover paints under its card: a veil of the window's background, through which the
    // blurred window shows.
    static void paintVeil(QWidget& cover);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_column;
};

} // namespace tobaru
