#include "NetWorthFooter.h"

#include "kit/Color.h"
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

QLabel* captionLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Typography::withMonospacedDigits(Typography::caption()));
    Color::setTextColor(*label, QPalette::WindowText, Color::secondary(label->palette()));
    return label;
}

} // namespace

NetWorthFooter::NetWorthFooter(QWidget* parent)
    : QWidget(parent)
    , m_netWorth(new MoneyText(Decimal(), true, false))
    , m_assets(captionLabel(this))
    , m_liabilities(captionLabel(this))
{
    setObjectName(QStringLiteral("netWorthFooter"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 12);
    stack->setSpacing(6);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setFixedHeight(1);
    Color::setTextColor(*divider, QPalette::WindowText, Color::separator(divider->palette()));
    stack->addWidget(divider);

    auto* netWorthLine = new QHBoxLayout;
    netWorthLine->setContentsMargins(14, 0, 14, 0);
    auto* title = new QLabel(QStringLiteral("Net Worth"));
    title->setFont(Typography::headline());
    netWorthLine->addWidget(title);
    netWorthLine->addStretch(1);
    m_netWorth->setObjectName(QStringLiteral("netWorth"));
    m_netWorth->setFont(Typography::withMonospacedDigits(Typography::headline()));
    netWorthLine->addWidget(m_netWorth);
    stack->addLayout(netWorthLine);

    auto* splitLine = new QHBoxLayout;
    splitLine->setContentsMargins(14, 0, 14, 0);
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
    m_netWorth->setFormatting(formatting);
    m_netWorth->setCurrencyCode(currencyCode);
    m_netWorth->setAmount(netWorth);
    m_assets->setText(QStringLiteral("Assets ") + formatting.compactCurrency(assets, currencyCode));
    m_liabilities->setText(QStringLiteral("Liabilities ") + formatting.compactCurrency(liabilities, currencyCode));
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
    return m_netWorth->isDrawnRed();
}

void NetWorthFooter::paintEvent(QPaintEvent*)
{
    // A bar under the list, a shade apart from the list's own background.
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
}

} // namespace tobaru
