/*
 * Provides the frame shared by password sheets: a fixed-width content widget with a column of
 * subtitle, the sheet's fields, an error line and a button row, over a PasswordTask that runs one
 * store operation. Subclasses add their fields to column(), then call addErrorLine() and
 * addButtonRow() where they want them, implement canSubmit() and submit(), and start the work with
 * run(). The task's workingChanged drives refresh(), success accepts the dialog and failure only
 * sets the error text, leaving the fields as typed.
 */
#include "PasswordSheet.h"

#include "frame/SheetWindow.h"
#include "gate/ErrorMessage.h"
#include "gate/PasswordTask.h"
#include "gate/WorkingIndicator.h"
#include "kit/Color.h"
#include "kit/Typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tobaru
{

PasswordSheet::PasswordSheet(LibraryStore* store, const QString& title, const QString& subtitle, int width,
    bool locksWhileWorking, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_locksWhileWorking(locksWhileWorking)
    , m_task(new PasswordTask(this))
    , m_content(new QWidget)
    , m_column(new QVBoxLayout(m_content))
    , m_error(new ErrorMessage)
{
    setWindowTitle(title);
    // The content holds the width; the sheet takes its size from it, height following the text.
    m_content->setFixedWidth(width);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_content);
    setUpSheetWindow(*this);
    m_column->setContentsMargins(22, 22, 22, 22);
    m_column->setSpacing(14);

    // The title is in the title bar only.
    auto* caption = new QLabel(subtitle);
    caption->setTextFormat(Qt::PlainText);
    caption->setWordWrap(true);
    Color::setTextShade(*caption, QPalette::WindowText, Color::Shade::secondary);
    m_column->addWidget(caption);

    connect(m_task, &PasswordTask::workingChanged, this, &PasswordSheet::refresh);
    connect(m_task, &PasswordTask::succeeded, this, &QDialog::accept);
    connect(m_task, &PasswordTask::failed, this, [this](const QString& message) { setErrorText(message); });
}

bool PasswordSheet::isWorking() const
{
    return m_task->isWorking();
}

std::optional<QString> PasswordSheet::errorText() const
{
    return m_error->message();
}

void PasswordSheet::addErrorLine()
{
    m_column->addWidget(m_error);
}

void PasswordSheet::addButtonRow(const QString& submitTitle)
{
    // Until this runs the indicator, Cancel and submit pointers stay null, which refresh() and the
    // accessors allow for.
    m_indicator = new WorkingIndicator;
    m_cancel = new QPushButton(QStringLiteral("Cancel"));
    m_submit = new QPushButton(submitTitle);
    // Only submit is the default, so Return submits and never cancels.
    m_cancel->setAutoDefault(false);
    m_submit->setDefault(true);
    auto* row = new QHBoxLayout;
    row->addWidget(m_indicator, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(m_cancel);
    row->addWidget(m_submit);
    m_column->addLayout(row);
    connect(m_cancel, &QPushButton::clicked, this, &PasswordSheet::reject);
    connect(m_submit, &QPushButton::clicked, this, [this] {
        // Tested again at click time, as refresh() runs only when the task or the sheet reports a
        // change.
        if (!isWorking() && canSubmit()) {
            submit();
        }
    });
}

void PasswordSheet::run(const std::function<QFuture<void>()>& operation)
{
    // The previous failure is cleared before the operation starts.
    setErrorText(std::nullopt);
    m_task->start(operation);
}

void PasswordSheet::setErrorText(const std::optional<QString>& text)
{
    m_error->setMessage(text);
}

void PasswordSheet::refresh()
{
    const bool working = isWorking();
    // Without locking only the submit button is disabled, Cancel stays usable and reject() lets
    // the sheet close while the operation runs.
    if (m_locksWhileWorking) {
        m_content->setEnabled(!working);
    }
    if (m_indicator) {
        m_indicator->setVisible(working);
    }
    if (m_submit) {
        m_submit->setEnabled(!working && canSubmit());
    }
}

void PasswordSheet::reject()
{
    // A sheet that locks while it works can't be closed from under its operation.
    if (m_locksWhileWorking && isWorking()) {
        return;
    }
    QDialog::reject();
}

} // namespace tobaru
