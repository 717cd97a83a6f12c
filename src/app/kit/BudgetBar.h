#pragma once

#include <QWidget>

namespace tobaru
{

// How much of a budget is used, as a thin bar: green below 85 %, orange up to 100 %, red
// from 100 %. Its accessible name reads "85 percent used".
class BudgetBar : public QWidget
{
    Q_OBJECT
public:
    enum class Level { green, orange, red };

    static constexpr int barHeight = 6;
    static constexpr double minimumFillWidth = 4;

    // fraction: the used share, 1 meaning fully used. Not finite (a share of a zero budget)
    // reads as 0 when NaN and as far beyond either end when infinite.
    explicit BudgetBar(double fraction = 0, QWidget* parent = nullptr);

    double fraction() const { return m_fraction; }
    void setFraction(double fraction);

    static Level level(double fraction);
    // The fill's width in a bar of the given width: at least 4, the whole bar from fraction 1.
    static double fillWidth(double width, double fraction);
    static QString accessibleText(double fraction);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_fraction = 0;
};

} // namespace tobaru
