/*
 * Draws the busy capsule: a pill filled with the palette's window colour and outlined in its mid
 * colour, holding a spinner and a plain-text message. The spinner's timer runs only while the
 * spinner is shown, moving one spoke every 80 ms and repainting. Setting a message resizes the
 * panel to fit the new text.
 */
#include "BusyPanel.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace tobaru
{

namespace
{

// A small indeterminate spinner: twelve spokes, the bright one going round.
class Spinner : public QWidget
{
public:
    // 12 spokes at 80 ms each make one full turn every 960 ms.
    explicit Spinner(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        setFixedSize(16, 16);
        m_timer.setInterval(80);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_step = (m_step + 1) % 12;
            update();
        });
    }

protected:
    // Stopping while hidden keeps a hidden panel from repainting.
    void showEvent(QShowEvent*) override { m_timer.start(); }
    void hideEvent(QHideEvent*) override { m_timer.stop(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(width() / 2.0, height() / 2.0);
        QColor color = palette().color(QPalette::WindowText);
        for (int i = 0; i < 12; ++i) {
            // The spoke at m_step is the faintest and the one just before it the brightest, with
            // the rest fading behind it; with m_step 3, spoke 2 gets alpha 1.0, spoke 1 about 0.92
            // and spoke 3 0.15.
            color.setAlphaF(0.15 + 0.85 * ((i - m_step + 12) % 12) / 11.0);
            painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
            // Each spoke runs from radius 3.5 to 7 inside the 16-pixel box; twelve 30-degree turns
            // complete the circle.
            painter.drawLine(QPointF(0, -3.5), QPointF(0, -7));
            painter.rotate(30);
        }
    }

private:
    QTimer m_timer;
    int m_step = 0;
};

} // namespace

BusyPanel::BusyPanel(QWidget* parent)
    : QWidget(parent)
    , m_message(new QLabel)
{
    setObjectName(QStringLiteral("busyPanel"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 12, 18, 12);
    row->setSpacing(10);
    row->addWidget(new Spinner, 0, Qt::AlignVCenter);
    // Plain text, so a message is never read as rich-text markup.
    m_message->setTextFormat(Qt::PlainText);
    row->addWidget(m_message, 0, Qt::AlignVCenter);

    auto* shadow = new QGraphicsDropShadowEffect(this);
    // An alpha of 38 out of 255 gives a faint shadow, about 15 percent black.
    shadow->setColor(QColor(0, 0, 0, 38));
    shadow->setBlurRadius(10);
    shadow->setOffset(0, 4);
    setGraphicsEffect(shadow);
}

void BusyPanel::setMessage(const QString& message)
{
    m_message->setText(message);
    adjustSize();
}

QString BusyPanel::message() const
{
    return m_message->text();
}

void BusyPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    // The half-pixel inset puts the one-pixel outline on whole pixels, so the widget's edge
    // doesn't clip it.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A radius of half the height makes both ends full semicircles.
    capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    painter.fillPath(capsule, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawPath(capsule);
}

} // namespace tobaru
