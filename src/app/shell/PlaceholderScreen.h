#pragma once

#include "shell/Screen.h"

#include <QString>

namespace tobaru {

// An empty pane with a symbol, a title and a line of description: what is shown for content
// that is unavailable, and for screens whose own code has not arrived yet.
class PlaceholderScreen : public Screen {
    Q_OBJECT
public:
    PlaceholderScreen(const QString& title, const QString& symbolName, const QString& description,
        QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QString description() const { return m_description; }
    QString symbolName() const { return m_symbolName; }

private:
    QString m_title;
    QString m_symbolName;
    QString m_description;
};

} // namespace tobaru
