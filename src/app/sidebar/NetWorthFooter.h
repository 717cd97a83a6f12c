#pragma once

#include "kit/Formatting.h"
#include "money/Decimal.h"

#include <QWidget>

class QLabel;

namespace tobaru
{

class MoneyText;

// The sidebar's footer, fixed below the list: net worth, and below it assets and liabilities
// in the compact form. Liabilities are shown as the index keeps them, negative.
class NetWorthFooter : public QWidget
{
    Q_OBJECT
public:
    explicit NetWorthFooter(QWidget* parent = nullptr);

    void setFigures(const Decimal& netWorth, const Decimal& assets, const Decimal& liabilities,
        const QString& currencyCode, const Formatting& formatting = {});

    QString netWorthText() const;
    QString assetsText() const;
    QString liabilitiesText() const;
    bool isNetWorthRed() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MoneyText* m_netWorth;
    QLabel* m_assets;
    QLabel* m_liabilities;
};

} // namespace tobaru
