/*
 * Shows a path in a selectable, wrapping label. setPath stores the full path and its tooltip, and
 * every resize recomputes the shown text from the current width, so the shortening follows the
 * layout. The shown text carries zero-width spaces as break points. Copying strips them from the
 * selection, or gives the stored path when nothing is selected.
 */
#include "PathLabel.h"

#include "kit/Color.h"
#include "kit/Typography.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

namespace tobaru
{

namespace
{

constexpr QChar wrapMark(0x200B);

QString withoutWrapMarks(QString text)
{
    text.remove(wrapMark);
    return text;
}

} // namespace

PathLabel::PathLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setFont(Typography::caption());
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Color::setTextShade(*this, QPalette::WindowText, Color::Shade::secondary);
}

void PathLabel::setPath(const QString& path)
{
    // Skips the work for the same path, but only once the label already has text.
    if (path == m_path && !text().isEmpty()) {
        return;
    }
    m_path = path;
    setToolTip(path);
    refresh();
}

QString PathLabel::displayText(const QString& path, const QFontMetrics& metrics, int width)
{
    // Two lines, less a little for the break not falling at the line's very end.
    const int budget = std::max(1, 2 * width - metrics.averageCharWidth() * 4);
    // Example: width 300 and a 7-pixel average character give 600 - 28 = 572 pixels; a path
    // advancing 700 pixels is elided in the middle to fit 572.
    const QString shown
        = metrics.horizontalAdvance(path) <= budget ? path : metrics.elidedText(path, Qt::ElideMiddle, budget);
    QString out;
    out.reserve(shown.size() + shown.count(u'/'));
    for (const QChar c : shown) {
        out.append(c);
        // The ellipsis gets a break point too, so the second half of a shortened path can start a
        // line.
        if (c == u'/' || c == QChar(0x2026)) {
            out.append(wrapMark);
        }
    }
    return out;
}

QSize PathLabel::minimumSizeHint() const
{
    // Never widen the row for a long path: it is shortened instead.
    const QSize hint = QLabel::minimumSizeHint();
    return {std::min(hint.width(), 120), hint.height()};
}

void PathLabel::refresh()
{
    // A floor of 120 pixels, the same as minimumSizeHint's cap, keeps the budget usable while the
    // label is narrower than that.
    setText(displayText(m_path, fontMetrics(), std::max(width(), 120)));
}

void PathLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    refresh();
}

void PathLabel::copy() const
{
    const QString selected = selectedText();
    QApplication::clipboard()->setText(selected.isEmpty() ? m_path : withoutWrapMarks(selected));
}

void PathLabel::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        copy();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void PathLabel::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addAction(QStringLiteral("Copy"), this, [this] { copy(); });
    menu.exec(event->globalPos());
}

} // namespace tobaru
