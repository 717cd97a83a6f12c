#include "ErrorMessage.h"

#include "kit/Color.h"

namespace tobaru
{

ErrorMessage::ErrorMessage(QWidget* parent)
    : NoteLabel(parent)
{
}

void ErrorMessage::setMessage(const std::optional<QString>& message)
{
    m_message = message;
    // The text may come from the system (a file error) and is shown as it stands.
    setNote(message.value_or(QString()), QStringLiteral("exclamationmark.triangle.fill"), Color::red());
    setVisible(message.has_value());
}

} // namespace tobaru
