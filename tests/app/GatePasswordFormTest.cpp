/*
 * Checks the new-password form, its strength meter and the row of choice buttons, mostly as bare
 * widgets built without launching Tobaru. The form tests set field text directly, then read back
 * the hint label and its colour, the meter's label and tint, and whether the form counts as
 * complete. The button-row tests count the signals that clicks emit while working is switched on
 * and off. The last test derives from the fixture to use its answerNoPassword helper, answering
 * the no-password question first with Cancel and then with its confirm button.
 */
#include "GateFixture.h"

#include "gate/StrengthMeter.h"
#include "gate/WorkingIndicator.h"
#include "kit/Color.h"

#include <QCheckBox>
#include <QLabel>

using namespace tobaru;

namespace
{

// The hint shows this advice whenever the confirmation doesn't disagree with the password; the
// mismatch text replaces it otherwise.
const QString advice
    = QStringLiteral("Tobaru can’t recover a forgotten password. Store it somewhere safe, such as a password manager.");
const QString mismatch = QStringLiteral("The passwords don’t match.");

// Reads the text colour from the hint label's palette; the tests compare it with red to tell a
// mismatch from advice.
QColor hintColor(const NewPasswordForm& form)
{
    return form.hintLabel()->palette().color(QPalette::WindowText);
}

} // namespace

TEST(GatePasswordFormTest, TheHintFollowsTheConfirmation)
{
    NewPasswordForm form(true);
    EXPECT_EQ(form.passwordField()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.confirmField()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.passwordField()->placeholderText(), "Password");
    EXPECT_EQ(form.confirmField()->placeholderText(), "Confirm Password");

    struct Case {
        const char* password;
        const char* confirm;
        bool mismatched;
    };
    // An empty confirmation shows advice, as "secret" with "" does. Any non-empty confirmation
    // that differs is a mismatch, including a bare prefix "s", one that differs only in case, and
    // "x" against an empty password.
    const Case cases[] = {
        {"", "", false},
        {"secret", "", false},
        {"secret", "secreT", true},
        {"secret", "s", true},
        {"secret", "secret", false},
        {"", "x", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.password) + " / " + c.confirm);
        form.passwordField()->setText(QString::fromUtf8(c.password));
        form.confirmField()->setText(QString::fromUtf8(c.confirm));
        EXPECT_EQ(form.hintLabel()->text(), c.mismatched ? mismatch : advice);
        if (c.mismatched) {
            EXPECT_EQ(hintColor(form), Color::red());
        } else {
            EXPECT_NE(hintColor(form), Color::red());
        }
        // Complete means a non-empty password equal to its confirmation, so "" with "" matches but
        // is still incomplete.
        EXPECT_EQ(form.isComplete(), *c.password && std::string_view(c.password) == c.confirm);
    }
}

TEST(GatePasswordFormTest, TheMeterRatesEachKeystroke)
{
    // Built with false, the form keeps its remember toggle hidden.
    NewPasswordForm form(false);
    EXPECT_TRUE(form.rememberToggle()->isHidden());
    StrengthMeter* meter = form.meter();
    EXPECT_EQ(meter->ratingText(), "");
    EXPECT_EQ(meter->rating().score, 0);
    // Each step replaces the whole text, so the meter rates what the field holds now. Eight
    // letters rate Fair and one digit in their place makes Good. Sixteen such characters rate
    // Strong. Clearing the field empties the label, and score 0 tints red as Weak does.
    const struct {
        const char* typed;
        const char* label;
        QColor tint;
    } steps[] = {
        {"abc", "Weak", Color::red()},
        {"abcdefgh", "Fair", Color::orange()},
        {"abcdefg1", "Good", Color::green()},
        {"abcdefg1abcdefg1", "Strong", Color::green()},
        {"", "", Color::red()},
    };
    for (const auto& step : steps) {
        form.passwordField()->setText(QString::fromUtf8(step.typed));
        EXPECT_EQ(meter->ratingText(), QString::fromUtf8(step.label)) << step.typed;
        EXPECT_EQ(StrengthMeter::tint(meter->rating().score), step.tint) << step.typed;
    }
    EXPECT_EQ(NewPasswordForm(true).rememberToggle()->text(), "Remember password in keyring");
    EXPECT_EQ(NewPasswordForm(true).rememberToggle()->toolTip(), "Tobaru opens without asking on this computer.");
}

TEST(GatePasswordFormTest, TheChoiceRowKeepsSubmittingOffWhileWorking)
{
    PasswordChoiceButtons row(QStringLiteral("Leave"), QStringLiteral("Set Password"));
    int submits = 0;
    int cancels = 0;
    QObject::connect(&row, &PasswordChoiceButtons::submitRequested, [&submits] { ++submits; });
    QObject::connect(&row, &PasswordChoiceButtons::cancelRequested, [&cancels] { ++cancels; });
    EXPECT_EQ(row.cancelButton()->toolTip(), "Leave");
    EXPECT_EQ(row.noPasswordButton()->toolTip(), "Save the data file unencrypted");
    // Submit starts disabled until setCanSubmit allows it.
    EXPECT_FALSE(row.submitButton()->isEnabled());

    row.setCanSubmit(true);
    EXPECT_TRUE(row.submitButton()->isEnabled());
    // Working disables only submit: cancel and no-password stay usable and the indicator shows. A
    // disabled button's click emits nothing, so submits stays 0.
    row.setWorking(true);
    EXPECT_FALSE(row.submitButton()->isEnabled());
    EXPECT_TRUE(row.cancelButton()->isEnabled());
    EXPECT_TRUE(row.noPasswordButton()->isEnabled());
    EXPECT_FALSE(row.indicator()->isHidden());
    row.submitButton()->click();
    EXPECT_EQ(submits, 0);

    // Submit comes back because setCanSubmit(true) still holds once working ends.
    row.setWorking(false);
    EXPECT_TRUE(row.indicator()->isHidden());
    row.submitButton()->click();
    row.cancelButton()->click();
    EXPECT_EQ(submits, 1);
    EXPECT_EQ(cancels, 1);
}

class GateChoiceTest : public GateFixture
{
};

TEST_F(GateChoiceTest, NoPasswordOnlyAfterTheQuestionIsAnswered)
{
    PasswordChoiceButtons row(QStringLiteral("Leave"), QStringLiteral("Set Password"));
    // Shown so that the question it raises can be visible, which answerNoPassword asserts.
    row.show();
    int chosen = 0;
    QObject::connect(&row, &PasswordChoiceButtons::noPasswordChosen, [&chosen] { ++chosen; });

    row.noPasswordButton()->click();
    Alert* question = row.confirmation();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->title(), "Keep your data unencrypted?");
    EXPECT_EQ(question->message(),
        "Your data file will be saved without encryption. It’s still readable only by your user account, but any app "
        "or person with access to your account or your disk could read it. You can add a password later in Settings "
        "▸ Security.");
    EXPECT_EQ(PasswordChoiceButtons::confirmButton(question)->text(), "Don’t Use a Password");
    EXPECT_EQ(chosen, 0);

    // Cancel leaves the count at 0. The confirm button emits noPasswordChosen once and leaves no
    // confirmation behind.
    answerNoPassword(&row, false);
    EXPECT_EQ(chosen, 0);
    answerNoPassword(&row, true);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(row.confirmation(), nullptr);
}
