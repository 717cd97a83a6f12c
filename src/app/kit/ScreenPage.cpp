#include "ScreenPage.h"

#include <QEvent>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace tobaru
{

namespace
{

// Gives the area's widget its steady width whenever the area's own width or style changes. The
// scroll bar coming or going resizes only the viewport, which leaves that width alone.
class ScrollBarRoom : public QObject
{
public:
    explicit ScrollBarRoom(QScrollArea& area)
        : QObject(&area)
        , m_area(area)
    {
        area.installEventFilter(this);
        fit();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Before the area lays out its widget for the new size.
        if (watched == &m_area && (event->type() == QEvent::Resize || event->type() == QEvent::StyleChange)) {
            fit();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void fit()
    {
        if (QWidget* widget = m_area.widget()) {
            widget->setMaximumWidth(ScreenPage::steadyWidth(m_area));
        }
    }

    QScrollArea& m_area;
};

} // namespace

ScreenPage::ScreenPage(QWidget* parent)
    : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget;
    page->setBackgroundRole(QPalette::Window);
    m_column = new QVBoxLayout(page);
    m_column->setContentsMargins(24, 24, 24, 24);
    m_column->setSpacing(20);
    m_column->addStretch(1);
    setWidget(page);
    // The room kept for the scroll bar shows the page's background, not the viewport's.
    viewport()->setBackgroundRole(QPalette::Window);
    keepScrollBarRoom(*this);
}

void ScreenPage::addPart(QWidget* part)
{
    // Before the closing stretch.
    m_column->insertWidget(m_column->count() - 1, part);
}

void ScreenPage::setFillingPart(QWidget* part)
{
    const int closing = m_column->count() - 1;
    for (int i = 0; i < closing; ++i) {
        m_column->setStretch(i, part && m_column->itemAt(i)->widget() == part ? 1 : 0);
    }
    m_column->setStretch(closing, part ? 0 : 1);
}

int ScreenPage::steadyWidth(const QAbstractScrollArea& area)
{
    // Inside the frame; the program's scroll areas set no viewport margins.
    int width = area.contentsRect().width();
    const QScrollBar* bar = area.verticalScrollBar();
    const QStyle* style = area.style();
    // A bar drawn over the content (a transient one) takes no room.
    if (area.verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff
        && !style->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, bar)) {
        width -= bar->sizeHint().width() - style->pixelMetric(QStyle::PM_ScrollView_ScrollBarOverlap, nullptr, &area);
        if (style->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents, nullptr, &area)) {
            width -= style->pixelMetric(QStyle::PM_ScrollView_ScrollBarSpacing, nullptr, &area);
        }
    }
    return std::max(0, width);
}

void ScreenPage::keepScrollBarRoom(QScrollArea& area)
{
    new ScrollBarRoom(area);
}

} // namespace tobaru
