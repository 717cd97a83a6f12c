/*
 * Sets up a wrapped red callout label that stays hidden until setProblem gives it non-empty text.
 */
#include "ProblemLabel.h"

#include "Color.h"
#include "Typography.h"

namespace tobaru
{

ProblemLabel::ProblemLabel(QWidget* parent)
    : QLabel(parent)
{
    // Plain text, so characters quoted from the field in a problem never render as markup.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setFont(Typography::callout());
    Color::setTextColor(*this, QPalette::WindowText, Color::red());
    setVisible(false);
}

void ProblemLabel::setProblem(const QString& problem)
{
    setText(problem);
    setVisible(!problem.isEmpty());
}

} // namespace tobaru
