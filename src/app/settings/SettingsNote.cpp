/*
 * Lays out an optional icon beside wrapping text, hidden while the text is empty. setNote records
 * the symbol and colour, sets the text, and draws the icon at the text font's line height in the
 * same colour as the text.
 */
#include "SettingsNote.h"

#include "kit/Color.h"
#include "kit/Icons.h"
#include "kit/Typography.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tobaru
{

SettingsNote::SettingsNote(QWidget* parent)
    : QWidget(parent)
    , m_icon(new QLabel)
    , m_text(new QLabel)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_icon->setAlignment(Qt::AlignTop);
    row->addWidget(m_icon);
    // Some notes carry the system's own wording (a keyring error): shown as it stands.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setFont(Typography::callout());
    row->addWidget(m_text, 1);
    setVisible(false);
}

void SettingsNote::setNote(const QString& text, const QString& symbol, const QColor& color)
{
    m_symbol = symbol;
    m_color = color;
    // The fallback is read from the current palette on each call, so a note with no colour follows
    // the scheme.
    const QColor shown = color.isValid() ? color : Color::secondary(palette());
    m_text->setText(text);
    Color::setTextColor(*m_text, QPalette::WindowText, shown);
    if (symbol.isEmpty()) {
        m_icon->clear();
        m_icon->hide();
    } else {
        // The pixmap is rendered at the widget's device pixel ratio, so it stays sharp on
        // high-density screens.
        m_icon->setPixmap(Icons::pixmap(symbol, QFontMetrics(m_text->font()).height(), shown, devicePixelRatioF()));
        m_icon->show();
    }
    // clear passes an empty text, which hides the whole note, icon included.
    setVisible(!text.isEmpty());
}

QString SettingsNote::text() const
{
    return m_text->text();
}

} // namespace tobaru
