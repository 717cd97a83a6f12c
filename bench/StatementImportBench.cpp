// Reading a statement file of the largest size accepted (25 MB) in each format, from bytes to
// statement lines. Target: under 0.4 s each.
#include "io/StatementImporter.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace tobaru;

namespace
{

const char* const payees[] = {"GROCERY STORE #1234", "Coffee House", "\"Smith, J\"", "HYDRO ONE", "Payroll Deposit",
    "Café du Coin", "AMAZON.CA*2X4Y6", "Transfer to Savings", "Restaurant \"Le Bistro\"", "Gas Station 77"};

// Lines made by `line(index, random)` until the next would pass the size limit.
template <typename Line> QByteArray fill(QByteArray text, Line line)
{
    std::mt19937 random(7);
    for (int i = 0;; ++i) {
        const QByteArray next = line(i, random);
        if (text.size() + next.size() > StatementImporter::maxBytes) {
            return text;
        }
        text += next;
    }
}

QByteArray amount(std::mt19937& random)
{
    const int cents = static_cast<int>(random() % 200'000) - 150'000;
    return QByteArray::number(cents / 100) + '.' + QByteArray::number(std::abs(cents % 100)).rightJustified(2, '0');
}

// Day-first dates, so the column's pattern is found only after the month-first ones fail.
QByteArray csvFile()
{
    return fill("Date,Description,Debit,Credit,Balance,Category,Memo\r\n", [](int i, std::mt19937& random) {
        const QByteArray day = QByteArray::number(i % 28 + 1).rightJustified(2, '0') + '/'
            + QByteArray::number(i / 28 % 12 + 1).rightJustified(2, '0') + '/'
            + QByteArray::number(2000 + i / 336 % 25);
        const QByteArray value = amount(random);
        const bool out = value.startsWith('-');
        return day + ',' + payees[i % 10] + ',' + (out ? value.mid(1) : QByteArray()) + ','
            + (out ? QByteArray() : value) + ",\"1,234.56\",Food:Groceries,memo " + QByteArray::number(i) + "\r\n";
    });
}

QByteArray qifFile()
{
    return fill("!Type:Bank\n", [](int i, std::mt19937& random) {
        return "D" + QByteArray::number(i / 28 % 12 + 1) + '/' + QByteArray::number(i % 28 + 1) + "'"
            + QByteArray::number(i / 336 % 25).rightJustified(2, '0') + "\nT" + amount(random) + "\nP" + payees[i % 10]
            + "\nMmemo " + QByteArray::number(i) + "\nLFood:Groceries\nC*\n^\n";
    });
}

QByteArray ofxFile()
{
    return fill("OFXHEADER:100\nDATA:OFXSGML\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKTRANLIST>\n",
        [](int i, std::mt19937& random) {
            return "<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>" + QByteArray::number(20000101 + i / 28 % 12 * 100 + i % 28)
                + "120000.000[-5:EST]\n<TRNAMT>" + amount(random) + "\n<FITID>" + QByteArray::number(i) + "\n<NAME>"
                + QByteArray(payees[i % 10]).replace('"', "&quot;") + "\n<MEMO>memo &amp; more\n</STMTTRN>\n";
        });
}

const DateParser& dates()
{
    static const DateParser parser(Calendar::system(), Instant::fromSeconds(1'765'000'000));
    return parser;
}

// The file, parsed twice untimed: the first parses in a fresh process also pay for faulting in
// and settling the heap a 25 MB statement needs (a second or more in a busy VM), which is the
// process's cost once, not the parser's.
QByteArray warmedUp(QByteArray data, ImportFormat format)
{
    for (int i = 0; i < 2; ++i) {
        benchmark::DoNotOptimize(StatementImporter::parse(data, format, dates()).size());
    }
    return data;
}

void parseFile(benchmark::State& state, const QByteArray& data, ImportFormat format)
{
    qsizetype lines = 0;
    for (auto _ : state) {
        lines = StatementImporter::parse(data, format, dates()).size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["MB"] = static_cast<double>(data.size()) / (1024.0 * 1024.0);
}

} // namespace

static void BM_StatementCSV25MB(benchmark::State& state)
{
    static const QByteArray data = warmedUp(csvFile(), ImportFormat::csv);
    parseFile(state, data, ImportFormat::csv);
}
BENCHMARK(BM_StatementCSV25MB)->Unit(benchmark::kMillisecond)->MinTime(2);

static void BM_StatementQIF25MB(benchmark::State& state)
{
    static const QByteArray data = warmedUp(qifFile(), ImportFormat::qif);
    parseFile(state, data, ImportFormat::qif);
}
BENCHMARK(BM_StatementQIF25MB)->Unit(benchmark::kMillisecond)->MinTime(2);

static void BM_StatementOFX25MB(benchmark::State& state)
{
    static const QByteArray data = warmedUp(ofxFile(), ImportFormat::ofx);
    parseFile(state, data, ImportFormat::ofx);
}
BENCHMARK(BM_StatementOFX25MB)->Unit(benchmark::kMillisecond)->MinTime(2);
