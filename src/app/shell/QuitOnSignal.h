#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace tobaru
{

// Turns SIGTERM and SIGINT into a clean quit on the GUI thread, so the library is saved as on
// any other quit. The signal handler only writes a byte to a pipe; the rest runs in the event
// loop. One instance at a time; the previous handlers come back when it goes.
class QuitOnSignal : public QObject
{
    Q_OBJECT
public:
    // `quit` runs on the GUI thread for each signal received.
    explicit QuitOnSignal(std::function<void()> quit, QObject* parent = nullptr);
    ~QuitOnSignal() override;

    bool isInstalled() const { return m_installed; }

private:
    void drain();

    std::function<void()> m_quit;
    QSocketNotifier* m_notifier = nullptr;
    bool m_installed = false;
};

} // namespace tobaru
