#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QInputEvent;
class QKeyEvent;
class QMouseEvent;
class QWidget;

namespace tobaru
{

// A control that draws its own rows (or buttons) tells what a press on it acts on, so the rules
// of PressRules hold for it as for a real button.
class PressTarget
{
public:
    virtual ~PressTarget() = default;
    // What a press acts on, as a key naming it (a due date of a reminder and the action, say): at
    // `at` for the mouse, where the keyboard is for the keys. Empty where a press acts on nothing.
    virtual QString pressKey(std::optional<QPoint> at) const = 0;
};

// What holds for every press of the keys and the mouse in every window, applied to the person's
// input as it comes, so no control has to guard itself:
// - A key held down acts once. The repeats of Return, Enter, Space, Delete, Backspace and Escape
//   reach no control and no shortcut; in a text field (or a picker's search going on) they type
//   as usual (Return only in a text area, Escape never). Any key's repeats go only to the window
//   and the control where the key went down: a window that opened or came to the front while it
//   was held gets nothing from it until it is let go and pressed again.
// - A press acts on what the person aimed at. A press (Return, Enter or Space, or a click, a
//   double-click's second press included; a shortcut, a menu's item clicked, or Delete on a row,
//   counts as one too, for what comes after it) within the desktop's double-click interval of the last
//   press that acted, on something else than that press acted on, does nothing only when what it
//   lands on came under the person's aim without the person moving it:
//   - a click where the pointer stayed (within the desktop's double-click distance) since the
//     last press, while what lies under it changed (a list drawn again, a window opened over it);
//   - a key where the keyboard's place was moved since the last press by the program (a list
//     drawn again, a row gone, a window opened), not by the person's keys or clicks;
//   - either, on a row drawn again as that press acted that now stands where another stood
//     (noteSlid), wherever the aim came from.
//   Presses are timed when the person made them, by the desktop's stamps on the events, not when
//   they reach a window kept busy by the one before.
// A press acts on nothing where it only types, chooses a place in a field or lands on a label or
// an empty part of a page; those come and go freely.
class PressRules : public QObject
{
    Q_OBJECT
public:
    // When the person made an input event, in milliseconds on a clock that never goes back.
    using Clock = std::function<qint64(const QInputEvent&)>;

    // Watches the application; the rules hold while this lives.
    explicit PressRules(QObject* parent = nullptr);
    ~PressRules() override;

    // The clock presses are timed by: the desktop's stamp on each event unless one is set (tests
    // set their own).
    static void setClock(Clock clock);
    static const Clock& clock();
    // The desktop's own: the stamp the event carries.
    static qint64 stampOf(const QInputEvent& event);

    // `object` (a button, or a control drawing its own with `key` naming what a press on it acts
    // on) was drawn again, as the last press acted, where another stood: for the double-click
    // interval after that press no press acts on it, however the person aimed. Only the marks still
    // within the interval of the person's last input are kept, one for each thing marked, however
    // often a list is drawn again with no press between.
    static void noteSlid(QObject* object, const QString& key = {});
    // How many such marks are kept now.
    static qsizetype slidMarks();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What one press acts on.
    struct Target {
        QPointer<QObject> object;
        QString key;
        QPersistentModelIndex row;

        bool isValid() const { return !object.isNull(); }
        // The same thing, still there.
        bool isSame(const Target& other) const;
    };

    // Where the keyboard is: the control holding it and, in a list, its row or own place.
    struct Place {
        QPointer<QWidget> widget;
        QString key;
        QPersistentModelIndex row;
        friend bool operator==(const Place&, const Place&) = default;
        // Whether the keyboard rests on what `target` names.
        bool isOn(const Target& target) const;
    };

    // The last press that acted, and where the person's aim was then.
    struct Press {
        Target target;
        qint64 at = 0;
        // Where the pointer was, on the screen, when known, and what a click there acted on.
        std::optional<QPoint> pointer;
        Target underPointer;
        bool byMouse = false;
    };

    struct Stroke {
        quint32 scanCode = 0;
        quint64 timestamp = 0;
        friend bool operator==(const Stroke&, const Stroke&) = default;
    };

    struct Slid {
        QPointer<QObject> object;
        qint64 at = 0;
    };
    using SlidKey = std::pair<const QObject*, QString>;

    // Whether `key` is a held key's repeat, marked or not.
    bool isRepeat(const QKeyEvent& key) const;
    // Whether a held key's repeat goes nowhere: not where the key went down, or it would act.
    bool dropsRepeat(const QKeyEvent& key) const;
    bool filterKey(QKeyEvent& key, qint64 at);
    bool filterMouse(QObject* window, QMouseEvent& mouse, qint64 at);
    // Whether a press on `target` at `at` may act now, by the keys (no pointer) or the mouse.
    bool admit(const Target& target, qint64 at, std::optional<QPoint> pointer);
    bool hasSlid(const Target& target, qint64 at) const;
    void noteInput(const QInputEvent& event, qint64 at);
    // Notes the person's input event as it comes; when they made it.
    qint64 noted(const QInputEvent& event);
    // The press that acts at `at` on `target`, by the mouse at `pointer` or else by the keys: the one
    // the next presses are judged by. A shortcut, a menu's item and Delete on a row act without
    // asking.
    void notePress(const Target& target, qint64 at, std::optional<QPoint> pointer = std::nullopt);

    static Target keyTarget(QWidget* focus, int key);
    static Target mouseTarget(QWidget* leaf, QPoint inLeaf);
    // What a click at `global` on the screen would act on.
    static Target targetAt(QPoint global);
    static Place keyboardPlace();

    std::optional<Press> m_last;
    // The mouse press that took the place of the last one, until its button comes up.
    bool m_pressing = false;
    // A press left alone: its button's release is left alone too.
    bool m_swallowRelease = false;
    // The keyboard's key last let go, by its scan code, and when, by the desktop's clock.
    std::optional<Stroke> m_released;
    // Where each key held down went down (by its scan code, else its code): the control then
    // holding the keyboard and its window.
    struct Down {
        QPointer<QWidget> control;
        QPointer<QWidget> window;
    };
    static quint64 heldKey(const QKeyEvent& key);
    QHash<quint64, Down> m_held;
    // Where the person last put the keyboard, and whether a key or click of theirs that may move it
    // has come since, to be read once it has been handled.
    Place m_place;
    bool m_placeMoving = false;
    // The pointer's last known place on the screen.
    std::optional<QPoint> m_pointer;
    // When the person's last input came, by the desktop's clock.
    qint64 m_latest = 0;
    // When the key the shortcuts are being tried with came, until it acted as one or came on.
    std::optional<qint64> m_shortcutKey;
    QHash<SlidKey, Slid> m_slid;
    // The press the marks were last made for.
    qint64 m_slidFor = 0;
};

} // namespace tobaru
