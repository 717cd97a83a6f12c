#include "shell/TobaruApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tobaru"));
    QApplication::setOrganizationDomain(QStringLiteral("tobaru.org"));
    QApplication::setDesktopFileName(QStringLiteral("org.tobaru.Tobaru"));
    // Closing the last window (the main window or Settings) quits.
    QApplication::setQuitOnLastWindowClosed(true);

    tobaru::TobaruApp tobaru(tobaru::TobaruApp::systemEnvironment());
    if (!tobaru.start()) {
        return 1;
    }
    tobaru.showMainWindow();
    return QApplication::exec();
}
