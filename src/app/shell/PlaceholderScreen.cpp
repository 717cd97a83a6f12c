/*
 * Lays out a vertically centred column with a themed icon, the title in a larger demi-bold font,
 * and the word-wrapped description in the palette's placeholder-text colour.
 */
#include "PlaceholderScreen.h"

#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace tobaru {

PlaceholderScreen::PlaceholderScreen(
    const QString& title, const QString& symbolName, const QString& description, QWidget* parent)
    : Screen(parent)
    , m_title(title)
    , m_symbolName(symbolName)
    , m_description(description)
{
    auto* layout = new QVBoxLayout(this);
    // Equal stretches above and below, this one and the last, keep the three widgets centred
    // vertically.
    layout->addStretch(1);

    auto* symbol = new QLabel;
    symbol->setAlignment(Qt::AlignCenter);
    symbol->setObjectName(QStringLiteral("placeholderSymbol"));
    const QIcon icon = QIcon::fromTheme(QStringLiteral("folder"));
    // If the theme has no such icon, the label stays empty but keeps its place in the column.
    if (!icon.isNull()) {
        symbol->setPixmap(icon.pixmap(48, 48));
    }
    layout->addWidget(symbol);

    auto* heading = new QLabel(title);
    heading->setTextFormat(Qt::PlainText);
    heading->setAlignment(Qt::AlignCenter);
    heading->setObjectName(QStringLiteral("placeholderTitle"));
    QFont font = heading->font();
    // Scales the label's default size by 1.5: a 10 pt font becomes 15 pt.
    font.setPointSizeF(font.pointSizeF() * 1.5);
    font.setWeight(QFont::DemiBold);
    heading->setFont(font);
    layout->addWidget(heading);

    auto* text = new QLabel(description);
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setForegroundRole(QPalette::PlaceholderText);
    text->setObjectName(QStringLiteral("placeholderDescription"));
    layout->addWidget(text);
    layout->addStretch(1);
}

} // namespace tobaru
