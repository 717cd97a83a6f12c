#pragma once

#include <QProgressBar>

namespace tobaru
{

// The small indeterminate indicator that stands in a button row while an operation runs.
class WorkingIndicator : public QProgressBar
{
    Q_OBJECT
public:
    explicit WorkingIndicator(QWidget* parent = nullptr);
};

} // namespace tobaru
