/*
 * Rates the password on each change and keeps the rating only when it differs. It shows the
 * rating's word in a label and paints a rounded track that the score fills from the left, in the
 * tint for that score.
 */
#include "StrengthMeter.h"

#include "kit/Color.h"
#include "kit/TextLabel.h"
#include "kit/Typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace tobaru
{

StrengthMeter::StrengthMeter(QWidget* parent)
    : QWidget(parent)
    , m_gauge(new QWidget)
    , m_label(TextLabel::caption(QString()))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(TextLabel::caption(QStringLiteral("Strength")), 0, Qt::AlignVCenter);
    // An empty stand-in: the meter paints the gauge where it lies.
    m_gauge->setFixedSize(gaugeWidth, 6);
    row->addWidget(m_gauge, 0, Qt::AlignVCenter);
    row->addWidget(m_label, 0, Qt::AlignVCenter);
}

void StrengthMeter::setPassword(QStringView password)
{
    PasswordStrength rating = PasswordStrength::rate(password);
    // An equal rating skips the label update and the repaint, so typing within one rating band
    // costs nothing.
    if (rating == m_rating) {
        return;
    }
    m_rating = std::move(rating);
    m_label->setText(m_rating.label);
    update();
}

QString StrengthMeter::ratingText() const
{
    return m_label->text();
}

QColor StrengthMeter::tint(int score)
{
    return score <= 1 ? Color::red() : score == 2 ? Color::orange() : Color::green();
}

void StrengthMeter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = m_gauge->geometry();
    const qreal radius = track.height() / 2;
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, radius, radius);
    painter.fillPath(trackPath, Color::separator(palette()));

    // The fill is the score's share of the maximum 4. For example, score 2 on the 110-wide gauge
    // fills 55; score 0 fills nothing and draws no second path.
    const qreal filled = track.width() * m_rating.score / PasswordStrength::maximumScore;
    if (filled > 0) {
        QPainterPath fill;
        fill.addRoundedRect(QRectF(track.topLeft(), QSizeF(filled, track.height())), radius, radius);
        painter.fillPath(fill, tint(m_rating.score));
    }
}

} // namespace tobaru
