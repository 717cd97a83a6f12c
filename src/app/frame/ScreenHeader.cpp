/*
 * Builds a screen header: a bold title2 FittedLabel above a plain-text subtitle in placeholder
 * colour, padded 24 at the sides. The subtitle is hidden whenever its text is empty, both at
 * construction and in setSubtitle, so an empty subtitle takes no room.
 */
#include "ScreenHeader.h"

#include "kit/FittedLabel.h"
#include "kit/Typography.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tobaru
{

ScreenHeader::ScreenHeader(const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent)
    , m_title(new FittedLabel({title}, this))
    , m_subtitle(new QLabel(subtitle, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 6);
    layout->setSpacing(2);
    QFont font = Typography::title2();
    font.setWeight(QFont::Bold);
    m_title->setFont(font);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setForegroundRole(QPalette::PlaceholderText);
    // Made in the header: shown before it had a parent, a label is a window of its own for a moment.
    m_subtitle->setVisible(!subtitle.isEmpty());
    layout->addWidget(m_title);
    layout->addWidget(m_subtitle);
}

QString ScreenHeader::title() const
{
    // fullText is the whole title, while shownTitle reads the possibly shortened text the label
    // displays.
    return m_title->fullText();
}

QString ScreenHeader::shownTitle() const
{
    return m_title->text();
}

QString ScreenHeader::subtitle() const
{
    return m_subtitle->text();
}

void ScreenHeader::setTitle(const QString& title)
{
    // Given as a single-entry list, the same form the constructor uses.
    m_title->setTexts({title});
}

void ScreenHeader::setSubtitle(const QString& subtitle)
{
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

} // namespace tobaru
