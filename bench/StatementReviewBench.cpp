// The statement review as a person meets it with a hostile file: a 24 MB CSV whose one line
// carries a 12 MiB payee among ordinary lines. Timed: reading and parsing the file, opening the
// review sheet until it has painted, and then actions on that line (selecting it, ticking it by
// keyboard) each until the window has painted. Target: well under 100 ms of the window's time per
// action, with no freeze on opening.
#include "BenchApplication.h"
#include "SheetHost.h"
#include "frame/SheetScaffold.h"
#include "importing/ImportReviewView.h"
#include "importing/StatementImportAction.h"
#include "index/LibraryIndex.h"
#include "store/LibraryStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTableView>
#include <benchmark/benchmark.h>

#include <memory>
#include <variant>

using namespace tobaru;

namespace
{

constexpr qsizetype hugePayee = 12 * 1024 * 1024;
constexpr qsizetype fileSize = 24 * 1000 * 1000;

// The statement on disk, with the huge payee on its third line, and a library with one account.
struct HostileStatement : SheetHost {
    QString path = home.filePath(QStringLiteral("statement.csv"));
    DateParser dates {clock.calendar(), clock.now()};

    HostileStatement()
        : SheetHost(oneAccount())
    {
        QByteArray text = "Date,Payee,Amount,Memo\n2026-01-02,Grocer,-45.10,\n2026-01-03,Coffee,-4.50,\n";
        text += "2026-01-04," + QByteArray(hugePayee, 'P') + ",-12.00,\n";
        for (int i = 0; text.size() < fileSize; ++i) {
            text += "2026-01-" + QByteArray::number(i % 28 + 1).rightJustified(2, '0') + ",Payee "
                + QByteArray::number(i % 500) + ",-" + QByteArray::number(i % 900 + 1) + ".25,memo "
                + QByteArray::number(i) + '\n';
        }
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
            qFatal("could not write the statement");
        }
        file.close();
    }

    static Library oneAccount()
    {
        Library library(QStringLiteral("CAD"));
        Account chequing;
        chequing.id = QUuid::createUuid();
        chequing.name = QStringLiteral("Chequing");
        library.accounts.push_back(chequing);
        return library;
    }

    // Read, parse and open the review, shown and painted: what the import action does. Reading
    // and parsing run off the window's thread there; `windowMs` gets the part on it.
    std::unique_ptr<SheetScaffold> open(double* windowMs = nullptr) const
    {
        auto outcome = StatementImportAction::load(path, dates);
        auto* parsed = std::get_if<StatementImporter::Parsed>(&outcome);
        if (!parsed) {
            qFatal("the statement did not read");
        }
        const std::optional<ImportSession> session = StatementImportAction::session(
            path, std::move(parsed->lines), std::nullopt, *store->index(), parsed->outOfRange, parsed->shortenedTexts);
        QElapsedTimer window;
        window.start();
        std::unique_ptr<SheetScaffold> sheet = ImportReviewView::makeSheet(*session, context);
        sheet->show();
        QApplication::processEvents();
        sheet->repaint();
        if (windowMs) {
            *windowMs += static_cast<double>(window.nsecsElapsed()) / 1e6;
        }
        return sheet;
    }
};

HostileStatement& statement()
{
    return keptForRun<HostileStatement>();
}

void press(QWidget* target, Qt::Key key, const QString& text = {})
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &up);
}

} // namespace

static void BM_StatementReviewOpenWithAHugePayee(benchmark::State& state)
{
    HostileStatement& file = statement();
    double windowMs = 0;
    for (auto _ : state) {
        std::unique_ptr<SheetScaffold> sheet = file.open(&windowMs);
        state.PauseTiming();
        sheet.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    // The window's share of the time: building, showing and painting the sheet.
    state.counters["window_ms"] = benchmark::Counter(windowMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StatementReviewOpenWithAHugePayee)->Unit(benchmark::kMillisecond)->Iterations(3);

// Down onto the long line from the one above, then Space to untick it, and Space again; each
// press until the window has painted.
static void BM_StatementReviewActionOnTheHugeLine(benchmark::State& state)
{
    HostileStatement& file = statement();
    const std::unique_ptr<SheetScaffold> sheet = file.open();
    auto* table = sheet->findChild<QTableView*>();
    table->setFocus();
    table->setCurrentIndex(table->model()->index(1, 1));
    QApplication::processEvents();
    for (auto _ : state) {
        press(table, Qt::Key_Down);
        QApplication::processEvents();
        table->viewport()->repaint();
        press(table, Qt::Key_Space, QStringLiteral(" "));
        QApplication::processEvents();
        table->viewport()->repaint();
        press(table, Qt::Key_Space, QStringLiteral(" "));
        QApplication::processEvents();
        table->viewport()->repaint();
        state.PauseTiming();
        press(table, Qt::Key_Up);
        QApplication::processEvents();
        state.ResumeTiming();
    }
    // Three presses an iteration: the time of one is a third of the iteration's.
    state.counters["presses"] = 3;
    state.counters["lines"] = static_cast<double>(table->model()->rowCount());
}
BENCHMARK(BM_StatementReviewActionOnTheHugeLine)->Unit(benchmark::kMillisecond)->Iterations(3);
