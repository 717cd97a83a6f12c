#pragma once

#include "kit/Formatting.h"
#include "money/Decimal.h"

#include <QWidget>

class QLabel;

namespace tobaru
{

class FittedLabel;

// The sidebar's footer, fixed below the list: net worth, and below it assets and liabilities
// in the compact form. Each figure gives way to the compact form, then to an ellipsis, and
// never runs into the next. Liabilities are shown as the index keeps them, negative.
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
    FittedLabel* netWorthLabel() const { return m_netWorth; }
    FittedLabel* assetsLabel() const { return m_assets; }
    FittedLabel* liabilitiesLabel() const { return m_liabilities; }
    bool isNetWorthRed() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FittedLabel* m_netWorth;
    FittedLabel* m_assets;
    FittedLabel* m_liabilities;
    bool m_netWorthRed = false;
};

} // namespace tobaru
