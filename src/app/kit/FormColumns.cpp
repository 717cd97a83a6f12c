/*
 * Builds the framed sections of a sheet and lines up their label columns. section makes each panel
 * with its form and body gives the column the panels stack in. alignLabels is called once the rows
 * are filled, since it only widens labels already present in the forms.
 */
#include "FormColumns.h"

#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace tobaru
{

void FormColumns::alignLabels(const QList<QFormLayout*>& forms, const QStringList& alsoFits)
{
    QList<QWidget*> labels;
    int width = 0;
    for (QFormLayout* form : forms) {
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* item = form->itemAt(row, QFormLayout::LabelRole);
            if (!item || !item->widget()) {
                continue;
            }
            QWidget* label = item->widget();
            labels.append(label);
            width = std::max(width, label->sizeHint().width());
            for (const QString& text : alsoFits) {
                const auto* asLabel = qobject_cast<QLabel*>(label);
                // For a QLabel, the margin is what its size hint adds beyond the advance of its
                // current text, so each later text is measured with the same padding. For example,
                // a hint of 90 for a text of 80 and an alsoFits text of 100 give 110. Other
                // widgets get no margin.
                const int margin = asLabel
                    ? asLabel->sizeHint().width() - label->fontMetrics().horizontalAdvance(asLabel->text())
                    : 0;
                width = std::max(width, label->fontMetrics().horizontalAdvance(text) + margin);
            }
        }
    }
    // Minimum widths are set only after every form has been measured, so each label gets the
    // widest over all forms, not the widest seen so far.
    for (QWidget* label : labels) {
        label->setMinimumWidth(width);
    }
}

QFrame* FormColumns::section(QFormLayout*& rows)
{
    auto* frame = new QFrame;
    frame->setFrameShape(QFrame::StyledPanel);
    rows = new QFormLayout(frame);
    rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    rows->setLabelAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    return frame;
}

QVBoxLayout* FormColumns::body(QWidget* content)
{
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(sideMargin, 8, sideMargin, 12);
    column->setSpacing(12);
    return column;
}

} // namespace tobaru
