/*
 * Builds the password dialog: a bold title, the caller's message, a masked field and an
 * Open/Cancel button box wired to accept and reject. ask runs it modally, then answer turns the
 * outcome and the field's text into the result, with Cancel or an empty field giving none.
 */
#include "PasswordPrompt.h"

#include "frame/PanelParts.h"
#include "frame/SheetWindow.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tobaru
{

PasswordPrompt::PasswordPrompt(const QString& message, QWidget* parent)
    : QDialog(parent)
    , m_field(new QLineEdit)
    , m_open(nullptr)
    , m_cancel(nullptr)
{
    setWindowTitle(QStringLiteral("Tobaru"));
    auto* layout = new QVBoxLayout(this);
    QLabel* title = PanelParts::plainLabel(QStringLiteral("Enter the Backup’s Password"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    layout->addWidget(PanelParts::plainLabel(message, this));
    m_field->setEchoMode(QLineEdit::Password);
    m_field->setPlaceholderText(QStringLiteral("Password"));
    m_field->setAccessibleName(QStringLiteral("Password"));
    m_field->setFixedSize(280, 24);
    layout->addWidget(m_field);
    auto* buttons = new QDialogButtonBox;
    m_open = buttons->addButton(QStringLiteral("Open"), QDialogButtonBox::AcceptRole);
    m_cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    // Return in the field presses "Open".
    m_open->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setUpSheetWindow(*this);
    // Focus is given last, after the sheet setup, so typing goes to the field at once.
    m_field->setFocus(Qt::OtherFocusReason);
}

std::optional<QString> PasswordPrompt::answer(bool opened, const QString& text)
{
    // Only an empty field counts as no answer; spaces are kept exactly as typed.
    if (!opened || text.isEmpty()) {
        return std::nullopt;
    }
    return text;
}

std::optional<QString> PasswordPrompt::ask(const QString& message, QWidget* parent)
{
    PasswordPrompt prompt(message, parent);
    const bool opened = prompt.exec() == QDialog::Accepted;
    // The field is read after exec returns, while the prompt is still alive on the stack.
    return answer(opened, prompt.field()->text());
}

} // namespace tobaru
