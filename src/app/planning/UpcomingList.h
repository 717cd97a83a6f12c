#pragma once

#include "kit/PressRules.h"
#include "money/Instant.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <optional>

namespace tobaru
{

// The upcoming due dates grouped by day: a heading per day (red when overdue), then one row
// per due date with its symbol, payee, subtitle and amount, and either Enter and Skip or
// "Scheduled". Drawn as one widget, so a long horizon over hundreds of reminders costs only
// the rows on screen.
class UpcomingList : public QWidget, public PressTarget
{
    Q_OBJECT
public:
    struct Entry {
        enum class Kind { day, occurrence };
        Kind kind = Kind::occurrence;
        // Day: the heading. Occurrence: the payee.
        QString text;
        bool overdue = false;
        QString symbolName;
        QColor symbolColor;
        QString subtitle;
        QString amountText;
        QUuid reminderID;
        // The due date this row stands for.
        Instant due;
        // The position of the occurrence in the screen's list.
        qsizetype occurrence = -1;
        bool dueForAction = false;
        // Why Enter is unavailable; none when it can be used.
        std::optional<QString> enterRefusal;

        friend bool operator==(const Entry&, const Entry&) = default;
    };

    enum class Action { enter, skip };

    explicit UpcomingList(QWidget* parent = nullptr);

    void setEntries(const QList<Entry>& entries);
    const QList<Entry>& entries() const { return m_entries; }

    // The entry under a point, or -1.
    qsizetype entryAt(QPoint point) const;
    // Where an entry's button is drawn; empty when the entry has none.
    QRect buttonRect(qsizetype entry, Action action) const;
    bool isButtonEnabled(qsizetype entry, Action action) const;

    // The button the keyboard is on: arrows move it among the rows' enabled buttons, Space
    // and Return press it. It belongs to one due date of one reminder, not to a row: when the
    // list changes it follows that due date. Once the due date is gone (entered or skipped) it
    // goes to the button now in its place while the list holds the keyboard (another reminder's
    // rather than that reminder's next due date), else it is cleared until the keyboard comes
    // back, on the first button.
    std::optional<std::pair<qsizetype, Action>> keyboardButton() const;

    // The due date and action of the button at `at`, or of the keyboard's.
    QString pressKey(std::optional<QPoint> at) const override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The keyboard's button is the list's cursor: what a scrolling page shows of the list when
    // Tab brings the focus to it.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    void actionTriggered(qsizetype occurrence, tobaru::UpcomingList::Action action);
    void editRequested(const QUuid& reminderID);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Hit {
        qsizetype entry = -1;
        std::optional<Action> action;
        friend bool operator==(const Hit&, const Hit&) = default;
    };
    // One button of one due date, so a redraw that moves rows cannot hand it to another.
    struct ButtonPlace {
        QUuid reminderID;
        Instant due;
        Action action = Action::enter;
        friend bool operator==(const ButtonPlace&, const ButtonPlace&) = default;
    };

    void layoutEntries();
    int entryHeight(const Entry& entry) const;
    Hit hitAt(QPoint point) const;
    QSize buttonSize() const;
    // The enabled buttons in reading order.
    QList<Hit> keyboardStops() const;
    void moveKeyboard(int rows, int columns);
    // The keyboard's place among keyboardStops(), or -1 when it has none.
    qsizetype keyboardStop(const QList<Hit>& stops) const;
    ButtonPlace placeOf(const Hit& stop) const;
    // What a press on the button at `stop` acts on, as the press rules name it.
    QString keyOf(const Hit& stop) const;
    // The name of what each enabled button acts on, in reading order.
    QList<std::pair<Hit, QString>> buttonKeys() const;
    void placeKeyboard(const Hit& stop);
    // Places the keyboard on the stop at `at` among keyboardStops() (the last when there are
    // fewer), or the nearest one of a reminder other than `passOver`.
    void placeNear(qsizetype at, const QUuid& passOver);

    QList<Entry> m_entries;
    // Each entry's top, and one more for the total height.
    QList<int> m_tops;
    Hit m_hovered;
    Hit m_pressed;
    // The keyboard's place.
    std::optional<ButtonPlace> m_keyboard;
};

} // namespace tobaru
