#pragma once

#include <QObject>
#include <QPointer>

class QAbstractButton;
class QWidget;

namespace tobaru
{

// Gives a part of a window that is no dialog (a gate screen, a pop-up panel) a default button of
// its own, as a dialog has. Return (and Enter) anywhere in it presses that button, when it can be
// pressed; Escape presses its cancel button. The keys reach the part when the focused control
// leaves them: a text field after its own handling, a check box, a picker, one of a choice. A
// push button holding the keyboard takes Return itself, and is drawn as the default meanwhile
// (see FocusRules).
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
