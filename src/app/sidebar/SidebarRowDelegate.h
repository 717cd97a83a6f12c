#pragma once

#include <QStyledItemDelegate>

namespace tobaru
{

// Draws the sidebar's three kinds of line: an overview row (symbol, title, count badge), a
// group heading (title and total, not selectable), and an account row (symbol, name with the
// credit-use line below it, balance at the trailing edge, all faded for a closed account).
// The name gives way first; the balance never runs into it.
class SidebarRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum class RowKind { overview, heading, account };

    // What each line carries besides its title (Qt::DisplayRole) and symbol (DecorationRole).
    enum Role {
        rowKindRole = Qt::UserRole + 100,
        // The overview row's badge count (0: none).
        badgeRole,
        // The group total or the account's balance, as shown.
        trailingTextRole,
        // The balance in the compact form, shown where the full one does not fit.
        trailingCompactTextRole,
        // The balance is drawn in red.
        trailingRedRole,
        // The account's credit-use line; empty: none.
        detailTextRole,
        // A closed account: drawn in the secondary style.
        dimmedRole,
    };

    static constexpr int horizontalMargin = 10;
    static constexpr int iconSize = 16;

    using QStyledItemDelegate::QStyledItemDelegate;

    // The balance an account row shows when its name and balance share `width`: in full, else
    // in the compact form, else cut, always leaving the name room for a few letters.
    static QString fittedBalance(const QModelIndex& index, const QFont& titleFont, int width);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintHeading(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintBadge(QPainter* painter, QRect& area, int count, const QStyleOptionViewItem& option) const;
};

} // namespace tobaru
