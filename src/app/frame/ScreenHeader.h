#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace tobaru
{
class FittedLabel;
}

namespace tobaru
{

// A screen's title in large type with an optional subtitle under it, at the top of its content.
// A long title is cut with an ellipsis in the header's own width and never widens the screen.
class ScreenHeader : public QWidget
{
    Q_OBJECT
public:
    explicit ScreenHeader(const QString& title, const QString& subtitle = {}, QWidget* parent = nullptr);

    QString title() const;
    QString subtitle() const;
    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    // The title as shown, cut where the header is too narrow for it.
    QString shownTitle() const;

private:
    FittedLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
};

} // namespace tobaru
