#include "ScreenPage.h"

#include <QVBoxLayout>

namespace tobaru
{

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

} // namespace tobaru
