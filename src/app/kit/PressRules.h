#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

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
//   reach no control and no shortcut, in the window where the key went down or in one that opened
//   or came to the front while it was held; in a text field they type as usual (Return only in a
//   text area, Escape never).
// - A press acts only on what the person saw when they pressed. A press (Return, Enter or Space,
//   or a click, a double-click's second press included) that comes within the desktop's
//   double-click interval of the last press that acted does nothing unless it acts on what that
//   press acted on: the same button, the same row, the same due date of a control drawing its own.
//   Whatever slid under the keyboard or the pointer meanwhile (a list drawn again, the keyboard
//   moved on, a window opened) is left alone. After the interval every press acts as usual.
// A press acts on nothing where it only types, chooses a place in a field or lands on a label or
// an empty part of a page; those come and go freely.
class PressRules : public QObject
{
    Q_OBJECT
public:
    // Milliseconds on a clock that never goes back.
    using Clock = std::function<qint64()>;

    // Watches the application; the rules hold while this lives.
    explicit PressRules(QObject* parent = nullptr);

    // The clock presses are timed by: a steady clock unless one is set (tests set their own).
    static void setClock(Clock clock);
    static const Clock& clock();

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

    struct Stroke {
        quint32 scanCode = 0;
        quint64 timestamp = 0;
        friend bool operator==(const Stroke&, const Stroke&) = default;
    };

    // Whether `key` is a held key's repeat, marked or not.
    bool isRepeat(const QKeyEvent& key) const;
    bool filterKey(QKeyEvent& key);
    bool filterMouse(QObject* window, QMouseEvent& mouse);
    // Whether a press on `target` may act now; if so, it is the last press from now on.
    bool admit(const Target& target);

    static Target keyTarget(QWidget* focus, int key);
    static Target mouseTarget(QWidget* leaf, QPoint inLeaf);

    std::optional<Target> m_last;
    qint64 m_lastAt = 0;
    // The mouse press that took the place of the last one, until its button comes up.
    bool m_pressing = false;
    // A press left alone: its button's release is left alone too.
    bool m_swallowRelease = false;
    // The keyboard's key last let go, by its scan code, and when, by the desktop's clock.
    std::optional<Stroke> m_released;
};

} // namespace tobaru
