#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

#include <functional>

namespace tobaru
{

// One password operation of the store at a time, seen from a screen: the screen starts it,
// shows that it works while it runs, and hears how it ended once it is back on the window's
// thread. A second start while one runs is refused, so a repeated Return or click does nothing.
class PasswordTask : public QObject
{
    Q_OBJECT
public:
    explicit PasswordTask(QObject* parent = nullptr);

    bool isWorking() const { return m_working; }

    // Runs `operation` unless one is running; false when refused.
    bool start(const std::function<QFuture<void>()>& operation);

signals:
    void workingChanged(bool working);
    // After working has returned to false.
    void succeeded();
    void failed(const QString& message);

private:
    void finish();
    void setWorking(bool working);

    QFutureWatcher<void> m_watcher;
    bool m_working = false;
};

} // namespace tobaru
