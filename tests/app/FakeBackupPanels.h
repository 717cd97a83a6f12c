#pragma once

#include "backup/BackupPanels.h"

#include <QStringList>

#include <deque>
#include <memory>
#include <optional>

namespace tobaru
{

// The user's answers to the backup and restore panels, given in advance, and everything the
// panels were asked.
struct PanelLog {
    std::optional<QString> restoreAnswer;
    bool confirmAnswer = true;
    std::deque<std::optional<QString>> passwordAnswers;
    std::optional<BackupPanels::BackupDestination> destinationAnswer;

    int restorePanels = 0;
    int confirmations = 0;
    QStringList passwordMessages;
    std::optional<QString> suggestedName;
    std::optional<bool> canProtect;
    QStringList errors;
};

// Answers the panels in place of the user, from a log the test keeps.
class FakePanels : public BackupPanels
{
public:
    explicit FakePanels(std::shared_ptr<PanelLog> log)
        : m_log(std::move(log))
    {
    }
    std::optional<QString> chooseBackupToRestore() override
    {
        ++m_log->restorePanels;
        return m_log->restoreAnswer;
    }
    bool confirmRestore() override
    {
        ++m_log->confirmations;
        return m_log->confirmAnswer;
    }
    std::optional<QString> askPassword(const QString& message) override
    {
        m_log->passwordMessages.append(message);
        if (m_log->passwordAnswers.empty()) {
            return std::nullopt;
        }
        std::optional<QString> answer = m_log->passwordAnswers.front();
        m_log->passwordAnswers.pop_front();
        return answer;
    }
    std::optional<BackupDestination> chooseBackupDestination(const QString& suggestedName, bool canProtect) override
    {
        m_log->suggestedName = suggestedName;
        m_log->canProtect = canProtect;
        return m_log->destinationAnswer;
    }
    void showError(const QString& message) override { m_log->errors.append(message); }

private:
    std::shared_ptr<PanelLog> m_log;
};

} // namespace tobaru
