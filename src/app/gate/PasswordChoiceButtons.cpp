/*
 * Builds the row of Cancel, indicator, "Don’t Use a Password" and submit, and turns clicks into
 * signals for the owning screen. Submitting depends on two flags, m_canSubmit set by the screen
 * and m_working set while it works: refresh() derives the button's enabled state from them and the
 * click handler tests them again. The no-password button opens a warning Alert, one at a time,
 * kept in m_confirmation, and noPasswordChosen() is emitted only when its destructive button is
 * the one clicked.
 */
#include "PasswordChoiceButtons.h"

#include "kit/ActionText.h"

#include "gate/WorkingIndicator.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace tobaru
{

namespace
{

// Property name set on the alert's confirming button, so confirmButton() can find it among the
// alert's buttons without keeping a pointer.
const char* const confirmRole = "keepsUnencrypted";

} // namespace

PasswordChoiceButtons::PasswordChoiceButtons(const QString& cancelHelp, const QString& submitTitle, QWidget* parent)
    : QWidget(parent)
    , m_cancel(new QPushButton(QStringLiteral("Cancel")))
    , m_indicator(new WorkingIndicator)
    , m_noPassword(new QPushButton(QStringLiteral("Don’t Use a Password")))
    , m_submit(new QPushButton(ActionText::literal(submitTitle)))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_cancel->setToolTip(cancelHelp);
    row->addWidget(m_cancel);
    row->addStretch(1);
    row->addWidget(m_indicator, 0, Qt::AlignVCenter);
    m_noPassword->setToolTip(QStringLiteral("Save the data file unencrypted"));
    row->addWidget(m_noPassword);
    m_submit->setDefault(true);
    row->addWidget(m_submit);

    connect(m_cancel, &QPushButton::clicked, this, &PasswordChoiceButtons::cancelRequested);
    connect(m_noPassword, &QPushButton::clicked, this, &PasswordChoiceButtons::askNoPassword);
    connect(m_submit, &QPushButton::clicked, this, [this] {
        // Tested here as well as in refresh(), so submitRequested() never leaves the row while the
        // screen works or before it allows submitting.
        if (m_canSubmit && !m_working) {
            emit submitRequested();
        }
    });
    refresh();
}

void PasswordChoiceButtons::setCanSubmit(bool canSubmit)
{
    m_canSubmit = canSubmit;
    refresh();
}

void PasswordChoiceButtons::setWorking(bool working)
{
    m_working = working;
    refresh();
}

void PasswordChoiceButtons::refresh()
{
    m_submit->setEnabled(m_canSubmit && !m_working);
    m_indicator->setVisible(m_working);
}

QPushButton* PasswordChoiceButtons::confirmButton(Alert* confirmation)
{
    for (QAbstractButton* button : confirmation->buttons()) {
        if (button->property(confirmRole).toBool()) {
            return qobject_cast<QPushButton*>(button);
        }
    }
    return nullptr;
}

void PasswordChoiceButtons::askNoPassword()
{
    // A second press while the question is open stacks no second alert.
    if (m_confirmation) {
        return;
    }
    auto* box = new Alert(Alert::Icon::warning, QStringLiteral("Keep your data unencrypted?"),
        QStringLiteral("Your data file will be saved without encryption. It’s still readable only by your user "
                       "account, but any app or person with access to your account or your disk could read it. You "
                       "can add a password later in Settings ▸ Security."),
        this);
    box->setObjectName(QStringLiteral("noPasswordConfirmation"));
    QPushButton* keep = box->addButton(QStringLiteral("Don’t Use a Password"), Alert::Role::destructive);
    keep->setProperty(confirmRole, true);
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), Alert::Role::cancel);
    // Cancel is the default, so pressing Return in the alert leaves the data encrypted.
    box->setDefaultButton(cancel);
    connect(box, &Alert::finished, this, [this, box, keep] {
        // The answer is read before the alert is released; m_confirmation is cleared so a later
        // press can ask again, and any way of closing other than the destructive button counts as
        // no.
        const bool confirmed = box->clickedButton() == keep;
        m_confirmation = nullptr;
        box->deleteLater();
        if (confirmed) {
            emit noPasswordChosen();
        }
    });
    m_confirmation = box;
    box->open();
}

} // namespace tobaru
