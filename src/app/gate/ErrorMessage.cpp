#include "ErrorMessage.h"

#include "kit/Color.h"
#include "kit/Icons.h"
#include "kit/Typography.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tobaru
{

ErrorMessage::ErrorMessage(QWidget* parent)
    : QWidget(parent)
    , m_icon(new QLabel)
    , m_text(new QLabel)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    const QFont font = Typography::callout();
    m_icon->setPixmap(Icons::pixmap(QStringLiteral("exclamationmark.triangle.fill"), QFontMetrics(font).height(),
        Color::red(), devicePixelRatioF()));
    m_icon->setAlignment(Qt::AlignTop);
    row->addWidget(m_icon);
    // The text may come from the system (a file error) and is shown as it stands.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setFont(font);
    Color::setTextColor(*m_text, QPalette::WindowText, Color::red());
    row->addWidget(m_text, 1);
    hide();
}

void ErrorMessage::setMessage(const std::optional<QString>& message)
{
    m_message = message;
    m_text->setText(message.value_or(QString()));
    setVisible(message.has_value());
}

} // namespace tobaru
