#pragma once

#include "model/ClearedState.h"

#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace tobaru
{

// The cleared column: the row's badge drawn in its state's colour, or in the highlighted
// text colour on a selected row, where a blue or green check would vanish into the highlight.
class RegisterBadgeDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The colour the badge of `state` is drawn in, for a row in `option`'s state.
    static QColor color(ClearedState state, const QStyleOptionViewItem& option);

private:
    mutable QHash<QPair<int, QRgb>, QPixmap> m_pixmaps;
};

} // namespace tobaru
