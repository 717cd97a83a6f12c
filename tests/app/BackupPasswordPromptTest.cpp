/*
 * Checks the backup password prompt two ways. First it checks the static answer() mapping from
 * whether Open was chosen and the typed text to an optional password. Then it drives the modal
 * ask() end to end. askAndAnswer queues the simulated user on a zero-delay timer, so it runs
 * inside ask's own modal loop, finds the dialog as the active modal widget and closes it.
 */
#include "backup/PasswordPrompt.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace tobaru;

namespace
{

// Runs the prompt as the restore does, answering it with `user` once it is up.
std::optional<QString> askAndAnswer(const std::function<void(PasswordPrompt*)>& user)
{
    // A zero-delay single shot fires only once an event loop runs, which here is the loop ask
    // starts. Calling user before ask would find no modal dialog, and calling it after is
    // impossible because ask blocks until the dialog closes.
    QTimer::singleShot(0, [user] {
        auto* prompt = qobject_cast<PasswordPrompt*>(QApplication::activeModalWidget());
        ASSERT_NE(prompt, nullptr);
        user(prompt);
    });
    return PasswordPrompt::ask(QStringLiteral("This backup was made with a different password than your current one."));
}

TEST(BackupPasswordPromptTest, AnswersTheTextOnlyForOpenWithSomethingTyped)
{
    // Text comes back exactly as typed, with spaces kept and nothing trimmed. An empty field gives
    // nothing even when Open was chosen.
    const struct {
        bool opened;
        const char* text;
        std::optional<QString> answer;
    } cases[] = {
        {true, "secret", QStringLiteral("secret")},
        {true, "   ", QStringLiteral("   ")},
        {true, "", std::nullopt},
        {false, "secret", std::nullopt},
        {false, "", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PasswordPrompt::answer(c.opened, QString::fromUtf8(c.text)), c.answer)
            << c.opened << " '" << c.text << "'";
    }
}

TEST(BackupPasswordPromptTest, TheFieldHasTheKeysAndReturnOpens)
{
    const std::optional<QString> typed = askAndAnswer([](PasswordPrompt* prompt) {
        EXPECT_EQ(prompt->field()->echoMode(), QLineEdit::Password);
        EXPECT_EQ(prompt->field()->placeholderText(), QStringLiteral("Password"));
        EXPECT_EQ(prompt->focusWidget(), prompt->field());
        EXPECT_TRUE(prompt->openButton()->isDefault());
        prompt->field()->setText(QStringLiteral(" spaced "));
        // Return is sent to the field rather than the button, so the result depends on Open being
        // the default button.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(prompt->field(), &enter);
    });
    EXPECT_EQ(typed, QStringLiteral(" spaced "));
}

TEST(BackupPasswordPromptTest, CancelOrAnEmptyFieldGiveNothing)
{
    // Cancel discards text already typed.
    EXPECT_EQ(askAndAnswer([](PasswordPrompt* prompt) {
        prompt->field()->setText(QStringLiteral("typed"));
        prompt->cancelButton()->click();
    }),
        std::nullopt);
    EXPECT_EQ(askAndAnswer([](PasswordPrompt* prompt) { prompt->openButton()->click(); }), std::nullopt);
}

} // namespace
