#include "ColorSchemePreference.h"
#include "kit/Appearance.h"
#include "shell/FirstPaint.h"
#include "shell/MainWindow.h"
#include "shell/StartupTrace.h"
#include "shell/TobaruApp.h"
#include "store/CryptoRuntime.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    tobaru::CryptoRuntime::start();
    tobaru::StartupTrace::mark("main entered");
    QApplication app(argc, argv);
    tobaru::StartupTrace::mark("application created");
    QApplication::setApplicationName(QStringLiteral("Tobaru"));
    QApplication::setOrganizationDomain(QStringLiteral("tobaru.org"));
    QApplication::setDesktopFileName(QStringLiteral("org.tobaru.Tobaru"));
    // Closing the last window (the main window or Settings) quits.
    QApplication::setQuitOnLastWindowClosed(true);

    // One style everywhere, light or dark as the desktop prefers, following it while running.
    tobaru::ColorSchemePreference scheme;
    const auto applyScheme = [&app, &scheme] {
        tobaru::Appearance::apply(app,
            scheme.scheme() == tobaru::ColorSchemePreference::Scheme::dark ? tobaru::Appearance::Scheme::dark
                                                                           : tobaru::Appearance::Scheme::light);
    };
    applyScheme();
    tobaru::StartupTrace::mark("appearance applied");
    QObject::connect(&scheme, &tobaru::ColorSchemePreference::schemeChanged, &app, applyScheme);

    // The windows' icon: the installed one when there is one (it follows the icon theme), else the
    // bundled one. It waits for the main window's first frame: finding it asks the icon theme, and
    // the window system is handed it drawn at several sizes.
    const auto setWindowIcon = [] {
        QApplication::setWindowIcon(QIcon::fromTheme(
            QStringLiteral("org.tobaru.Tobaru"), QIcon(QStringLiteral(":/icons/org.tobaru.Tobaru.svg"))));
    };
    tobaru::TobaruApp::Environment environment = tobaru::TobaruApp::systemEnvironment();
    environment.refuse = [setWindowIcon, refuse = environment.refuse](const QString& title, const QString& message) {
        setWindowIcon();
        refuse(title, message);
    };
    tobaru::TobaruApp tobaru(std::move(environment));
    if (!tobaru.start()) {
        return 1;
    }
    tobaru::FirstPaint::after(tobaru.mainWindow(), 2000, setWindowIcon);
    tobaru.showMainWindow();
    tobaru::StartupTrace::mark("window shown");
    return QApplication::exec();
}
