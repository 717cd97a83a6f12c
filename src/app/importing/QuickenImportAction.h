#pragma once

#include "frame/ShellContext.h"

#include <QString>

class QWidget;

namespace tobaru
{

// The road into the other program's data: choose its package, read it off the window's thread
// under a busy message, then open the review sheet or say what went wrong.
class QuickenImportAction
{
public:
    QuickenImportAction() = delete;

    // The open panel, then open() with the chosen package. Nothing happens on Cancel. While the
    // busy panel is up for other work, only the alert saying so.
    static void start(const ShellContext& context, QWidget* parent);
    // Reads the package at `path`: a path without one of the importer's extensions (any letter
    // case) is refused at once; otherwise the read runs in the background and its outcome comes
    // back to the window through the app state (busy message, alert or review sheet). It doesn't
    // start while the busy panel is up for other work; the alert says so.
    // `temporaryRoot` is where the private copy of the store is made. The review goes back to
    // `returnTo`, the window the import was started from, once it closes.
    static void open(
        const ShellContext& context, const QString& path, const QString& temporaryRoot, QWidget* returnTo = nullptr);
};

} // namespace tobaru
