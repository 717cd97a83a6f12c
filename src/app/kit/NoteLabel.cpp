/*
 * Shows a note as a row: an optional symbol, then plain, wrapped text. The row stays hidden until
 * setNote gives it non-empty text. setNote stores the symbol and colour so the palette callback it
 * registers reads the latest values.
 */
#include "NoteLabel.h"

#include "kit/Color.h"
#include "kit/Icons.h"
#include "kit/RoleColors.h"
#include "kit/Typography.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tobaru
{

NoteLabel::NoteLabel(QWidget* parent)
    : QWidget(parent)
    , m_icon(new QLabel)
    , m_text(new QLabel)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // Keeps the symbol beside the first line when the text wraps.
    m_icon->setAlignment(Qt::AlignTop);
    row->addWidget(m_icon);
    // Some notes carry the system's own wording (a keyring error): shown as it stands.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setFont(Typography::callout());
    row->addWidget(m_text, 1);
    setVisible(false);
}

void NoteLabel::setNote(const QString& text, const QString& symbol, const QColor& color)
{
    m_symbol = symbol;
    m_color = color;
    m_text->setText(text);
    RoleColors::follow(*this, QStringLiteral("note"), [this](const QPalette& base) {
        // An invalid colour falls back to the secondary colour of the current palette. The pixmap
        // is one text line high.
        const QColor shown = m_color.isValid() ? m_color : Color::secondary(base);
        Color::setTextColor(*m_text, QPalette::WindowText, shown);
        if (!m_symbol.isEmpty()) {
            m_icon->setPixmap(
                Icons::pixmap(m_symbol, QFontMetrics(m_text->font()).height(), shown, devicePixelRatioF()));
        }
    });
    // The callback only sets a pixmap when there is a symbol, so an earlier symbol's pixmap is
    // cleared here.
    if (symbol.isEmpty()) {
        m_icon->clear();
    }
    m_icon->setVisible(!symbol.isEmpty());
    setVisible(!text.isEmpty());
}

QString NoteLabel::text() const
{
    return m_text->text();
}

} // namespace tobaru
