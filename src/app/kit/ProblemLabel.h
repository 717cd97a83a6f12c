#pragma once

#include <QLabel>
#include <QLineEdit>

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

    // The note under a field that answers problem(): it follows the field's unreadable state and
    // its text, as the reason changes with the text while it stays unreadable ("12x", then 40
    // digits).
    template <typename Field>
    static ProblemLabel* following(
        Field* field, void (Field::*unreadableChanged)(bool), const QLineEdit* text, QWidget* parent)
    {
        auto* label = new ProblemLabel(parent);
        const auto show = [field, label] { label->setProblem(field->problem()); };
        QObject::connect(field, unreadableChanged, label, show);
        QObject::connect(text, &QLineEdit::textChanged, label, show);
        show();
        return label;
    }
};

} // namespace tobaru
