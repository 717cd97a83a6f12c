/*
 * A hidden, fixed-size, indeterminate busy bar; a 0–0 range makes QProgressBar animate.
 */
#include "WorkingIndicator.h"

namespace tobaru
{

WorkingIndicator::WorkingIndicator(QWidget* parent)
    : QProgressBar(parent)
{
    setRange(0, 0);
    setTextVisible(false);
    setFixedSize(36, 8);
    hide();
}

} // namespace tobaru
