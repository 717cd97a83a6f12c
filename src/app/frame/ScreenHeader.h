#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace tobaru
{

// A screen's title in large type with an optional subtitle under it, at the top of its content.
class ScreenHeader : public QWidget
{
    Q_OBJECT
public:
    explicit ScreenHeader(const QString& title, const QString& subtitle = {}, QWidget* parent = nullptr);

    QString title() const;
    QString subtitle() const;
    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);

private:
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
};

} // namespace tobaru
