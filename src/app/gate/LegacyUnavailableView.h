#pragma once

#include "kit/Alert.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QLineEdit;
class QPushButton;

namespace tobaru
{

class ErrorMessage;
class GatePanel;
class LibraryStore;
class PasswordTask;
class WorkingIndicator;

// The gate screen of a data file that can't be opened yet: a file in an older encrypted layout
// whose keyring key is missing or doesn't fit, or a file that can't be read. It says why, and
// offers to read the file again, to open it with its recovery passphrase when the file carries
// one, or to start over with an empty library while the old file stays beside it under another
// name. The store does all of it; the gate replaces this screen when the store's state moves on.
class LegacyUnavailableView : public QWidget
{
    Q_OBJECT
public:
    // `undecryptable`: an older encrypted file that couldn't be decrypted, which the keyring may
    // still open; otherwise the file couldn't be read at all.
    LegacyUnavailableView(LibraryStore* store, const QString& reason, bool recoverable, bool undecryptable = true,
        QWidget* parent = nullptr);

    // The reason followed by the advice about the keyring.
    static QString message(const QString& reason, bool undecryptable);

    bool isWorking() const;
    std::optional<QString> errorText() const;

    GatePanel* panel() const { return m_panel; }
    // Null unless the file can be opened with a recovery passphrase.
    QLineEdit* passphraseField() const { return m_passphrase; }
    QPushButton* openButton() const { return m_open; }
    QPushButton* startOverButton() const { return m_startOver; }
    QPushButton* tryAgainButton() const { return m_tryAgain; }
    WorkingIndicator* indicator() const { return m_indicator; }
    // The start-over question while it is open.
    Alert* startOverConfirmation() const { return m_confirmation; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void openWithPassphrase();
    void confirmStartOver();
    void refresh();

    LibraryStore* m_store;
    PasswordTask* m_task;
    QLineEdit* m_passphrase = nullptr;
    ErrorMessage* m_error;
    WorkingIndicator* m_indicator;
    QPushButton* m_startOver;
    QPushButton* m_tryAgain;
    QPushButton* m_open = nullptr;
    GatePanel* m_panel;
    QPointer<Alert> m_confirmation;
};

} // namespace tobaru
