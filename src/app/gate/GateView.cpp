/*
 * Chooses the one gate screen that the store's access state and new-library flag call for, and
 * lays it out over a veil of the window's background. Store signals only mark the view stale
 * through refreshOn. refresh() compares the wanted kind with the shown one and, only on a change,
 * retires the old screen and makes a new one. A retired screen has its password fields cleared, is
 * hidden and is deleted later; the destructor clears the fields of the last one too.
 */
#include "GateView.h"

#include "gate/GateCard.h"
#include "gate/LegacyUnavailableView.h"
#include "gate/ProtectExistingDataView.h"
#include "gate/UnlockView.h"
#include "gate/WelcomeView.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace tobaru
{

GateView::GateView(ShellContext context, std::function<void()> quit, QWidget* parent)
    : Screen(parent)
    , m_context(context)
    , m_quit(quit ? std::move(quit) : [] { QApplication::quit(); })
{
    setObjectName(QStringLiteral("accessGate"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    // Several changes of one store operation (state, then the new-library flag) lead to one
    // choice of screen, made once they are all in.
    refreshOn(m_context.store, &LibraryStore::accessStateChanged);
    refreshOn(m_context.store, &LibraryStore::isNewLibraryChanged);
    markStale();
}

GateView::~GateView()
{
    if (m_screen) {
        clearPasswords(m_screen);
    }
}

GateView::Kind GateView::kindFor(const LibraryStore::AccessState& state, bool isNewLibrary)
{
    using Case = LibraryStore::AccessState::Case;
    switch (state.state) {
    case Case::open:
        return Kind::none;
    case Case::locked:
        return Kind::unlock;
    case Case::needsPassword:
        // needsPassword splits on the flag: a fresh library gets the welcome screen, an existing
        // one the screen that asks to protect its data.
        return isNewLibrary ? Kind::welcome : Kind::protectExistingData;
    case Case::legacyUnavailable:
        return Kind::legacyUnavailable;
    }
    // Reached only for a state value outside the listed cases.
    return Kind::none;
}

void GateView::refresh()
{
    const LibraryStore::AccessState& state = m_context.store->accessState();
    const Kind wanted = kindFor(state, m_context.store->isNewLibrary());
    // The screen stays when the kind is unchanged and a screen exists (or none is wanted). For
    // legacyUnavailable the whole state must match as well, since its reason and flags are built
    // into the screen when it is made.
    if (wanted == m_kind && (m_screen || wanted == Kind::none)
        && (wanted != Kind::legacyUnavailable || state == m_shownState)) {
        return;
    }
    m_shownState = state;
    if (m_screen) {
        retire(m_screen);
    }
    m_kind = wanted;
    std::unique_ptr<QWidget> screen = makeScreen(wanted);
    m_screen = screen.get();
    // makeScreen returns null for Kind::none, which leaves m_screen null and the layout empty.
    if (screen) {
        layout()->addWidget(screen.release());
    }
    update();
}

std::unique_ptr<QWidget> GateView::makeScreen(Kind kind)
{
    switch (kind) {
    case Kind::none:
        return nullptr;
    case Kind::unlock:
        return std::make_unique<UnlockView>(m_context.store);
    case Kind::welcome:
        return std::make_unique<WelcomeView>(
            m_context.store, m_context.clock, QLocale(), m_context.store->newLibraryCurrency());
    case Kind::protectExistingData:
        return std::make_unique<ProtectExistingDataView>(m_context.store, m_quit);
    case Kind::legacyUnavailable: {
        const LibraryStore::AccessState& state = m_context.store->accessState();
        return std::make_unique<LegacyUnavailableView>(
            m_context.store, state.reason, state.recoverable, state.undecryptable);
    }
    }
    return nullptr;
}

void GateView::retire(QWidget* screen)
{
    // It may still be running the code that led here (a confirmation's button), so it is
    // deleted once control is back in the event loop.
    clearPasswords(screen);
    screen->hide();
    layout()->removeWidget(screen);
    screen->deleteLater();
}

void GateView::clearPasswords(QWidget* screen)
{
    // Whatever was typed goes with the screen.
    for (QLineEdit* field : screen->findChildren<QLineEdit*>()) {
        // Only fields that hide their text are emptied: every echo mode but Normal.
        if (field->echoMode() != QLineEdit::Normal) {
            field->clear();
        }
    }
}

void GateView::paintEvent(QPaintEvent*)
{
    GateCard::paintVeil(*this);
}

} // namespace tobaru
