/*
 * sizeHint starts from the push button's own hint and widens it for each title in m_titles,
 * measured with the button's icon and style, so the button holds the width of its widest title.
 */
#include "SteadyButton.h"

#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace tobaru
{

SteadyButton::SteadyButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
}

void SteadyButton::setTitles(const QStringList& titles)
{
    if (titles == m_titles) {
        return;
    }
    m_titles = titles;
    // Only a real change makes the parent layout ask for sizeHint again.
    updateGeometry();
}

QSize SteadyButton::sizeHint() const
{
    QSize widest = QPushButton::sizeHint();
    QStyleOptionButton option;
    initStyleOption(&option);
    // The icon's width and a 4-pixel gap count only when the button has an icon.
    const int iconWidth = icon().isNull() ? 0 : option.iconSize.width() + 4;
    for (const QString& title : m_titles) {
        // Measured as the button measures its own text, the style adding its bevel and margins.
        option.text = title;
        const QSize text = fontMetrics().size(Qt::TextShowMnemonic, title);
        const QSize contents(iconWidth + text.width(), std::max(text.height(), option.iconSize.height()));
        widest = widest.expandedTo(style()->sizeFromContents(QStyle::CT_PushButton, &option, contents, this));
    }
    return widest;
}

} // namespace tobaru
