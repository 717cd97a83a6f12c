#include "SideBySide.h"

#include <QEvent>

#include <algorithm>

namespace tobaru
{

SideBySide::SideBySide(QWidget* first, QWidget* second, int spacing, Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent)
    , m_first(first)
    , m_second(second)
    , m_spacing(spacing)
    , m_alignment(alignment)
{
    first->setParent(this);
    second->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

bool SideBySide::across(int width) const
{
    return m_first->sizeHint().width() + m_spacing + m_second->sizeHint().width() <= width;
}

QSize SideBySide::sizeHint() const
{
    return {m_first->sizeHint().width() + m_spacing + m_second->sizeHint().width(),
        std::max(m_first->sizeHint().height(), m_second->sizeHint().height())};
}

QSize SideBySide::minimumSizeHint() const
{
    const int width = std::max(m_first->minimumSizeHint().width(), m_second->minimumSizeHint().width());
    return {width, heightForWidth(width)};
}

int SideBySide::heightOf(const QWidget& part, int width)
{
    return part.hasHeightForWidth() ? part.heightForWidth(width) : part.sizeHint().height();
}

int SideBySide::heightForWidth(int width) const
{
    if (across(width)) {
        const int second = m_second->sizeHint().width();
        return std::max(heightOf(*m_first, width - m_spacing - second), m_second->sizeHint().height());
    }
    return heightOf(*m_first, width) + m_spacing + m_second->sizeHint().height();
}

void SideBySide::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

bool SideBySide::event(QEvent* event)
{
    // A part that asks for another size is placed again, and the row's own height follows.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}

void SideBySide::place()
{
    const QSize second = m_second->sizeHint();
    if (across(width())) {
        const int firstWidth = width() - m_spacing - second.width();
        const int firstHeight = std::min(height(), heightOf(*m_first, firstWidth));
        const int line = std::max(firstHeight, second.height());
        const auto top = [&](int height) {
            return m_alignment & Qt::AlignTop ? 0 : m_alignment & Qt::AlignBottom ? line - height : (line - height) / 2;
        };
        m_first->setGeometry(0, top(firstHeight), firstWidth, firstHeight);
        m_second->setGeometry(width() - second.width(), top(second.height()), second.width(), second.height());
        return;
    }
    const int firstHeight = heightOf(*m_first, width());
    m_first->setGeometry(0, 0, width(), firstHeight);
    m_second->setGeometry(0, firstHeight + m_spacing, std::min(width(), second.width()), second.height());
}

} // namespace tobaru
