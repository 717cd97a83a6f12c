#include "shell/MainWindow.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tobaru"));
    QApplication::setOrganizationDomain(QStringLiteral("tobaru.org"));
    QApplication::setDesktopFileName(QStringLiteral("org.tobaru.Tobaru"));
    tobaru::MainWindow window;
    window.show();
    return QApplication::exec();
}
