#pragma once

#include <QStyledItemDelegate>

namespace tobaru
{

// The payee cell: the payee on one line and, when there is one, the memo after it in the
// fainter style, each elided to the room it has.
class RegisterPayeeDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace tobaru
