#pragma once

#include "frame/Screen.h"
#include "frame/ShellContext.h"

class QLabel;

namespace tobaru
{

// Stand-ins for the lock view and for the gate of a file that can't be opened, until their own
// screens arrive. Each says plainly what it stands for.
class PlaceholderGate : public Screen
{
    Q_OBJECT
public:
    explicit PlaceholderGate(ShellContext context, QWidget* parent = nullptr);
    QString title() const;

protected:
    void refresh() override;
    void paintEvent(QPaintEvent* event) override;

private:
    ShellContext m_context;
    QLabel* m_title;
    QLabel* m_detail;
};

class PlaceholderLock : public Screen
{
    Q_OBJECT
public:
    explicit PlaceholderLock(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tobaru
