#pragma once

#include "money/EnumText.h"

#include <QString>
#include <QUuid>

#include <array>

namespace tobaru
{

// A destination of the detail area: one of the seven overview screens, or an account.
struct SidebarItem {
    enum class Kind { dashboard, bills, budget, reports, investing, goals, categories, account };

    Kind kind = Kind::dashboard;
    // Only for `account`; null for the overview screens.
    QUuid accountID;

    static SidebarItem overview(Kind kind) { return SidebarItem {kind, QUuid()}; }
    static SidebarItem account(const QUuid& id) { return SidebarItem {Kind::account, id}; }

    // The seven overview screens in their fixed order: the sidebar's first section and the
    // "Go" menu (Ctrl+1 to Ctrl+7).
    static const std::array<SidebarItem, 7>& overviewItems();

    bool isAccount() const { return kind == Kind::account; }
    QString title() const;
    QString symbolName() const;

    friend bool operator==(const SidebarItem&, const SidebarItem&) = default;
};

size_t qHash(const SidebarItem& item, size_t seed = 0);

template <> struct EnumInfo<SidebarItem::Kind> {
    static constexpr std::array<std::string_view, 8> rawValues
        = {"dashboard", "bills", "budget", "reports", "investing", "goals", "categories", "account"};
    static constexpr std::array<std::string_view, 8> titles
        = {"Dashboard", "Bills & Income", "Budget", "Reports", "Investing", "Savings Goals", "Categories", "Account"};
};

} // namespace tobaru
