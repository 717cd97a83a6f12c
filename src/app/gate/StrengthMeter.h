#pragma once

#include "gate/PasswordStrength.h"

#include <QColor>
#include <QWidget>

class QLabel;

namespace tobaru
{

// The rating of a password being typed: the word "Strength", a small gauge filled by the score
// (red when weak, orange when fair, green from good) and the rating's word.
class StrengthMeter : public QWidget
{
    Q_OBJECT
public:
    static constexpr int gaugeWidth = 110;

    explicit StrengthMeter(QWidget* parent = nullptr);

    void setPassword(QStringView password);
    const PasswordStrength& rating() const { return m_rating; }
    QString ratingText() const;
    // Red for scores 0 and 1, orange for 2, green for 3 and 4.
    static QColor tint(int score);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PasswordStrength m_rating;
    QWidget* m_gauge;
    QLabel* m_label;
};

} // namespace tobaru
