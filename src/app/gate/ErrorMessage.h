#pragma once

#include "kit/NoteLabel.h"

#include <optional>

namespace tobaru
{

// Why the last attempt failed, beside the controls that made it: red text after a warning
// triangle. Hidden while there is nothing to say.
class ErrorMessage : public NoteLabel
{
    Q_OBJECT
public:
    explicit ErrorMessage(QWidget* parent = nullptr);

    void setMessage(const std::optional<QString>& message);
    const std::optional<QString>& message() const { return m_message; }

private:
    std::optional<QString> m_message;
};

} // namespace tobaru
