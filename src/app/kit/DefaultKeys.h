#pragma once

#include <QObject>
#include <QPointer>

class QAbstractButton;
class QWidget;

namespace tobaru
{

// Return (and Enter) anywhere in a screen presses its default button, when that button can be
// pressed; Escape presses its cancel button. The keys reach the screen when the focused control
// leaves them: a text field after its own handling, a check box, a picker, another button.
class DefaultKeys : public QObject
{
    Q_OBJECT
public:
    // Owned by `scope`. Either button may be null.
    DefaultKeys(QWidget* scope, QAbstractButton* defaultButton, QAbstractButton* cancelButton);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QAbstractButton> m_default;
    QPointer<QAbstractButton> m_cancel;
};

} // namespace tobaru
