#include "Activate.h"
#include "Settle.h"
#include "ShellFixture.h"

#include "frame/AppState.h"
#include "frame/Screen.h"
#include "kit/Appearance.h"
#include "ops/SampleLibrary.h"
#include "shell/ContentView.h"
#include "shell/DetailView.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QImage>
#include <QMap>

#include <algorithm>

using namespace tobaru;

namespace
{

using events::settle;
using Scheme = Appearance::Scheme;

const char* nameOf(Scheme scheme)
{
    return scheme == Scheme::dark ? "dark" : "light";
}

// Where two paintings of the same window differ, told by the widgets under the differing
// pixels (the innermost one, by class and name), with how many pixels each.
QString differences(const QImage& drawn, const QImage& expected, const QWidget& window)
{
    if (drawn.size() != expected.size()) {
        return QStringLiteral("sizes differ");
    }
    QMap<QString, int> byWidget;
    const qreal ratio = drawn.devicePixelRatio();
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            if (drawn.pixel(x, y) != expected.pixel(x, y)) {
                const QPoint at(static_cast<int>(x / ratio), static_cast<int>(y / ratio));
                const QWidget* under = window.childAt(at);
                const QWidget* named = under;
                while (named && named->objectName().isEmpty() && named != &window) {
                    named = named->parentWidget();
                }
                QString key = under ? QString::fromLatin1(under->metaObject()->className()) : QStringLiteral("window");
                if (named && named != under) {
                    key += QStringLiteral(" in ") + named->objectName();
                } else if (under) {
                    key += QStringLiteral(" ") + under->objectName();
                }
                ++byWidget[key];
            }
        }
    }
    QStringList lines;
    for (auto it = byWidget.cbegin(); it != byWidget.cend(); ++it) {
        lines.append(QStringLiteral("%1 px: %2").arg(it.value()).arg(it.key()));
    }
    return lines.join(QLatin1Char('\n'));
}

class SchemeSwitchTest : public ShellFixture
{
protected:
    void TearDown() override
    {
        ShellFixture::TearDown();
        QApplication::setPalette(m_palette);
    }

    MainWindow* start(Scheme scheme)
    {
        freshHome();
        QApplication::setPalette(Appearance::palette(scheme));
        // The same library each time, ids and all.
        writeOpenLibrary(m_library);
        TobaruApp& app = startApp();
        EXPECT_TRUE(started);
        app.showMainWindow();
        m_state = app.appState();
        if (m_items.isEmpty()) {
            using Kind = SidebarItem::Kind;
            m_items = {SidebarItem::overview(Kind::dashboard), SidebarItem::overview(Kind::budget),
                SidebarItem::overview(Kind::bills), SidebarItem::overview(Kind::goals),
                SidebarItem::overview(Kind::reports), SidebarItem::overview(Kind::categories),
                SidebarItem::overview(Kind::investing)};
            // A register and an investment account's screen.
            const Library& library = m_library;
            for (const AccountType type : {AccountType::chequing, AccountType::brokerage}) {
                const auto account = std::find_if(library.accounts.begin(), library.accounts.end(),
                    [type](const Account& a) { return a.type == type && !a.isClosed; });
                EXPECT_NE(account, library.accounts.end());
                if (account != library.accounts.end()) {
                    m_items.append(SidebarItem::account(account->id));
                }
            }
        }
        MainWindow* window = app.mainWindow();
        window->resize(1280, 900);
        settle();
        return window;
    }

    Screen* show(MainWindow* window, const SidebarItem& item)
    {
        m_state->setSelection(item);
        settle();
        // Active at each shot alike: the control holding the keyboard shows its mark only there.
        activate(*window);
        settle();
        return window->contentView()->detailView()->currentScreen();
    }

    static QImage painted(MainWindow* window)
    {
        settle();
        return window->grab().toImage();
    }

    QList<SidebarItem> m_items;

private:
    QPalette m_palette = QApplication::palette();
    Library m_library = SampleLibrary::make(now, QStringLiteral("CAD"), Calendar::utc());
    AppState* m_state = nullptr;
};

// Every screen, built in one scheme and shown when the other is switched on while the program
// runs, paints exactly as after a fresh start in the new scheme: no axis, legend, caption or
// symbol keeps the old scheme's colours.
TEST_F(SchemeSwitchTest, EveryScreenSwitchedWhileShownPaintsAsAFreshStart)
{
    for (const auto& [from, to] : {std::pair(Scheme::light, Scheme::dark), std::pair(Scheme::dark, Scheme::light)}) {
        SCOPED_TRACE(std::string(nameOf(from)) + " to " + nameOf(to));
        QList<QImage> fresh;
        {
            MainWindow* window = start(to);
            ASSERT_NE(window, nullptr);
            for (const SidebarItem& item : m_items) {
                show(window, item);
                fresh.append(painted(window));
            }
        }
        MainWindow* window = start(from);
        ASSERT_NE(window, nullptr);
        // Every screen is made in the first scheme, then each is switched while it is shown.
        for (const SidebarItem& item : m_items) {
            show(window, item);
        }
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            QApplication::setPalette(Appearance::palette(from));
            Screen* screen = show(window, m_items[i]);
            ASSERT_NE(screen, nullptr);
            SCOPED_TRACE(screen->objectName().toStdString());
            QApplication::setPalette(Appearance::palette(to));
            const QImage switched = painted(window);
            EXPECT_TRUE(switched == fresh[i]) << differences(switched, fresh[i], *window).toStdString();
        }
    }
}

} // namespace
