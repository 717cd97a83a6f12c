#pragma once

#include "gate/GateCard.h"

#include <QString>

class QLabel;

namespace tobaru
{

// The card of the screens that cover the window until the library is open: a large symbol in
// the accent colour, a title, a message that wraps rather than widening the card, and the
// screen's controls below.
class GatePanel : public GateCard
{
    Q_OBJECT
public:
    static constexpr int panelWidth = 440;
    static constexpr int symbolSize = 52;

    // Takes ownership of `content`.
    GatePanel(const QString& symbol, const QString& title, const QString& message, QWidget* content,
        QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    QString title() const;
    QString message() const;
    void setMessage(const QString& message);
    QWidget* content() const { return m_content; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshSymbol();

    QString m_symbol;
    QLabel* m_symbolLabel;
    QLabel* m_title;
    QLabel* m_message;
    QWidget* m_content;
};

} // namespace tobaru
