/*
 * Fills the screen with one NewPasswordPanel set up with this screen's texts, and ties the panel's
 * cancel request to the given quit callback.
 */
#include "ProtectExistingDataView.h"

#include "gate/NewPasswordPanel.h"

#include <QVBoxLayout>

namespace tobaru
{

ProtectExistingDataView::ProtectExistingDataView(LibraryStore* store, std::function<void()> quit, QWidget* parent)
    : QWidget(parent)
    , m_panel(new NewPasswordPanel(store,
          {.symbol = QStringLiteral("lock.shield"),
              .title = QStringLiteral("Protect Your Data with a Password"),
              .message = QStringLiteral("Tobaru can encrypt your data file with a password you choose. Your existing "
                                        "data and backups will be converted."),
              .cancelHelp = QStringLiteral("Quit Tobaru without changing your data file"),
              .submitTitle = QStringLiteral("Set Password")}))
{
    // Zero margins let the panel take the whole view; `quit` is moved into the cancel lambda
    // below, which keeps it for as long as that connection lives.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panel);
    // The store writes nothing before the library is open, so quitting leaves the file untouched.
    connect(m_panel, &NewPasswordPanel::cancelRequested, this, [quit = std::move(quit)] { quit(); });
}

} // namespace tobaru
