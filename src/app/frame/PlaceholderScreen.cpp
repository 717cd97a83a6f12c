/*
 * Lays out a placeholder pane from a title, an optional symbol name and a description, stacked and
 * centred vertically by stretches above and below. It also supplies the label factory that the
 * lock cover uses. The strings are kept so the getters report what the pane shows.
 */
#include "PlaceholderScreen.h"

#include "kit/Icons.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tobaru
{

QLabel* PlaceholderScreen::label(const QString& text, qreal scale, bool semibold)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont font = label->font();
    // The scale applies to the label's inherited font, so 1.5 on a 10-point body font gives 15
    // points.
    font.setPointSizeF(font.pointSizeF() * scale);
    font.setWeight(semibold ? QFont::DemiBold : QFont::Normal);
    label->setFont(font);
    return label;
}

PlaceholderScreen::PlaceholderScreen(
    const QString& title, const QString& symbolName, const QString& description, QWidget* parent)
    : Screen(parent)
    , m_title(title)
    , m_symbolName(symbolName)
    , m_description(description)
{
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);

    // An empty symbol name leaves out the icon row entirely, with no blank space in its place.
    if (!symbolName.isEmpty()) {
        auto* symbol = new QLabel;
        symbol->setObjectName(QStringLiteral("placeholderSymbol"));
        symbol->setAlignment(Qt::AlignCenter);
        symbol->setPixmap(Icons::icon(symbolName).pixmap(48, 48));
        layout->addWidget(symbol);
    }
    auto* heading = label(title, 1.5, true);
    heading->setObjectName(QStringLiteral("placeholderTitle"));
    layout->addWidget(heading);
    auto* text = label(description);
    text->setForegroundRole(QPalette::PlaceholderText);
    text->setObjectName(QStringLiteral("placeholderDescription"));
    layout->addWidget(text);
    layout->addStretch(1);
}

} // namespace tobaru
