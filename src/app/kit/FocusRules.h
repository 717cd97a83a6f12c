#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

class QAbstractButton;
class QPushButton;
class QWidget;

namespace tobaru
{

// What holds for the keyboard focus in every window, applied to each widget as it comes, so no
// screen or sheet has to remember it:
// - A scroll area that only holds other things (a screen's page, a sheet's rows, a chart) is no
//   Tab stop: Tab goes to the controls inside, never to a frame where keys do nothing. Lists,
//   tables and text areas are controls and keep their stop, unless their rows can't be chosen
//   and have no keys (a table that only shows figures).
// - Tab leaves a list or table rather than walking its cells: the arrows move within it, and the
//   controls after it stay in reach.
// - A button the style draws the same with the keyboard focus as without (a flat link-like
//   button, a toolbar item, a symbol) shows a ring while it has it.
// - A widget the keyboard reaches is scrolled into view in every scrolling page around it.
// - A field the wheel steps (a date, a spin box, a picker) changes with the wheel only while it
//   holds the keyboard focus the person put there, with a click or Tab: not focus the program
//   gave it (as a window opens or is shown again, or after a button), until the person clicks it.
//   The wheel does not give it the focus.
//   Over any other field the wheel scrolls the page under it, as over a label.
// - A window shown again (closed, then asked for) opens anew: the keyboard goes where the window
//   put it as it first showed, not back where it was.
// - Every window shows where its keyboard is from the start, not only once Tab has been pressed:
//   Return and Space act on the control holding it, wherever the focus came from.
// - Return and Enter press the button holding the keyboard, as Space does, in every window,
//   sheets and alerts included: a push button, a link, a toolbar item, a row. Held by a field, a
//   picker, a list or a check box, they stay the window's: a sheet's primary action, its default
//   button. Held by an option or one of a choice, they run the window's primary action where it
//   has one, and elsewhere choose, as Space does.
// - What Return presses shows: in a sheet, an alert, a pop-up panel or a gate screen (each place
//   with a default button of its own) the push button holding the keyboard is drawn as the
//   default; once the keyboard is back in a field, the place's own default button is again.
// - A control the program disables while it holds the keyboard (while it asks a question or
//   waits for an answer) takes the keyboard back once it is enabled again, unless the keyboard
//   has moved on from where it went meanwhile.
class FocusRules : public QObject
{
    Q_OBJECT
public:
    // Watches the application; the rules hold while this lives.
    explicit FocusRules(QObject* parent = nullptr);

    // Scrolls every scrolling page that holds `widget` so that `rect` (in the widget's own
    // coordinates; its whole rectangle when empty) shows, as far as the page can show it.
    // A rectangle larger than the page shows from its top (and its leading edge).
    static void scrollIntoView(QWidget* widget, QRect rect = {});
    // Whether `rect` of `widget` (its whole rectangle when empty) shows in every scrolling page
    // around it: wholly, or in part when it is larger than the page.
    static bool isInView(QWidget* widget, QRect rect = {});
    // Gives `widget` the keyboard of its window, now or when the window is next active. A widget
    // just added to a page that shows is shown by its layout a turn later; it is shown at once,
    // or a window activated meanwhile would pass over it to its first control.
    static void giveFocus(QWidget* widget, Qt::FocusReason reason = Qt::OtherFocusReason);
    // Whether a widget given the focus for `reason` is scrolled into view: not after a click,
    // which lands on what shows already, nor when a pop-up or the window gives the focus back.
    static bool scrollsOnFocus(Qt::FocusReason reason);
    // Whether Return and Enter press `button` holding the keyboard, as Space does: any button that
    // acts (a push button, a link, a toolbar item, a row), in a sheet or alert as anywhere else. A
    // check box is a field: there they stay the window's, a sheet's default button. So is an option
    // or one of a choice in a window with a primary action (a default button that shows); in any
    // other window Return chooses it.
    static bool takesReturn(const QAbstractButton& button);
    // The push buttons of the place holding `widget` (or that `widget` is): a sheet or alert (a
    // dialog window), or a part of a window with a default button of its own, given its keys by
    // DefaultKeys (a pop-up panel, a gate screen). Not those of windows over it; none outside such
    // a place. The one drawn as the default is what Return presses from a field.
    static QList<QPushButton*> placeButtons(QWidget& widget);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The person's key being handled now, which any focus it gives comes from.
    enum class Input { none, tab, key };

    void followFocus(QWidget* widget, QEvent* event);
    void noteInput(const QEvent& event);
    void noteClick(QWidget* widget);
    void openAnew(QWidget* window);
    bool isPersonsChoice(Qt::FocusReason reason) const;

    QObject* m_painting = nullptr;
    Input m_input = Input::none;
    // A control losing the focus as it is disabled, until its EnabledChange comes.
    QPointer<QWidget> m_disabling;
};

} // namespace tobaru
