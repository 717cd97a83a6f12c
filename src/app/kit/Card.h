#pragma once

#include <QFrame>

class QLabel;
class QVBoxLayout;

namespace tobaru
{

class FittedLabel;
class SideBySide;

// A titled panel: a header (optional symbol, title, accessory at the trailing end) above the
// content, padded, on a rounded background with a hairline border and a faint shadow. It
// takes the full width offered; the content sits at the top.
class Card : public QFrame
{
    Q_OBJECT
public:
    static constexpr int padding = 18;
    static constexpr int spacing = 14;
    static constexpr double cornerRadius = 14;

    // systemImage: a symbol name (see Icons), or empty for a title alone.
    explicit Card(const QString& title, const QString& systemImage = {}, QWidget* parent = nullptr);

    QString title() const;
    QString systemImage() const { return m_systemImage; }
    // The card takes ownership; a previous content or accessory is deleted.
    void setContent(QWidget* content);
    void setAccessory(QWidget* accessory);
    QWidget* content() const { return m_content; }
    QWidget* accessory() const { return m_accessory; }
    // A title that names something of the user's (a goal) may be long: it gives way, cut in its
    // own space, rather than widening the card.
    void setTitleKeepsWhole(bool keepsWhole);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshSymbol();

    QString m_systemImage;
    QVBoxLayout* m_layout = nullptr;
    SideBySide* m_header = nullptr;
    QLabel* m_symbol = nullptr;
    FittedLabel* m_title = nullptr;
    QWidget* m_content = nullptr;
    QWidget* m_accessory = nullptr;
};

} // namespace tobaru
