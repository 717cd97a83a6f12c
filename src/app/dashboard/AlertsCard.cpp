/*
 * Builds a card with a count beside its title, an all-clear line and a column of RowButtons;
 * setAlerts shows either the line or the column and rebuilds the rows from the list. Each row has
 * a symbol, wrapping text and, for an alert with a target, a chevron; clicking such a row emits
 * targetRequested with that target. The rows are kept in alert order for row() and joined through
 * ChoiceKeys after every rebuild.
 */
#include "AlertsCard.h"

#include "CardParts.h"
#include "RowButton.h"
#include "kit/ChoiceKeys.h"
#include "kit/Color.h"
#include "kit/Icons.h"
#include "kit/TextLabel.h"
#include "kit/Typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tobaru
{

AlertsCard::AlertsCard(QWidget* parent)
    : Card(QStringLiteral("Alerts"), QStringLiteral("bell.badge"), parent)
{
    setObjectName(QStringLiteral("alertsCard"));
    m_count = TextLabel::secondary(QString(), Typography::callout());
    setAccessory(m_count);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_allClear = new QWidget;
    m_allClear->setMinimumHeight(60);
    auto* clearRow = new QHBoxLayout(m_allClear);
    clearRow->setContentsMargins(0, 0, 0, 0);
    clearRow->setSpacing(6);
    clearRow->addStretch(1);
    auto* seal = new QLabel;
    // The seal is one body-text line tall, matching the text beside it.
    const int size = QFontMetrics(Typography::body()).height();
    seal->setPixmap(Icons::pixmap(u"checkmark.seal.fill", size, Color::green(), devicePixelRatioF()));
    clearRow->addWidget(seal);
    clearRow->addWidget(TextLabel::make(QStringLiteral("Everything looks good."), Typography::body(), Color::green()));
    clearRow->addStretch(1);
    column->addWidget(m_allClear);

    m_list = new QWidget;
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    // The rows keep room for their focus ring: the gap between their lines stays 10 pixels.
    m_listLayout->setSpacing(10 - 2 * RowButton::ringRoom);
    column->addWidget(m_list);
    setContent(content);
}

void AlertsCard::setAlerts(const QList<DashboardFigures::Alert>& alerts)
{
    // m_filled makes the first call build even for an empty list; later calls with an equal list
    // keep the existing rows.
    if (m_filled && alerts == m_alerts) {
        return;
    }
    m_filled = true;
    m_alerts = alerts;
    m_count->setText(alerts.isEmpty() ? QString() : QString::number(alerts.size()));
    m_count->setVisible(!alerts.isEmpty());
    m_allClear->setVisible(alerts.isEmpty());
    m_list->setVisible(!alerts.isEmpty());
    CardParts::clear(*m_listLayout);
    // m_rows is emptied with the layout, so row(i) never returns a removed row; out of range it
    // gives null.
    m_rows.clear();

    const int size = QFontMetrics(Typography::body()).height();
    for (const DashboardFigures::Alert& alert : alerts) {
        auto* row = new RowButton;
        // The symbol sits in a fixed 20-pixel column, so the texts of all rows start at the same
        // x.
        row->row()->setSpacing(10);
        auto* symbol = new QLabel;
        symbol->setFixedWidth(20);
        symbol->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        symbol->setPixmap(Icons::pixmap(alert.symbolName, size, alert.color, devicePixelRatioF()));
        row->addPart(symbol, 0, Qt::AlignTop);
        QLabel* text = TextLabel::wrapping(alert.text, Typography::body());
        // Its box can be taller than its lines; they start at the top, beside the symbol.
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Any width will do; the height follows the lines at the width given.
        QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        text->setSizePolicy(policy);
        row->addPart(text, 1, Qt::AlignTop);
        if (alert.target) {
            auto* chevron = new QLabel;
            Icons::setSymbol(*chevron, QStringLiteral("chevron.right"), size * 3 / 4, Color::Shade::tertiary);
            row->addPart(chevron, 0, Qt::AlignTop);
            // The target is copied out of the alert, so the click handler doesn't depend on the
            // caller's list.
            const SidebarItem target = *alert.target;
            connect(row, &RowButton::clicked, this, [this, target] { emit targetRequested(target); });
        }
        m_listLayout->addWidget(row);
        m_rows.append(row);
    }
    // Called with the rows just built, replacing the ones that were cleared.
    ChoiceKeys::join({m_rows.begin(), m_rows.end()}, false);
}

} // namespace tobaru
