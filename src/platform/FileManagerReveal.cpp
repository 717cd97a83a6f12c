/*
 * Asks the file manager over the session bus to show a path, without waiting for the reply. Only
 * failures come back, through the unanswered callback; a successful reply does nothing.
 */
#include "FileManagerReveal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QUrl>

namespace tobaru
{

namespace
{

// A file manager started by the call itself may take a moment to answer.
constexpr int replyTimeoutMilliseconds = 10'000;

} // namespace

void FileManagerReveal::showItem(const QString& path, QObject* context, std::function<void()> unanswered)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // Runs at once, on the caller's thread, before returning.
        unanswered();
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("ShowItems"));
    // ShowItems takes a list of file URLs and a startup id, left empty here.
    call << QStringList {QUrl::fromLocalFile(path).toString()} << QString();
    // The watcher is parented to context, so it is destroyed with context; a timeout gives an
    // error reply, which ends up in unanswered.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, replyTimeoutMilliseconds), context);
    // Connecting through context makes the lambda run on context's thread and never after context
    // is gone.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
        [unanswered = std::move(unanswered)](QDBusPendingCallWatcher* finished) {
            // Deferred deletion, because the watcher is still emitting this signal.
            finished->deleteLater();
            if (finished->isError()) {
                unanswered();
            }
        });
}

} // namespace tobaru
