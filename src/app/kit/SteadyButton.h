#pragma once

#include <QPushButton>
#include <QStringList>

namespace tobaru
{

// A push button as wide as the widest of the titles it takes, whichever it shows: a title that
// changes under the user's hand ("Finish" becoming "Finish with Adjustment") moves none of the
// buttons beside it, so a click aimed at one cannot land on another.
class SteadyButton : public QPushButton
{
    Q_OBJECT
public:
    explicit SteadyButton(const QString& text = QString(), QWidget* parent = nullptr);

    // Every title the button may show; its own text counts as well.
    void setTitles(const QStringList& titles);
    QStringList titles() const { return m_titles; }

    QSize sizeHint() const override;

private:
    QStringList m_titles;
};

} // namespace tobaru
