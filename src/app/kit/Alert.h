#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

#include <QAbstractButton>
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tobaru
{

// Every alert and confirmation of the program: an icon, the alert's title in bold, its message
// under it at a readable width, an optional control below (a password field), and the buttons
// the alert offers. A word wider than the text column is cut with "…", the text whole in the
// tooltip. Titles and messages are shown as plain text, whatever they hold. The title
// bar names the program; an alert titled with the program's name alone ("Tobaru") shows no
// heading, so the name is not said twice.
//
// Open it with open() (window-modal over its parent's window, answer through finished()) or
// exec(). Escape, and the person closing the window, choose the button of the cancel role. Only
// the person answers: closed by the program (as the program quits) it ends with no button
// chosen. The focus starts on the accessory, else on a button that loses nothing, and shows its
// ring from the start.
class Alert : public QDialog
{
    Q_OBJECT
public:
    enum class Icon { none, information, warning, critical };
    enum class Role {
        // Goes ahead (also the default when no other button is made default).
        accept,
        // Leaves things as they are; Escape and closing the window choose it.
        cancel,
        // Goes ahead with something that loses data or protection.
        destructive,
    };

    // The width of the text column: a sentence or two reads in two or three lines.
    static constexpr int textWidth = 340;

    Alert(Icon icon, const QString& title, const QString& message, QWidget* parent = nullptr);
    ~Alert() override;

    // The buttons, in the desktop's order for their roles.
    QPushButton* addButton(const QString& text, Role role);
    // The button Return chooses from the accessory; a button holding the keyboard takes Return
    // itself.
    void setDefaultButton(QPushButton* button);
    // A control shown under the message; the alert takes it and gives it the focus.
    void setAccessory(QWidget* accessory);

    Icon icon() const { return m_icon; }
    QString title() const { return m_title; }
    // The message as given (the label may show a word too long for its column cut short).
    QString message() const { return m_messageText; }
    void setMessage(const QString& message);
    // Whether the bold heading is shown (not for an alert titled with the program's name).
    bool showsHeading() const;

    QList<QPushButton*> buttons() const { return m_buttons; }
    // The button that has this text, as a person reads it.
    QPushButton* button(const QString& text) const;
    // The button that ended the alert; the cancel button after Escape or the person closing it;
    // none while unanswered, and none once the program closed it.
    QAbstractButton* clickedButton() const { return m_clicked; }
    // Whether the program closed it unanswered (every window closed as the program quits).
    bool closedByProgram() const { return m_closedByProgram && !m_clicked; }

    // Shows the alert window-modal over `parent`'s window, deleting it once answered.
    static Alert* openAlert(QWidget* parent, Icon icon, const QString& title, const QString& message);
    // The error alert of a file that couldn't be written, as the desktop shows one: the error's
    // own description is the heading. Returns once it is answered.
    static void showError(QWidget* parent, const QString& description);

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void choose(QAbstractButton* button);
    QPushButton* cancelButton() const;
    // Where the focus starts: the default button, unless it is the destructive one, else Cancel.
    QPushButton* safeButton() const;

    Icon m_icon;
    QString m_title;
    QString m_messageText;
    QLabel* m_heading;
    QLabel* m_message;
    QVBoxLayout* m_column;
    QDialogButtonBox* m_box;
    QList<QPushButton*> m_buttons;
    QList<Role> m_roles;
    QPointer<QAbstractButton> m_clicked;
    QPointer<QWidget> m_accessory;
    // Whether the program, not the person, closed the alert, and so ended it.
    bool m_closedByProgram = false;
};

} // namespace tobaru
