#pragma once

#include <QLabel>

namespace tobaru
{

// The red note under a field that says why the text typed there is not taken; hidden while
// the text reads.
class ProblemLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ProblemLabel(QWidget* parent = nullptr);

    // Empty hides the note.
    void setProblem(const QString& problem);
};

} // namespace tobaru
