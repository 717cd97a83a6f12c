#pragma once

#include <QDialog>
#include <QFuture>
#include <QString>

#include <functional>
#include <optional>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace tobaru
{

class ErrorMessage;
class LibraryStore;
class PasswordTask;
class WorkingIndicator;

// The frame of the sheets that change how the data file is protected: a title, a grey subtitle,
// the sheet's fields, the reason of the last failure, and a button row. A sheet runs one store
// operation at a time: it works (off the window's thread, with an indicator), closes itself on
// success, and on failure shows why and keeps what was typed. Made anew for each showing.
class PasswordSheet : public QDialog
{
    Q_OBJECT
public:
    bool isWorking() const;
    std::optional<QString> errorText() const;
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* submitButton() const { return m_submit; }
    // Null in a sheet whose row is the password choice row.
    WorkingIndicator* indicator() const { return m_indicator; }

protected:
    // `locksWhileWorking`: the whole sheet, Cancel included, is disabled while it works;
    // otherwise only the submit button is.
    PasswordSheet(LibraryStore* store, const QString& title, const QString& subtitle, int width, bool locksWhileWorking,
        QWidget* parent);

    LibraryStore* store() const { return m_store; }
    QVBoxLayout* column() const { return m_column; }
    QWidget* content() const { return m_content; }
    // Adds the error line where the sheet wants it.
    void addErrorLine();
    // Adds the row of indicator, Cancel and a submit button titled `submitTitle`.
    void addButtonRow(const QString& submitTitle);

    void run(const std::function<QFuture<void>()>& operation);
    void setErrorText(const std::optional<QString>& text);
    // Whether submitting is allowed now, apart from working; the sheet calls refresh() when it
    // may have changed.
    virtual bool canSubmit() const = 0;
    virtual void submit() = 0;
    virtual void refresh();

    void reject() override;

private:
    LibraryStore* m_store;
    bool m_locksWhileWorking;
    PasswordTask* m_task;
    QWidget* m_content;
    QVBoxLayout* m_column;
    ErrorMessage* m_error;
    WorkingIndicator* m_indicator = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_submit = nullptr;
};

} // namespace tobaru
