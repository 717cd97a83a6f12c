/*
 * Builds a gate card with, from top to bottom, the symbol, a heading of title and message 6 px
 * apart, and the caller's content, with 32 px padding and 18 px spacing inside the fixed
 * panelWidth. The symbol is a pixmap drawn in the palette's Highlight colour at the screen's pixel
 * ratio.
 */
#include "GatePanel.h"

#include "kit/Color.h"
#include "kit/Icons.h"
#include "kit/Typography.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace tobaru
{

GatePanel::GatePanel(
    const QString& symbol, const QString& title, const QString& message, QWidget* content, QWidget* parent)
    : GateCard(panelWidth, 32, 18, parent)
    , m_symbol(symbol)
    , m_symbolLabel(new QLabel)
    , m_title(new QLabel(title))
    , m_message(new QLabel(message))
    , m_content(content)
{
    m_symbolLabel->setAlignment(Qt::AlignCenter);
    column()->addWidget(m_symbolLabel);

    auto* heading = new QVBoxLayout;
    heading->setSpacing(6);
    QFont titleFont = Typography::title2();
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    // Plain text, so a title or message is never read as markup.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    heading->addWidget(m_title);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    Color::setTextShade(*m_message, QPalette::WindowText, Color::Shade::secondary);
    heading->addWidget(m_message);
    column()->addLayout(heading);

    column()->addWidget(m_content);
    refreshSymbol();
}

QString GatePanel::title() const
{
    return m_title->text();
}

QString GatePanel::message() const
{
    return m_message->text();
}

void GatePanel::setMessage(const QString& message)
{
    m_message->setText(message);
}

void GatePanel::changeEvent(QEvent* event)
{
    GateCard::changeEvent(event);
    // Drawn again on these changes because the pixmap keeps the colour and pixel ratio it was made
    // with.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        refreshSymbol();
    }
}

void GatePanel::refreshSymbol()
{
    m_symbolLabel->setPixmap(
        Icons::pixmap(m_symbol, symbolSize, palette().color(QPalette::Highlight), devicePixelRatioF()));
}

} // namespace tobaru
