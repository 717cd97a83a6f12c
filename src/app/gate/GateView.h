#pragma once

#include "frame/Screen.h"
#include "frame/ShellContext.h"
#include "store/LibraryStore.h"

#include <QPointer>

#include <functional>

namespace tobaru
{

// The cover over the window while the library isn't open. It holds nothing of its own: it shows
// the one screen the store's access state asks for, made fresh each time that choice changes,
// so a screen that goes loses what was typed into it (its password fields are emptied first).
// With the library open it shows nothing, and the window takes it away.
class GateView : public Screen
{
    Q_OBJECT
public:
    enum class Kind { none, unlock, welcome, protectExistingData, legacyUnavailable };

    // `quit` ends the program (the protect screen's Cancel); by default the application quits.
    explicit GateView(ShellContext context, std::function<void()> quit = {}, QWidget* parent = nullptr);
    ~GateView() override;

    static Kind kindFor(const LibraryStore::AccessState& state, bool isNewLibrary);

    Kind kind() const { return m_kind; }
    QWidget* screen() const { return m_screen; }

protected:
    void refresh() override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<QWidget> makeScreen(Kind kind);
    void retire(QWidget* screen);
    static void clearPasswords(QWidget* screen);

    ShellContext m_context;
    std::function<void()> m_quit;
    Kind m_kind = Kind::none;
    // The state the shown screen was made for: an older file's screen is made again when its
    // reason changes.
    LibraryStore::AccessState m_shownState;
    QPointer<QWidget> m_screen;
};

} // namespace tobaru
