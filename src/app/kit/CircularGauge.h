#pragma once

#include <QColor>
#include <QWidget>

namespace tobaru
{

// A ring filled clockwise from the top for a fraction from 0 to 1, with a short label (the
// percentage) in its centre.
class CircularGauge : public QWidget
{
    Q_OBJECT
public:
    explicit CircularGauge(QWidget* parent = nullptr);

    double value() const { return m_value; }
    // Held within 0 and 1.
    void setValue(double value);
    QString label() const { return m_label; }
    void setLabel(const QString& label);
    QColor tint() const { return m_tint; }
    void setTint(const QColor& tint);

    QSize sizeHint() const override { return {80, 80}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_value = 0;
    QString m_label;
    QColor m_tint;
};

} // namespace tobaru
