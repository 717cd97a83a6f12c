#pragma once

#include <QWidget>

class QLabel;

namespace tobaru
{

// The capsule in the middle of the window while a long operation runs: a spinner and the
// busy message.
class BusyPanel : public QWidget
{
    Q_OBJECT
public:
    explicit BusyPanel(QWidget* parent = nullptr);

    void setMessage(const QString& message);
    QString message() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_message;
};

} // namespace tobaru
