#pragma once

#include "frame/ShellContext.h"
#include "frame/SidebarItem.h"

#include <QHash>
#include <QUuid>
#include <QWidget>

#include <memory>

class QStackedLayout;

namespace tobaru
{

struct Account;
class Screen;

// The detail column: the screen for the sidebar's selection (the dashboard when there is
// none). An overview screen is made on first use and kept, refreshing when shown again; an
// account's screen is made afresh for each account, so its view state starts over, and kept
// while the same account stays selected. An investment account's view also starts over after
// another screen was shown.
class DetailView : public QWidget
{
    Q_OBJECT
public:
    explicit DetailView(ShellContext context, QWidget* parent = nullptr);
    ~DetailView() override;

    Screen* currentScreen() const { return m_current; }

    // The route of each destination: one line per screen.
    static std::unique_ptr<Screen> makeOverviewScreen(SidebarItem::Kind kind, const ShellContext& context);
    static std::unique_ptr<Screen> makeAccountScreen(const Account& account, const ShellContext& context);
    static std::unique_ptr<Screen> makeMissingAccountScreen();

signals:
    void currentScreenChanged(Screen* screen);

private:
    void route();
    void showSelection();
    Screen* show(std::unique_ptr<Screen> made, Screen* existing);
    void dropAccountScreen();
    void setCurrent(Screen* screen);

    ShellContext m_context;
    QStackedLayout* m_stack;
    QHash<int, Screen*> m_overviews;
    Screen* m_accountScreen = nullptr;
    QUuid m_accountScreenID;
    bool m_accountScreenIsInvestment = false;
    Screen* m_missingAccount = nullptr;
    Screen* m_current = nullptr;
};

} // namespace tobaru
