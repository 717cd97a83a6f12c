#include "Alert.h"

#include "kit/ActionText.h"
#include "kit/Color.h"
#include "kit/SheetWindow.h"
#include "kit/TextLabel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tobaru
{

namespace
{

// The program's name as its title bars show it.
const QString programName = QStringLiteral("Tobaru");

QDialogButtonBox::ButtonRole boxRole(Alert::Role role)
{
    switch (role) {
    case Alert::Role::accept:
        return QDialogButtonBox::AcceptRole;
    case Alert::Role::cancel:
        return QDialogButtonBox::RejectRole;
    case Alert::Role::destructive:
        return QDialogButtonBox::DestructiveRole;
    }
    return QDialogButtonBox::AcceptRole;
}

QStyle::StandardPixmap iconPixmap(Alert::Icon icon)
{
    switch (icon) {
    case Alert::Icon::information:
        return QStyle::SP_MessageBoxInformation;
    case Alert::Icon::warning:
        return QStyle::SP_MessageBoxWarning;
    case Alert::Icon::critical:
        return QStyle::SP_MessageBoxCritical;
    case Alert::Icon::none:
        break;
    }
    return QStyle::SP_CustomBase;
}

// A word wider than the column (a long name) is cut to it with "…", and the whole text goes to
// the label's tooltip, as written.
void setColumnText(QLabel& label, const QString& text)
{
    const QString shown = TextLabel::fittedWords(text, QFontMetrics(label.font()), Alert::textWidth);
    label.setText(shown);
    label.setToolTip(shown == text ? QString() : TextLabel::toolTip(text));
}

} // namespace

Alert::Alert(Icon icon, const QString& title, const QString& message, QWidget* parent)
    : QDialog(parent)
    , m_icon(icon)
    , m_title(title)
    , m_heading(new QLabel)
    , m_message(new QLabel)
    , m_column(new QVBoxLayout)
    , m_box(new QDialogButtonBox(Qt::Horizontal))
{
    setObjectName(QStringLiteral("alert"));
    setWindowTitle(programName);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(18);

    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    if (icon != Icon::none) {
        auto* iconLabel = new QLabel;
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        iconLabel->setPixmap(style()->standardIcon(iconPixmap(icon), nullptr, this).pixmap(size, size));
        iconLabel->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
        row->addWidget(iconLabel, 0, Qt::AlignTop);
    }

    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setObjectName(QStringLiteral("alertTitle"));
    m_heading->setFont(bold);
    m_heading->setTextFormat(Qt::PlainText);
    setColumnText(*m_heading, title);
    m_heading->setWordWrap(true);
    m_heading->setFixedWidth(textWidth);
    m_column->addWidget(m_heading);
    m_message->setObjectName(QStringLiteral("alertMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setFixedWidth(textWidth);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_column->addWidget(m_message);
    row->addLayout(m_column);
    layout->addLayout(row);
    layout->addWidget(m_box);
    // Only now that it has a parent: shown before, the heading would be a window of its own for a
    // moment, and the screen lock hides every window shown while it is down.
    m_heading->setHidden(!showsHeading());
    setMessage(message);
    setUpSheetWindow(*this);

    connect(m_box, &QDialogButtonBox::clicked, this, &Alert::choose);
}

Alert::~Alert() = default;

bool Alert::showsHeading() const
{
    return !m_title.isEmpty() && m_title != programName;
}

void Alert::setMessage(const QString& message)
{
    m_messageText = message;
    setColumnText(*m_message, message);
    m_message->setVisible(!message.isEmpty());
}

QPushButton* Alert::addButton(const QString& text, Role role)
{
    QPushButton* button = m_box->addButton(text, boxRole(role));
    button->setAutoDefault(false);
    if (role == Role::destructive) {
        Color::setDestructive(*button);
    }
    m_buttons.append(button);
    m_roles.append(role);
    return button;
}

void Alert::setDefaultButton(QPushButton* button)
{
    for (QPushButton* each : std::as_const(m_buttons)) {
        each->setDefault(each == button);
    }
}

void Alert::setAccessory(QWidget* accessory)
{
    if (m_accessory) {
        delete m_accessory;
    }
    m_accessory = accessory;
    accessory->setMaximumWidth(textWidth);
    m_column->addWidget(accessory);
}

QPushButton* Alert::button(const QString& text) const
{
    for (QPushButton* button : m_buttons) {
        if (ActionText::shown(button->text()) == text) {
            return button;
        }
    }
    return nullptr;
}

QPushButton* Alert::cancelButton() const
{
    for (qsizetype i = 0; i < m_buttons.size(); ++i) {
        if (m_roles[i] == Role::cancel) {
            return m_buttons[i];
        }
    }
    return nullptr;
}

void Alert::choose(QAbstractButton* button)
{
    m_clicked = button;
    const qsizetype index = m_buttons.indexOf(qobject_cast<QPushButton*>(button));
    const bool cancels = index >= 0 && m_roles[index] == Role::cancel;
    done(cancels ? QDialog::Rejected : QDialog::Accepted);
}

void Alert::reject()
{
    if (!m_clicked && !m_closedByProgram) {
        m_clicked = cancelButton();
    }
    QDialog::reject();
}

void Alert::closeEvent(QCloseEvent* event)
{
    // The desktop's close button comes as a spontaneous event; the program's own close (every
    // window closed as the program quits) does not, and is no answer.
    m_closedByProgram = !event->spontaneous();
    const QPointer<Alert> self(this);
    QDialog::closeEvent(event);
    // Still open, it is the person's to answer yet.
    if (self && isVisible()) {
        m_closedByProgram = false;
    }
}

void Alert::showEvent(QShowEvent* event)
{
    bool hasDefault = false;
    for (QPushButton* button : std::as_const(m_buttons)) {
        hasDefault = hasDefault || button->isDefault();
    }
    if (!hasDefault) {
        // Return goes ahead only where nothing is at stake: an accept button, else the cancel one.
        for (qsizetype i = 0; i < m_buttons.size() && !hasDefault; ++i) {
            if (m_roles[i] == Role::accept) {
                m_buttons[i]->setDefault(true);
                hasDefault = true;
            }
        }
        if (!hasDefault) {
            if (QPushButton* cancel = cancelButton()) {
                cancel->setDefault(true);
            }
        }
    }
    QDialog::showEvent(event);
    if (m_accessory) {
        m_accessory->setFocus(Qt::OtherFocusReason);
    } else if (QPushButton* safe = safeButton()) {
        // Return and Space press the focused button: it starts on one that loses nothing.
        safe->setFocus(Qt::OtherFocusReason);
    }
    // An alert is answered with the keys as often as with the mouse: the focused button shows its
    // ring from the start, not only once Tab has been pressed.
    setAttribute(Qt::WA_KeyboardFocusChange);
}

QPushButton* Alert::safeButton() const
{
    for (qsizetype i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i]->isDefault() && m_roles[i] != Role::destructive) {
            return m_buttons[i];
        }
    }
    return cancelButton();
}

Alert* Alert::openAlert(QWidget* parent, Icon icon, const QString& title, const QString& message)
{
    auto* alert = new Alert(icon, title, message, parent);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->addButton(QStringLiteral("OK"), Role::cancel);
    alert->open();
    return alert;
}

void Alert::showError(QWidget* parent, const QString& description)
{
    Alert box(Icon::critical, description, QString(), parent);
    box.addButton(QStringLiteral("OK"), Role::cancel);
    box.exec();
}

} // namespace tobaru
