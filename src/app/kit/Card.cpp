#include "Card.h"

#include "FittedLabel.h"

#include "Color.h"
#include "Icons.h"
#include "SideBySide.h"
#include "Typography.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace tobaru
{

namespace
{

// Room below the card for its shadow.
constexpr int shadowRoom = 2;
// Between the symbol and the title, and between the title and the accessory, across or under it.
constexpr int headerGap = 6;

} // namespace

Card::Card(const QString& title, const QString& systemImage, QWidget* parent)
    : QFrame(parent)
    , m_systemImage(systemImage)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(padding, padding, padding, padding + shadowRoom);
    m_layout->setSpacing(spacing);

    m_symbol = new QLabel(this);
    m_symbol->setVisible(!systemImage.isEmpty());
    m_title = new FittedLabel({title}, this);
    m_title->setFont(Typography::headline());
    // The title reads whole: the card asks for its width.
    m_title->setKeepsWhole(true);
    m_title->setObjectName(QStringLiteral("cardTitle"));
    // The first line: the symbol and the title, the accessory at the trailing end; where the
    // title would not read whole beside the accessory, the accessory takes a line of its own.
    auto* lead = new QWidget;
    auto* leadLayout = new QHBoxLayout(lead);
    leadLayout->setContentsMargins(0, 0, 0, 0);
    leadLayout->setSpacing(headerGap);
    leadLayout->addWidget(m_symbol);
    leadLayout->addWidget(m_title, 1);
    m_header = new SideBySide(lead, nullptr, headerGap, Qt::AlignVCenter, this);
    m_layout->addWidget(m_header);
    // Extra height stays below the content.
    m_layout->addStretch(1);
    refreshSymbol();
}

QString Card::title() const
{
    return m_title->fullText();
}

void Card::setContent(QWidget* content)
{
    delete m_content;
    m_content = content;
    if (content) {
        m_layout->insertWidget(1, content);
    }
}

void Card::setAccessory(QWidget* accessory)
{
    delete m_accessory;
    m_accessory = accessory;
    if (accessory) {
        accessory->setFont(Typography::callout());
    }
    m_header->setSecond(accessory);
}

void Card::setTitleKeepsWhole(bool keepsWhole)
{
    m_title->setKeepsWhole(keepsWhole);
}

void Card::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0, 0, 0, -shadowRoom);

    // A soft shadow one point down: two faint layers stand in for the blur.
    for (int spread = 1; spread <= 2; ++spread) {
        QPainterPath shadow;
        shadow.addRoundedRect(card.translated(0, 1).adjusted(-spread / 2.0, 0, spread / 2.0, spread / 2.0),
            cornerRadius + spread / 2.0, cornerRadius + spread / 2.0);
        painter.fillPath(shadow, QColor(0, 0, 0, 5));
    }

    QPainterPath background;
    background.addRoundedRect(card, cornerRadius, cornerRadius);
    painter.fillPath(background, palette().color(QPalette::Base));

    // The border lies along the inside of the edge.
    QColor border = Color::separator(palette());
    border.setAlphaF(border.alphaF() * 0.6f);
    painter.setPen(QPen(border, 1));
    painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
}

void Card::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        refreshSymbol();
    }
}

void Card::refreshSymbol()
{
    if (m_systemImage.isEmpty()) {
        return;
    }
    const int size = QFontMetrics(m_title->font()).height();
    m_symbol->setPixmap(Icons::pixmap(m_systemImage, size, palette().color(QPalette::WindowText), devicePixelRatioF()));
}

} // namespace tobaru
