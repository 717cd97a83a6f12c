#pragma once

#include "frame/ActiveSheet.h"
#include "frame/ShellContext.h"

#include <QWidget>

#include <memory>

namespace tobaru
{

// Turns an open-sheet request into the editor the window shows in its sheet dialog. Each case
// is one route; an editor reads the store itself and closes its sheet with dismissSheet().
class SheetRouter
{
public:
    SheetRouter() = delete;

    static std::unique_ptr<QWidget> makeEditor(const ActiveSheet& sheet, const ShellContext& context);
    // The window title of the sheet's dialog.
    static QString title(const ActiveSheet& sheet);
};

} // namespace tobaru
