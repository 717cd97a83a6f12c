#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace tobaru
{

// Shows a file or folder selected in the user's file manager, through the session bus's
// org.freedesktop.FileManager1 service.
class FileManagerReveal
{
public:
    FileManagerReveal() = delete;

    // Asks without waiting for the answer. `unanswered` runs on `context`'s thread when there is
    // no session bus, no file manager takes the call, or it fails.
    static void showItem(const QString& path, QObject* context, std::function<void()> unanswered);
};

} // namespace tobaru
