/*
 * Turns SIGTERM and SIGINT into a call of the quit function on the Qt event loop. The handler only
 * writes a byte to one end of a socket pair; a QSocketNotifier on the other end wakes the loop,
 * and drain() empties the socket and then calls quit. The sockets and the previous handlers are
 * file-level, so one instance at a time installs them, and its destructor restores the old
 * handlers.
 */
#include "QuitOnSignal.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tobaru
{

namespace
{

int wakeFds[2] = {-1, -1};
struct sigaction previousTerm;
struct sigaction previousInt;

void onSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    // Async-signal-safe; a full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t written = ::write(wakeFds[0], &byte, 1);
    errno = saved;
}

} // namespace

QuitOnSignal::QuitOnSignal(std::function<void()> quit, QObject* parent)
    : QObject(parent)
    , m_quit(std::move(quit))
{
    // A second instance while one is installed, or a failed socketpair, returns here with
    // m_installed false and leaves the signals alone.
    if (wakeFds[0] != -1 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wakeFds) != 0) {
        return;
    }
    ::fcntl(wakeFds[0], F_SETFL, O_NONBLOCK);
    ::fcntl(wakeFds[1], F_SETFL, O_NONBLOCK);
    m_notifier = new QSocketNotifier(wakeFds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitOnSignal::drain);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, &previousTerm);
    ::sigaction(SIGINT, &action, &previousInt);
    m_installed = true;
}

QuitOnSignal::~QuitOnSignal()
{
    if (!m_installed) {
        return;
    }
    ::sigaction(SIGTERM, &previousTerm, nullptr);
    ::sigaction(SIGINT, &previousInt, nullptr);
    delete m_notifier;
    ::close(wakeFds[0]);
    ::close(wakeFds[1]);
    wakeFds[0] = wakeFds[1] = -1;
}

void QuitOnSignal::drain()
{
    char buffer[64];
    // The non-blocking read loops until the socket is empty, so several signals received together
    // lead to a single quit call.
    while (::read(wakeFds[1], buffer, sizeof buffer) > 0) { }
    if (m_quit) {
        m_quit();
    }
}

} // namespace tobaru
