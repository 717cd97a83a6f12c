#pragma once

#include "ShellFixture.h"
#include "core/LibraryStoreFixture.h"

#include "frame/Preferences.h"
#include "gate/GateView.h"
#include "gate/NewPasswordForm.h"
#include "gate/NewPasswordPanel.h"
#include "gate/PasswordChoiceButtons.h"
#include "kit/Alert.h"
#include "shell/ContentView.h"
#include "shell/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QUndoStack>

namespace tobaru
{

// One Tobaru at a time in the fixture's temporary home, with its window shown (offscreen), so
// the gate is on screen as the user would meet it. A relaunch ends the running one first, as a
// quit would, and keeps the home.
class GateFixture : public ShellFixture
{
protected:
    void TearDown() override
    {
        m_app.reset();
        ShellFixture::TearDown();
    }

    TobaruApp& launch(std::optional<QString> rememberedPassword = std::nullopt)
    {
        m_app.reset();
        m_app = std::make_unique<TobaruApp>(environment(std::move(rememberedPassword)));
        EXPECT_TRUE(m_app->start());
        m_app->showMainWindow();
        settle();
        return *m_app;
    }

    // Ends the running Tobaru the way quitting does: a last save, then the program goes.
    void quit()
    {
        if (m_app) {
            m_app->store()->saveNow();
            m_app.reset();
        }
    }

    // What the keyring would hand the next start.
    std::optional<QString> remembered() const { return m_app->store()->passwordStore().load(); }

    LibraryStore& store() const { return *m_app->store(); }
    ContentView& content() const { return *m_app->mainWindow()->contentView(); }

    // The gate over the window, or null when the library is open.
    GateView* gate() const { return qobject_cast<GateView*>(content().coverScreen()); }

    template <typename View> View* screen() const
    {
        GateView* view = gate();
        return view ? qobject_cast<View*>(view->screen()) : nullptr;
    }

    int undoSteps() const { return m_app->mainWindow()->undoStack()->count(); }

    bool isOpen() const { return store().accessState().is(LibraryStore::AccessState::Case::open); }

    // Lets queued refreshes and deferred deletions run.
    static void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    static bool waitUntil(const std::function<bool()>& done) { return storetest::waitUntil(done); }

    static void type(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->setText(text);
    }

    // A key as the focused control gets it; what it leaves travels up to the screen.
    static void press(QWidget* target, Qt::Key key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    static bool hasFocus(QWidget* widget) { return widget->window()->focusWidget() == widget; }

    // Answers the "Don’t Use a Password" question with that button (true) or Cancel.
    static void answerNoPassword(PasswordChoiceButtons* buttons, bool keepUnencrypted)
    {
        buttons->noPasswordButton()->click();
        Alert* question = buttons->confirmation();
        ASSERT_NE(question, nullptr);
        ASSERT_TRUE(question->isVisible());
        if (keepUnencrypted) {
            PasswordChoiceButtons::confirmButton(question)->click();
        } else {
            question->reject();
        }
        settle();
    }

    static void fill(NewPasswordForm* form, const QString& password, const QString& confirm)
    {
        type(form->passwordField(), password);
        type(form->confirmField(), confirm);
    }

    QByteArray dataFileBytes() const
    {
        QFile file(dataFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    Library decryptedDataFile(const QString& withPassword) const
    {
        return LibraryStore::decode(LibraryCrypto::decrypt(dataFileBytes(), withPassword).plaintext);
    }

    bool unencryptedByChoice() const { return m_app->preferences()->boolValue(LibraryStore::unencryptedKey); }

private:
    std::unique_ptr<TobaruApp> m_app;
};

} // namespace tobaru
