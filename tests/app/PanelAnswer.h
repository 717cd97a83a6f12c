#pragma once

#include "kit/Alert.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tobaru
{

// Answers the next file panel as a person would: notes the folder it opened in and the name it
// suggests, then chooses `choice` (or cancels when empty; "." takes what the panel proposes).
// When `expectAlert`, the alert that follows the choice is noted and answered with the button
// titled `alertButton`, or with its cancel button.
struct PanelAnswer {
    QString folder;
    QString suggested;
    bool answered = false;
    bool expectAlert = false;
    bool alertShown = false;
    Alert::Icon alertIcon = Alert::Icon::none;
    QString alertTitle;
    QString alertMessage;
    QString alertButton;
    // Runs once the alert is answered: the moment to answer whatever that answer brings up next.
    std::function<void()> afterAlert;

    void answerNext(const QString& choice)
    {
        whenModal<QFileDialog>([this, choice](QFileDialog* panel) {
            answered = true;
            folder = panel->directory().absolutePath();
            suggested = panel->selectedFiles().value(0);
            if (choice.isEmpty()) {
                panel->reject();
                return;
            }
            if (choice != QStringLiteral(".")) {
                panel->selectFile(choice);
                // A shown panel whose name field already has the keys keeps its text through
                // selectFile: type the choice there, as a person would.
                if (auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                    name->setText(choice);
                }
            }
            if (expectAlert) {
                whenModal<Alert>([this](Alert* alert) {
                    alertShown = true;
                    alertIcon = alert->icon();
                    alertTitle = alert->title();
                    alertMessage = alert->message();
                    if (QPushButton* button = alertButton.isEmpty() ? nullptr : alert->button(alertButton)) {
                        button->click();
                    } else {
                        alert->reject();
                    }
                    if (afterAlert) {
                        afterAlert();
                    }
                });
            }
            static_cast<QDialog*>(panel)->accept();
        });
    }

    // Runs `action`; whether it opened a file panel, which is cancelled at once.
    static bool opensAFilePanel(const std::function<void()>& action)
    {
        bool opened = false;
        QTimer cancel;
        cancel.setSingleShot(true);
        QObject::connect(&cancel, &QTimer::timeout, [&opened] {
            if (auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                opened = true;
                panel->reject();
            }
        });
        cancel.start(0);
        action();
        return opened;
    }

    // Runs `act` on the modal window of type T once one shows, looking for up to ten seconds (a
    // loaded machine is slow to show one); a window that never shows fails the test.
    template <typename T> static void whenModal(std::function<void(T*)> act)
    {
        auto* poll = new QTimer;
        auto tries = std::make_shared<int>(0);
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, [poll, tries, act] {
            auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!modal && ++*tries < 1000) {
                return;
            }
            poll->stop();
            poll->deleteLater();
            if (modal) {
                act(modal);
            } else {
                ADD_FAILURE() << "no " << T::staticMetaObject.className() << " showed to be answered";
            }
        });
        poll->start();
    }
};

} // namespace tobaru
