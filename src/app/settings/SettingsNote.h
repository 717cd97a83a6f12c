#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;

namespace tobaru
{

// A note under a setting: an optional symbol and wrapping text in the callout font, in one
// colour. Hidden while it has no text.
class SettingsNote : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsNote(QWidget* parent = nullptr);

    // An empty symbol shows the text alone; an invalid colour keeps the secondary text colour.
    void setNote(const QString& text, const QString& symbol = {}, const QColor& color = {});
    void clear() { setNote({}); }

    QString text() const;
    const QString& symbol() const { return m_symbol; }
    const QColor& color() const { return m_color; }

private:
    QString m_symbol;
    QColor m_color;
    QLabel* m_icon;
    QLabel* m_text;
};

} // namespace tobaru
