#pragma once

#include <QWidget>

#include <functional>

namespace tobaru
{

class LibraryStore;
class NewPasswordPanel;

// The gate screen of a library that holds the user's data but isn't protected yet: a plain
// data file the user never chose to keep plain, or an older encrypted file read with its
// keyring key. Nothing is written until the user sets a password, keeps the data unencrypted,
// or quits (Cancel), which leaves the data file as it was.
class ProtectExistingDataView : public QWidget
{
    Q_OBJECT
public:
    // `quit` ends the program.
    ProtectExistingDataView(LibraryStore* store, std::function<void()> quit, QWidget* parent = nullptr);

    NewPasswordPanel* passwordPanel() const { return m_panel; }

private:
    NewPasswordPanel* m_panel;
};

} // namespace tobaru
