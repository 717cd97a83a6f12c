#pragma once

#include "frame/Screen.h"
#include "frame/ShellContext.h"
#include "kit/Alert.h"
#include "settings/SettingsServices.h"
#include "settings/StartOver.h"

#include <QPointer>

#include <optional>

class QPushButton;

namespace tobaru
{

class PathLabel;

// The "Data" tab: where the data file lives, the manual backup and restore, the other
// program's import, and starting over with the sample library or an erased one. The whole tab
// works only while the library is open.
class DataSettings : public Screen
{
    Q_OBJECT
public:
    using ResetKind = StartOver::Kind;

    DataSettings(ShellContext context, SettingsServices services, QWidget* parent = nullptr);

    PathLabel* locationLabel() const { return m_location; }
    QPushButton* showFileButton() const { return m_showFile; }
    QPushButton* backUpButton() const { return m_backUp; }
    QPushButton* restoreButton() const { return m_restore; }
    QPushButton* importButton() const { return m_import; }
    QPushButton* loadSampleButton() const { return m_loadSample; }
    QPushButton* eraseButton() const { return m_erase; }
    // The start-over question while it is open, and the kind it asks about.
    Alert* confirmation() const { return m_confirmation; }
    std::optional<ResetKind> confirmReset() const { return m_confirmation ? m_confirmReset : std::nullopt; }

protected:
    void refresh() override;

private:
    void askToStartOver(ResetKind kind);
    void setStartingOver(bool startingOver);

    ShellContext m_context;
    SettingsServices m_services;
    PathLabel* m_location;
    QPushButton* m_showFile;
    QPushButton* m_backUp;
    QPushButton* m_restore;
    QPushButton* m_import;
    QPushButton* m_loadSample;
    QPushButton* m_erase;
    QPointer<Alert> m_confirmation;
    // A start-over's backup is being written; the library is replaced when it is.
    bool m_startingOver = false;
    std::optional<ResetKind> m_confirmReset;
};

} // namespace tobaru
