#include "TwoLineLabel.h"

#include "Color.h"
#include "Typography.h"

#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace tobaru
{

namespace
{

// A line's height as a label measures it: its font's ascent and descent, rounded up.
int lineHeight(const QFont& font)
{
    const QFontMetricsF metrics(font);
    return static_cast<int>(std::ceil(metrics.ascent() + metrics.descent()));
}

// The width a line asks for: all of it, or, longer than `maxWidth`, the part shown.
int lineWidth(const QString& text, const QFont& font, int maxWidth)
{
    const QFontMetricsF metrics(font);
    const int whole = static_cast<int>(std::ceil(metrics.horizontalAdvance(text)));
    if (whole <= maxWidth) {
        return whole;
    }
    return static_cast<int>(std::ceil(metrics.horizontalAdvance(metrics.elidedText(text, Qt::ElideRight, maxWidth))));
}

QString elided(const QString& text, const QFont& font, int width)
{
    return QFontMetrics(font).elidedText(text, Qt::ElideRight, std::max(width, 0));
}

void drawLine(QPainter& painter, const QRect& rect, Qt::LayoutDirection direction, const QString& text)
{
    const int flags = static_cast<int>(QStyle::visualAlignment(direction, Qt::AlignLeft | Qt::AlignVCenter))
        | (text.isRightToLeft() ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
    painter.drawText(rect, flags, text);
}

// Read out as static text giving both lines. Made only when something asks: setting a widget's
// accessible name builds its interface at once, a cost a list of a thousand rows should not pay.
class AccessibleTwoLineLabel : public QAccessibleWidget
{
public:
    explicit AccessibleTwoLineLabel(TwoLineLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        const auto* label = static_cast<const TwoLineLabel*>(widget());
        if (kind != QAccessible::Name || !label->accessibleName().isEmpty()) {
            return QAccessibleWidget::text(kind);
        }
        return label->caption().isEmpty() ? label->title() : label->title() + QStringLiteral(", ") + label->caption();
    }
};

QAccessibleInterface* accessibleTwoLineLabel(const QString& className, QObject* object)
{
    if (className == QLatin1String(TwoLineLabel::staticMetaObject.className())) {
        return new AccessibleTwoLineLabel(static_cast<TwoLineLabel*>(object));
    }
    return nullptr;
}

} // namespace

TwoLineLabel::TwoLineLabel(const QString& title, const QString& caption, int maxWidth, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_caption(caption)
    , m_titleFont(Typography::body())
    , m_captionFont(Typography::caption())
    , m_maxWidth(maxWidth)
{
    m_titleFont.setWeight(QFont::DemiBold);
    static const bool accessible = (QAccessible::installFactory(accessibleTwoLineLabel), true);
    Q_UNUSED(accessible);
}

int TwoLineLabel::room() const
{
    return std::min(width(), m_maxWidth);
}

int TwoLineLabel::titleHeight() const
{
    return lineHeight(m_titleFont);
}

QString TwoLineLabel::shownTitle() const
{
    return elided(m_title, m_titleFont, room());
}

QString TwoLineLabel::shownCaption() const
{
    return elided(m_caption, m_captionFont, room());
}

QSize TwoLineLabel::sizeHint() const
{
    if (m_hint.isEmpty()) {
        m_hint = QSize(
            std::max(lineWidth(m_title, m_titleFont, m_maxWidth), lineWidth(m_caption, m_captionFont, m_maxWidth)),
            titleHeight() + lineHeight(m_captionFont));
    }
    return m_hint;
}

QSize TwoLineLabel::minimumSizeHint() const
{
    // Narrower than its text when the row needs the room (a note beside it): the lines are cut
    // shorter, down to a few letters.
    const QSize hint = sizeHint();
    const int fewLetters = QFontMetrics(m_titleFont).horizontalAdvance(QStringLiteral("MMM\u2026"));
    return QSize(std::min(hint.width(), fewLetters), hint.height());
}

void TwoLineLabel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const int top = titleHeight();
    painter.setFont(m_titleFont);
    painter.setPen(
        palette().color(isEnabled() ? palette().currentColorGroup() : QPalette::Disabled, QPalette::WindowText));
    drawLine(painter, QRect(0, 0, width(), top), layoutDirection(), shownTitle());
    painter.setFont(m_captionFont);
    // The secondary shade is made from the application's palette, as for a caption label.
    painter.setPen(Color::secondary());
    drawLine(painter, QRect(0, top, width(), lineHeight(m_captionFont)), layoutDirection(), shownCaption());
}

} // namespace tobaru
