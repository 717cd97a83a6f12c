#pragma once

#include "BenchApplication.h"
#include "frame/AppState.h"
#include "frame/ShellContext.h"
#include "store/LibraryStore.h"
#include "store/PlainUndoManager.h"

#include <QApplication>
#include <QDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

namespace tobaru
{

// A store in memory holding a library, with undo, and what a sheet is given.
struct SheetHost {
    QTemporaryDir home;
    QSettings settings {home.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    BenchClock clock;
    PlainUndoManager undo;
    std::unique_ptr<LibraryStore> store;
    AppState appState {false};
    ShellContext context;

    explicit SheetHost(Library library)
    {
        ensureBenchApplication();
        store = LibraryStore::preview(settings, clock);
        store->replaceLibrary(std::move(library));
        store->setUndoManager(&undo);
        context = ShellContext {store.get(), &appState, nullptr, nullptr, &clock};
    }

    // A shown sheet dialog holding `sheet`, laid out and painted.
    static std::unique_ptr<QDialog> present(QWidget* sheet)
    {
        auto dialog = std::make_unique<QDialog>();
        auto* layout = new QVBoxLayout(dialog.get());
        layout->addWidget(sheet);
        dialog->show();
        untilPainted();
        return dialog;
    }
};

} // namespace tobaru
