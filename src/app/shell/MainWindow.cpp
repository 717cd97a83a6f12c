#include "MainWindow.h"

namespace tobaru {

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Tobaru"));
    setMinimumSize(980, 620);
    resize(1280, 820);
}

} // namespace tobaru
