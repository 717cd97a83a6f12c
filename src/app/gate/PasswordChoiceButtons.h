#pragma once

#include "kit/Alert.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QPushButton;

namespace tobaru
{

class WorkingIndicator;

// The bottom row of a screen that chooses a new password: Cancel, then, at the trailing end,
// an indicator while the screen works, "Don’t Use a Password" (which asks first) and the
// submit button. The screen decides what each does and when submitting is allowed; the row
// only keeps submitting off while the screen works.
class PasswordChoiceButtons : public QWidget
{
    Q_OBJECT
public:
    PasswordChoiceButtons(const QString& cancelHelp, const QString& submitTitle, QWidget* parent = nullptr);

    void setCanSubmit(bool canSubmit);
    void setWorking(bool working);

    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* noPasswordButton() const { return m_noPassword; }
    QPushButton* submitButton() const { return m_submit; }
    WorkingIndicator* indicator() const { return m_indicator; }
    // The open question before the data is kept unencrypted, if any.
    Alert* confirmation() const { return m_confirmation; }
    // Its button that keeps the data unencrypted.
    static QPushButton* confirmButton(Alert* confirmation);

signals:
    void cancelRequested();
    // The user confirmed keeping the data file unencrypted.
    void noPasswordChosen();
    void submitRequested();

private:
    void askNoPassword();
    void refresh();

    QPushButton* m_cancel;
    WorkingIndicator* m_indicator;
    QPushButton* m_noPassword;
    QPushButton* m_submit;
    QPointer<Alert> m_confirmation;
    bool m_canSubmit = false;
    bool m_working = false;
};

} // namespace tobaru
