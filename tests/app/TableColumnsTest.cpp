#include "ScrolledAsDrawn.h"
#include "Settle.h"

#include "kit/Formatting.h"
#include "kit/MoneyText.h"
#include "kit/TableColumns.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace tobaru;

namespace
{

using Column = TableColumns::Column;

struct ShareCase {
    const char* name;
    QList<Column> columns;
    QList<int> figures;
    int available;
    QList<int> expected;
    int floor = TableColumns::noFloor;
};

} // namespace

TEST(TableColumnsTest, FiguresKeepTheirWidthWhileTextColumnsGiveWay)
{
    const QList<Column> register_ = {TableColumns::fixed(0, 22), TableColumns::figure(1),
        TableColumns::text(2, 60, 200, true), TableColumns::text(3, 50, 100), TableColumns::figure(4)};
    // Labels from 96 px up to the 246 px their longest needs.
    const QList<Column> labels
        = {TableColumns::text(0, 96, 246, true, true, true), TableColumns::figure(1), TableColumns::figure(2)};
    const QList<ShareCase> cases = {
        // Room beyond the ideals goes to the stretching column.
        {"roomy", register_, {0, 80, 0, 0, 120}, 622, {22, 80, 300, 100, 120}},
        // Exactly the ideals.
        {"ideal", register_, {0, 80, 0, 0, 120}, 522, {22, 80, 200, 100, 120}},
        // Half-way between the least and the ideal widths: each text column gives half its slack.
        {"tight", register_, {0, 80, 0, 0, 120}, 427, {22, 80, 130, 75, 120}},
        // Below the least widths the text columns stay at them and the table scrolls.
        {"cramped", register_, {0, 80, 0, 0, 120}, 200, {22, 80, 60, 50, 120}},
        // Below the least widths, text columns with a floor give way further, evenly...
        {"crowded", register_, {0, 80, 0, 0, 120}, 300, {22, 80, 42, 36, 120}, 20},
        // ...down to the floor, and only then does the table scroll.
        {"at the floor", register_, {0, 80, 0, 0, 120}, 200, {22, 80, 20, 20, 120}, 20},
        // A floor above a column's least width leaves that column at its least.
        {"floor above least", register_, {0, 80, 0, 0, 120}, 300, {22, 80, 55, 50, 120}, 55},
        // A hostile figure takes its room from the text columns, never the other way.
        {"huge figure", register_, {0, 80, 0, 0, 260}, 522, {22, 80, 97, 63, 260}},
        // Without a stretching column the spare room is left empty.
        {"no stretch", {TableColumns::text(0, 40, 80), TableColumns::figure(1)}, {0, 50}, 300, {80, 50}},
        // A column of labels gives way to its least where that brings every column into view...
        {"labels give way", labels, {0, 100, 100}, 300, {100, 100, 100}, 20},
        // ...and where the table scrolls sideways anyway, its labels read whole.
        {"labels whole while scrolling", labels, {0, 100, 100}, 250, {246, 100, 100}, 20},
    };
    for (const ShareCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<int> widths = TableColumns::share(c.columns, c.figures, c.available, c.floor);
        EXPECT_EQ(widths, c.expected);
    }
}

TEST(TableColumnsTest, ATableKeepsTheLargestAmountWholeAtAnyWidth)
{
    const Formatting formatting;
    const QString huge = MoneyText::formatted(*Decimal::parse("-999999999999.99"), false, u"CAD", formatting);
    const QString payee = QStringLiteral("Joint Savings & <b>Emergency</b> Fund ").repeated(6).left(200);
    QStandardItemModel model(3, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("Payee"), QStringLiteral("Amount"), QStringLiteral("Balance")});
    for (int row = 0; row < 3; ++row) {
        model.setItem(row, 0, new QStandardItem(row == 1 ? payee : QStringLiteral("&<b>x</b>")));
        model.setItem(row, 1, new QStandardItem(row == 2 ? huge : QStringLiteral("CA$1.00")));
        model.setItem(row, 2, new QStandardItem(QStringLiteral("CA$12.00")));
    }
    QTableView view;
    view.setModel(&model);
    TableColumns* columns = TableColumns::install(
        &view, {TableColumns::text(0, 60, 200, true), TableColumns::figure(1), TableColumns::figure(2)});
    view.show();
    const QFontMetrics metrics(view.font());
    for (const int width : {900, 500, 300, 120}) {
        SCOPED_TRACE(width);
        view.resize(width, 200);
        events::settle();
        QHeaderView* header = view.horizontalHeader();
        EXPECT_GT(header->sectionSize(1), metrics.horizontalAdvance(huge));
        EXPECT_GE(header->sectionSize(1), columns->figureWidth(1));
        EXPECT_GE(header->sectionSize(2), columns->figureWidth(2));
        // The payee gives way below its least width, down to a letter and an ellipsis, before
        // anything scrolls.
        EXPECT_GE(header->sectionSize(0), width >= 500 ? 60 : columns->textFloor());
        EXPECT_GT(columns->textFloor(), metrics.horizontalAdvance(QStringLiteral("W…")));
        EXPECT_LT(columns->textFloor(), 60);
        if (width >= 300) {
            // Nothing scrolls: the payee took what the figures left.
            EXPECT_LE(header->length(), view.viewport()->width());
        }
    }
    // A larger figure arriving widens its column.
    const int before = view.horizontalHeader()->sectionSize(2);
    model.setItem(0, 2, new QStandardItem(huge + huge));
    events::settle();
    EXPECT_GT(view.horizontalHeader()->sectionSize(2), before);
}

// A tree too narrow for its figures scrolls sideways; what the screen shows at each step is what
// is drawn now, its header included.
TEST(TableColumnsTest, ATreeScrolledSidewaysShowsWhatIsDrawnNow)
{
    const Formatting formatting;
    QStandardItemModel model(0, 4);
    model.setHorizontalHeaderLabels(
        {QStringLiteral("Category"), QStringLiteral("Budget"), QStringLiteral("Actual"), QStringLiteral("Left")});
    for (int row = 0; row < 4; ++row) {
        QList<QStandardItem*> items {new QStandardItem(QStringLiteral("Groceries and Household %1").arg(row))};
        for (const char* amount : {"-123456789.12", "98765432.10", "-1234.56"}) {
            auto* item = new QStandardItem(MoneyText::formatted(*Decimal::parse(amount), true, u"CAD", formatting));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            items.append(item);
        }
        model.appendRow(items);
    }
    QTreeView tree;
    tree.setModel(&model);
    tree.setRootIsDecorated(false);
    TableColumns::install(&tree,
        {TableColumns::text(0, 80, 200, true), TableColumns::figure(1), TableColumns::figure(2),
            TableColumns::figure(3)});
    tree.resize(300, 200);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    events::settle();
    scrolled::expectShownAsDrawn(tree);
}
