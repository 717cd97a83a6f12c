#pragma once

#include "shell/Screen.h"
#include "shell/ShellContext.h"

class QLabel;
class QListWidget;

namespace tobaru
{

// Stand-ins for the access gate, the lock view and the sidebar until their own screens
// arrive. Each says plainly what it stands for.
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

class PlaceholderSidebar : public Screen
{
    Q_OBJECT
public:
    explicit PlaceholderSidebar(ShellContext context, QWidget* parent = nullptr);

protected:
    void refresh() override;

private:
    void showSelection();

    ShellContext m_context;
    QListWidget* m_list;
    bool m_filling = false;
};

} // namespace tobaru
