#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace tobaru
{

// What stands in for content that is not there: a symbol, a title, an optional line of
// description and an optional action button, centred.
class UnavailablePanel : public QWidget
{
    Q_OBJECT
public:
    UnavailablePanel(
        const QString& title, const QString& symbolName, const QString& description = {}, QWidget* parent = nullptr);

    // Adds the one action button under the text.
    QPushButton* setAction(const QString& title, std::function<void()> action);

    QString title() const;
    QPushButton* actionButton() const { return m_button; }

private:
    QLabel* m_title = nullptr;
    QPushButton* m_button = nullptr;
};

} // namespace tobaru
