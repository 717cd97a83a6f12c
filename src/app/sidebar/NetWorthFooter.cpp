/*
 * Builds the sidebar's footer bar and fills it with figures: a divider, a line with the "Net
 * Worth" title and its figure, and a line with assets at the leading edge and liabilities at the
 * trailing edge. The constructor lays out the three FittedLabels once. setFigures replaces their
 * texts and the net-worth colour each time it is called, and the text getters and isNetWorthRed
 * read back what was last set. paintEvent fills the whole bar with the palette's Window colour.
 */
#include "NetWorthFooter.h"

#include "kit/Color.h"
#include "kit/FittedLabel.h"
#include "kit/MoneyText.h"
#include "kit/Typography.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tobaru
{

namespace
{

// Makes one of the two small figure labels, parented to the footer. It uses caption type with
// monospaced digits so that figures line up digit for digit, in the secondary text shade.
FittedLabel* captionLabel(QWidget* parent)
{
    auto* label = new FittedLabel(parent);
    label->setFont(Typography::withMonospacedDigits(Typography::caption()));
    Color::setTextShade(*label, QPalette::WindowText, Color::Shade::secondary);
    return label;
}

} // namespace

// m_netWorth starts without a parent and is reparented to the footer once its line joins the
// footer's layout.
NetWorthFooter::NetWorthFooter(QWidget* parent)
    : QWidget(parent)
    , m_netWorth(new FittedLabel)
    , m_assets(captionLabel(this))
    , m_liabilities(captionLabel(this))
{
    setObjectName(QStringLiteral("netWorthFooter"));
    auto* stack = new QVBoxLayout(this);
    // There is no margin above, so the divider meets the list directly, and 12 pixels of room
    // below the split line.
    stack->setContentsMargins(0, 0, 0, 12);
    stack->setSpacing(6);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    // An HLine frame held to one pixel high, drawn in the separator shade through its WindowText
    // colour.
    divider->setFixedHeight(1);
    Color::setTextShade(*divider, QPalette::WindowText, Color::Shade::separator);
    stack->addWidget(divider);

    auto* netWorthLine = new QHBoxLayout;
    // Both figure lines use the same 14-pixel side insets, so their trailing figures end at the
    // same x.
    netWorthLine->setContentsMargins(14, 0, 14, 0);
    auto* title = new QLabel(QStringLiteral("Net Worth"));
    title->setFont(Typography::headline());
    // A fixed horizontal policy keeps the title whole; the stretch and the figure take what
    // remains, so it is the figure that gives way.
    title->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    netWorthLine->addWidget(title);
    netWorthLine->addStretch(1);
    m_netWorth->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_netWorth->setObjectName(QStringLiteral("netWorth"));
    m_netWorth->setFont(Typography::withMonospacedDigits(Typography::headline()));
    netWorthLine->addWidget(m_netWorth);
    stack->addLayout(netWorthLine);

    auto* splitLine = new QHBoxLayout;
    splitLine->setContentsMargins(14, 0, 14, 0);
    splitLine->setSpacing(12);
    // Only liabilities is right-aligned; assets keeps the leading alignment, and the stretch
    // between them pushes the two to opposite ends.
    m_liabilities->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_assets->setObjectName(QStringLiteral("assets"));
    m_liabilities->setObjectName(QStringLiteral("liabilities"));
    splitLine->addWidget(m_assets);
    splitLine->addStretch(1);
    splitLine->addWidget(m_liabilities);
    stack->addLayout(splitLine);
}

void NetWorthFooter::setFigures(const Decimal& netWorth, const Decimal& assets, const Decimal& liabilities,
    const QString& currencyCode, const Formatting& formatting)
{
    // moneyTexts supplies the candidate texts, full then compact, among which the label picks as
    // its width allows.
    m_netWorth->setTexts(FittedLabel::moneyTexts(netWorth, currencyCode, formatting));
    // Recorded before the colour is applied so isNetWorthRed reports what the label shows: -12.50
    // gets red, while 0 or above gets the default QColor().
    m_netWorthRed = netWorth.isNegative();
    Color::setTextColor(*m_netWorth, QPalette::WindowText, m_netWorthRed ? Color::red() : QColor());
    // Assets and liabilities each get a single compact candidate with their word in front, so
    // there is no shorter form to fall back on.
    m_assets->setTexts({QStringLiteral("Assets ") + formatting.compactCurrency(assets, currencyCode)});
    m_liabilities->setTexts({QStringLiteral("Liabilities ") + formatting.compactCurrency(liabilities, currencyCode)});
}

QString NetWorthFooter::netWorthText() const
{
    return m_netWorth->text();
}

QString NetWorthFooter::assetsText() const
{
    return m_assets->text();
}

QString NetWorthFooter::liabilitiesText() const
{
    return m_liabilities->text();
}

bool NetWorthFooter::isNetWorthRed() const
{
    return m_netWorthRed;
}

void NetWorthFooter::paintEvent(QPaintEvent*)
{
    // A bar under the list, a shade apart from the list's own background.
    QPainter painter(this);
    // Filled by hand, since a plain QWidget paints no background of its own unless
    // autoFillBackground is set.
    painter.fillRect(rect(), palette().color(QPalette::Window));
}

} // namespace tobaru
