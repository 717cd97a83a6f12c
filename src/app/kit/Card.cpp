#include "Card.h"

#include "FittedLabel.h"

#include "Color.h"
#include "Icons.h"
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

} // namespace

// The card's first line: the symbol and the title, the accessory at the trailing end. Where the
// title would not read whole beside the accessory, the accessory takes a line of its own below;
// it decides from its own width, and asks for no more than the wider of the two lines.
class Card::Header : public QWidget
{
public:
    Header(QLabel* symbol, FittedLabel* title, QWidget* parent)
        : QWidget(parent)
        , m_symbol(symbol)
        , m_title(title)
    {
        symbol->setParent(this);
        title->setParent(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    void setAccessory(QWidget* accessory)
    {
        m_accessory = accessory;
        if (accessory) {
            accessory->setParent(this);
            accessory->show();
        }
        updateGeometry();
        place();
    }

    QSize sizeHint() const override
    {
        const int accessory = m_accessory ? gap + m_accessory->sizeHint().width() : 0;
        return {lead(m_title->sizeHint().width()) + accessory, lineHeight()};
    }

    QSize minimumSizeHint() const override
    {
        const int accessory = m_accessory ? m_accessory->minimumSizeHint().width() : 0;
        return {std::max(lead(m_title->minimumSizeHint().width()), accessory), lineHeight()};
    }

    bool hasHeightForWidth() const override { return true; }

    int heightForWidth(int width) const override
    {
        return across(width) ? lineHeight() : lineHeight() + gap + m_accessory->sizeHint().height();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        place();
    }

    bool event(QEvent* event) override
    {
        // A part whose text changed (a count) asks for its size again.
        if (event->type() == QEvent::LayoutRequest) {
            updateGeometry();
            place();
        }
        return QWidget::event(event);
    }

private:
    static constexpr int gap = 6;

    int lead(int title) const { return m_symbol->isHidden() ? title : m_symbol->sizeHint().width() + gap + title; }

    int lineHeight() const
    {
        int height = std::max(m_symbol->sizeHint().height(), m_title->sizeHint().height());
        return m_accessory ? std::max(height, m_accessory->sizeHint().height()) : height;
    }

    bool across(int width) const
    {
        return !m_accessory || lead(m_title->sizeHint().width()) + gap + m_accessory->sizeHint().width() <= width;
    }

    void place()
    {
        const int line = lineHeight();
        const auto centred = [line](QWidget* part, int left, int top, int width) {
            const int height = std::min(line, part->sizeHint().height());
            part->setGeometry(left, top + (line - height) / 2, width, height);
        };
        int left = 0;
        if (!m_symbol->isHidden()) {
            centred(m_symbol, 0, 0, m_symbol->sizeHint().width());
            left = m_symbol->sizeHint().width() + gap;
        }
        const bool oneLine = across(width());
        const int accessory = m_accessory ? std::min(width(), m_accessory->sizeHint().width()) : 0;
        const int titleRoom = width() - left - (oneLine && m_accessory ? gap + accessory : 0);
        centred(m_title, left, 0, std::max(0, titleRoom));
        if (m_accessory) {
            if (oneLine) {
                centred(m_accessory, width() - accessory, 0, accessory);
            } else {
                m_accessory->setGeometry(0, line + gap, accessory, m_accessory->sizeHint().height());
            }
        }
    }

    QLabel* m_symbol;
    FittedLabel* m_title;
    QWidget* m_accessory = nullptr;
};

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
    m_header = new Header(m_symbol, m_title, this);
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
    m_header->setAccessory(accessory);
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
