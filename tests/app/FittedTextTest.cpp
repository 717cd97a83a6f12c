/*
 * Tests how labels fit text into the width they are given. FittedLabel picks the first of several
 * texts that fits, or else cuts the last one with an ellipsis. Wrapping labels report the height
 * of their current lines, and Metric, EqualRow, the net worth footer, sidebar rows, screen headers
 * and the register title each keep their text inside their bounds. The full text stays available
 * in a tooltip or an accessor. Two local helpers state the shared rule: a shown text is one of the
 * offered forms or ends in "…", and a FittedLabel has a tooltip exactly when it is shortened. The
 * TwoLineLabel test also repaints under dark and light palettes and checks pixel colours.
 */
#include "LibraryViewFixture.h"
#include "PaintedInk.h"

#include "frame/ScreenHeader.h"
#include "kit/Appearance.h"
#include "kit/Color.h"
#include "kit/EqualRow.h"
#include "kit/FittedLabel.h"
#include "kit/Formatting.h"
#include "kit/Metric.h"
#include "kit/MoneyText.h"
#include "kit/TextLabel.h"
#include "kit/TwoLineLabel.h"
#include "kit/Typography.h"
#include "register/RegisterView.h"
#include "shell/ContentView.h"
#include "shell/DetailView.h"
#include "shell/MainWindow.h"
#include "sidebar/NetWorthFooter.h"
#include "sidebar/SidebarRowDelegate.h"
#include "sidebar/SidebarView.h"
#include "support/TestDecimal.h"

#include <QAccessible>
#include <QListWidget>

using namespace tobaru;

namespace
{

// Six repeats cut to 200 characters give a name far wider than any width used here. The <b> markup
// means the tooltip check in expectHonest only passes if the name is HTML-escaped there.
const QString longName = QStringLiteral("Joint Savings & <b>Emergency</b> Fund ").repeated(6).left(200);

// A shown text is the full one, one of the shorter forms, or visibly cut.
void expectWholeOrMarked(const QString& shown, const QStringList& texts)
{
    // A text counts as whole if it equals any of the offered forms; anything else must end in the
    // ellipsis to show it was cut.
    EXPECT_TRUE(texts.contains(shown) || shown.endsWith(u'…')) << shown.toStdString();
}

// What a label shows fits inside it, and whatever it leaves out is in its tooltip.
void expectHonest(const FittedLabel& label, const QStringList& texts)
{
    expectWholeOrMarked(label.text(), texts);
    // The width is measured with the label's own font metrics against its contents rect, so
    // margins reduce the room available.
    EXPECT_LE(label.fontMetrics().horizontalAdvance(label.text()), label.contentsRect().width())
        << label.text().toStdString();
    // The tooltip holds the escaped full text only when the label is shortened, and is empty
    // otherwise, so a label that fits carries no tooltip.
    if (label.isShortened()) {
        EXPECT_TRUE(label.toolTip().contains(label.fullText().toHtmlEscaped())) << label.toolTip().toStdString();
    } else {
        EXPECT_TRUE(label.toolTip().isEmpty());
    }
}

} // namespace

TEST(FittedLabelTest, ShowsTheFirstTextThatFitsElseTheLastCut)
{
    // The widths come from the same metrics passed to fitted, so full and compact are exact
    // thresholds. At full the first text fits, one pixel less falls to the compact one, and one
    // pixel under compact leaves only a cut.
    const QFontMetrics metrics {QFont()};
    const QStringList texts {QStringLiteral("CA$999,999,999,999.99"), QStringLiteral("CA$1T")};
    const int full = metrics.horizontalAdvance(texts[0]);
    const int compact = metrics.horizontalAdvance(texts[1]);
    EXPECT_EQ(FittedLabel::fitted(texts, metrics, full), texts[0]);
    EXPECT_EQ(FittedLabel::fitted(texts, metrics, full - 1), texts[1]);
    EXPECT_EQ(FittedLabel::fitted(texts, metrics, compact), texts[1]);
    const QString cut = FittedLabel::fitted(texts, metrics, compact - 1);
    EXPECT_TRUE(cut.endsWith(u'…')) << cut.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(cut), compact - 1);
    // An empty list of texts gives an empty string, whatever the width.
    EXPECT_EQ(FittedLabel::fitted({}, metrics, 100), QString());
}

// Adds nothing to LibraryViewFixture; the tests that need its store, context and app use it by
// this name.
class FittedTextTest : public LibraryViewFixture
{
};

// A wrapping label remembers its height at each width, and gives the height of the lines of the
// moment: after its text, its font or its margins change it is as tall as a plain wrapped label
// of the same text would be.
TEST(FittedLabelTest, AWrappingLabelIsAsTallAsItsLinesAfterEveryChange)
{
    const QString shortText = QStringLiteral("Rewards Visa is using 69% of its limit.");
    const QString longText = shortText.repeated(4);
    QLabel* wrapping = TextLabel::wrapping(shortText, Typography::body());
    // The unique_ptr takes ownership so that the wrapping label is deleted when the test ends.
    std::unique_ptr<QLabel> owner(wrapping);
    QLabel plain;
    plain.setTextFormat(Qt::PlainText);
    plain.setWordWrap(true);
    // The plain label is the reference. It copies the current text, font and margins, and must
    // report the same height at every width.
    const auto expectSameHeights = [&](const char* step) {
        plain.setText(wrapping->text());
        plain.setFont(wrapping->font());
        plain.setContentsMargins(wrapping->contentsMargins());
        // The widths go down and back up, so each width is asked twice. A height kept from before
        // a change would show as a mismatch on the second visit.
        for (const int width : {60, 140, 300, 140, 60}) {
            EXPECT_EQ(wrapping->heightForWidth(width), plain.heightForWidth(width)) << step << " at " << width;
        }
    };
    expectSameHeights("first text");
    wrapping->setText(longText);
    expectSameHeights("longer text");
    wrapping->setFont(Typography::title2());
    expectSameHeights("larger font");
    wrapping->setContentsMargins(0, 10, 0, 10);
    expectSameHeights("margins");
    const std::unique_ptr<QLabel> first(TextLabel::wrapping(shortText, Typography::body()));
    // Comparing with a fresh label of the short text ensures the equal heights above can't come
    // from both labels ignoring the longer text.
    EXPECT_GT(wrapping->heightForWidth(140), first->heightForWidth(140));
}

// A metric given no more than its least width shows its figure whole or compact, never cut.
TEST(FittedLabelTest, AMetricAtItsLeastWidthShowsItsFigureWholeOrCompact)
{
    // Zero, a middle figure, and the widest negative figure with cents, whose compact form must
    // fit where the whole one does not.
    for (const char* amount : {"0", "3850", "-999999999999.99"}) {
        SCOPED_TRACE(amount);
        Metric metric(QStringLiteral("Actual"), dec(amount), QColor(Qt::darkGreen), true);
        metric.show();
        // Only the width is tight: the least width from minimumSizeHint is the case under test,
        // while the height uses sizeHint.
        metric.resize(metric.minimumSizeHint().width(), metric.sizeHint().height());
        tobaru::events::settle();
        EXPECT_FALSE(metric.shownText().endsWith(QStringLiteral("…"))) << metric.shownText().toStdString();
    }
}

// Parts in an equal row share its width evenly, however much more one of them asks for; one
// whose least width is more than its share keeps it, and the others share the rest.
TEST(FittedLabelTest, AnEqualRowSharesItsWidthEvenly)
{
    QWidget row;
    // Two gaps of 18 among three parts leave 620 - 36 = 584 pixels. 584 / 3 is 194 remainder 2, so
    // the first two parts get 195, the last gets 194, and the row ends at x 619.
    auto* layout = new EqualRow(&row);
    layout->setSpacing(18);
    auto* wordy = new FittedLabel({QStringLiteral("Planned income less planned spending ").repeated(4)});
    auto* shorter = new QLabel(QStringLiteral("Actual"));
    shorter->setMinimumWidth(120);
    auto* third = new QLabel(QStringLiteral("Budget"));
    layout->addWidget(shorter);
    layout->addWidget(wordy);
    layout->addWidget(third);
    // The wordy label asks for more than the whole row, so equal widths show its size hint is not
    // honoured.
    ASSERT_GT(wordy->sizeHint().width(), 620);
    EXPECT_EQ(layout->minimumSize().width(),
        120 + wordy->minimumSizeHint().width() + third->minimumSizeHint().width() + 2 * 18);
    row.resize(620, 80);
    row.show();
    tobaru::events::settle();
    EXPECT_EQ(shorter->width(), 195);
    EXPECT_EQ(wordy->width(), 195);
    EXPECT_EQ(third->width(), 194);
    EXPECT_EQ(third->geometry().right(), 619);
    // A hidden part leaves its share to the others.
    third->hide();
    tobaru::events::settle();
    // With third hidden only one gap remains: (620 - 18) / 2 = 301.
    EXPECT_EQ(wordy->width(), 301);
    // Narrower than three equal shares of the least: the needy part keeps its least.
    third->show();
    row.resize(300, 80);
    tobaru::events::settle();
    // At 300 the room is 300 - 36 = 264. An even share of 88 is below shorter's 120, so shorter
    // keeps 120 and the other two split the remaining 144 as 72 each.
    EXPECT_EQ(shorter->width(), 120);
    EXPECT_EQ(wordy->width(), 72);
    EXPECT_EQ(third->width(), 72);
    EXPECT_EQ(third->geometry().right(), 299);
}

TEST_F(FittedTextTest, NetWorthFooterFiguresFitGiveWayOrShowTheyAreCut)
{
    // Net worth is assets plus liabilities: 343910.77 - 999999999999.99 = -999999656089.22, a
    // negative figure that must show red.
    const Decimal netWorth = dec("-999999656089.22");
    const Decimal assets = dec("343910.77");
    const Decimal liabilities = dec("-999999999999.99");
    const Formatting formatting;
    // Three narrowing widths, each in a fresh footer, so nothing fitted at one width carries into
    // the next.
    for (const int width : {340, 294, 220}) {
        SCOPED_TRACE(width);
        NetWorthFooter footer;
        footer.setFigures(netWorth, assets, liabilities, QStringLiteral("CAD"), formatting);
        footer.resize(width, footer.sizeHint().height());
        footer.show();
        settle();
        // Net worth may fall back to its compact money text. Assets and liabilities are offered
        // only their full text, so they either fit whole or are cut with an ellipsis.
        expectHonest(*footer.netWorthLabel(), FittedLabel::moneyTexts(netWorth, u"CAD", formatting));
        expectHonest(*footer.assetsLabel(), {footer.assetsLabel()->fullText()});
        expectHonest(*footer.liabilitiesLabel(), {footer.liabilitiesLabel()->fullText()});
        EXPECT_TRUE(footer.isNetWorthRed());
        // Side by side and inside the footer, never one over the other.
        EXPECT_LT(footer.assetsLabel()->geometry().right(), footer.liabilitiesLabel()->geometry().left());
        EXPECT_LE(footer.liabilitiesLabel()->geometry().right(), footer.width());
        EXPECT_LE(footer.netWorthLabel()->geometry().right(), footer.width());
        // The net worth label starts no nearer than 14 pixels to the footer's left edge.
        EXPECT_GE(footer.netWorthLabel()->geometry().left(), 14);
    }
}

TEST_F(FittedTextTest, SidebarRowKeepsItsBalanceHonestAndLetsTheNameGiveWay)
{
    Library library(QStringLiteral("CAD"));
    // One account has the long name and a large positive balance, the other a short name and a
    // large negative balance, so both a crowded name and a wide figure are tried.
    library.accounts = {makeAccount(longName, AccountType::savings, "999999999999.99"),
        makeAccount(QStringLiteral("Visa"), AccountType::creditCard, "-999999656089.22")};
    store->replaceLibrary(library);
    SidebarView view(context);
    view.resize(294, 700);
    view.show();
    settle();

    const QFont titleFont = view.list()->font();
    const QFontMetrics balanceMetrics(Typography::withMonospacedDigits(Typography::callout()));
    const QFontMetrics titleMetrics(titleFont);
    for (const Account& account : store->library().accounts) {
        SCOPED_TRACE(account.name.toStdString());
        const QListWidgetItem* row = view.row(SidebarItem::account(account.id));
        ASSERT_NE(row, nullptr);
        const QModelIndex index = view.list()->model()->index(view.list()->row(row), 0);
        // The balance's money texts, full first then compact, are the forms a row may show whole;
        // texts[0] is the full figure the tooltip must carry.
        const QStringList texts = FittedLabel::moneyTexts(store->index()->balance(account.id), u"CAD", Formatting());
        EXPECT_TRUE(row->toolTip().contains(texts[0])) << row->toolTip().toStdString();
        // The widths narrow to 60 pixels; at each one the balance must still leave room for the
        // name.
        for (const int width : {400, 250, 160, 60}) {
            SCOPED_TRACE(width);
            const QString shown = SidebarRowDelegate::fittedBalance(index, titleFont, width);
            expectWholeOrMarked(shown, texts);
            // The name keeps room for a few letters and its ellipsis.
            EXPECT_LE(balanceMetrics.horizontalAdvance(shown) + titleMetrics.averageCharWidth() * 6, width);
        }
    }
}

TEST_F(FittedTextTest, ALongTitleIsCutInItsOwnSpace)
{
    ScreenHeader header(longName);
    // The header's least width stays under 200 pixels, so a long title never forces a wide window;
    // the title is cut instead.
    EXPECT_LT(header.minimumSizeHint().width(), 200);
    header.resize(400, header.sizeHint().height());
    header.show();
    settle();
    // title() keeps the full text while shownTitle() gives the cut one; setting a short title
    // afterwards shows it whole again.
    EXPECT_EQ(header.title(), longName);
    EXPECT_TRUE(header.shownTitle().endsWith(u'…')) << header.shownTitle().toStdString();
    header.setTitle(QStringLiteral("Budget"));
    settle();
    EXPECT_EQ(header.shownTitle(), QStringLiteral("Budget"));
}

TEST_F(FittedTextTest, ALongAccountNameNeitherNarrowsTheSidebarNorPushesTheTitleOff)
{
    Library library(QStringLiteral("CAD"));
    library.accounts = {makeAccount(QStringLiteral("Chequing"), AccountType::chequing, "10"),
        makeAccount(longName, AccountType::savings, "999999999999.99")};
    writeOpenLibrary(library);
    TobaruApp& app = startApp();
    ASSERT_TRUE(started);
    app.showMainWindow();
    MainWindow* window = app.mainWindow();
    window->resize(1100, 700);
    settle();
    auto* sidebar = qobject_cast<SidebarView*>(window->contentView()->sidebar());
    ASSERT_NE(sidebar, nullptr);

    // The sidebar width with the short-named account selected is the baseline that the long-named
    // selection must not change.
    sidebar->list()->setCurrentItem(sidebar->row(SidebarItem::account(library.accounts[0].id)));
    settle();
    const int sidebarWidth = sidebar->width();
    sidebar->list()->setCurrentItem(sidebar->row(SidebarItem::account(library.accounts[1].id)));
    settle();
    EXPECT_EQ(sidebar->width(), sidebarWidth);

    auto* registerView = qobject_cast<RegisterView*>(window->contentView()->detailView()->currentScreen());
    ASSERT_NE(registerView, nullptr);
    auto* title = qobject_cast<FittedLabel*>(registerView->titleLabel());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->fullText(), longName);
    EXPECT_TRUE(title->isShortened());
    // The title's rect is mapped into window coordinates so that its right edge can be compared
    // with the window's width.
    const QRect titleInWindow(title->mapTo(window, QPoint(0, 0)), title->size());
    EXPECT_LE(titleInWindow.right(), window->width());
    expectHonest(*title, {longName});
}

// A symbol over its name in one painted widget: each line is cut with "…" to the room it gets,
// never to more than its widest, and both take their colours from the palette in use when they
// are painted, so switching between light and dark while it shows repaints it in the new one.
TEST(TwoLineLabelTest, CutsEachLineToItsRoomAndPaintsInThePaletteOfTheMoment)
{
    // Repeated three times, the name is wider than the 300-pixel cap at every width tried, so the
    // caption is always cut. The <b> text must come through as plain characters, because the
    // caption is compared as a prefix of the raw name.
    const QString name = QStringLiteral("Vanguard S&P 500 Index ETF <b>CAD</b> Hedged Units ").repeated(3);
    TwoLineLabel label(QStringLiteral("VFV"), name, 300);
    label.resize(label.sizeHint());
    EXPECT_LE(label.sizeHint().width(), 300);
    const struct {
        int width;
        bool titleCut;
    } widths[] = {{2000, false}, {300, false}, {120, false}, {20, true}};
    for (const auto& w : widths) {
        SCOPED_TRACE(w.width);
        label.resize(w.width, label.sizeHint().height());
        // The room for each line is the given width, never more than the 300 passed at
        // construction.
        const int room = std::min(w.width, 300);
        const QString caption = label.shownCaption();
        EXPECT_TRUE(caption.endsWith(u'…')) << caption.toStdString();
        // Dropping the ellipsis must leave a prefix of the name, so the text is cut only at its
        // end.
        EXPECT_TRUE(name.startsWith(caption.chopped(1))) << caption.toStdString();
        QFont captionFont = Typography::caption();
        EXPECT_LE(QFontMetrics(captionFont).horizontalAdvance(caption), room);
        EXPECT_EQ(label.shownTitle() != QStringLiteral("VFV"), w.titleCut) << label.shownTitle().toStdString();
    }
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&label);
    ASSERT_NE(accessible, nullptr);
    // The accessible name joins the symbol and the full, uncut name with ", ".
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("VFV, ") + name);
    EXPECT_EQ(accessible->role(), QAccessible::StaticText);

    const QPalette original = QApplication::palette();
    label.resize(label.sizeHint());
    // The title line is sampled from the top half of the grab and the caption from the bottom
    // half.
    const QRect titleLine(0, 0, label.width(), label.height() / 2);
    const QRect captionLine(0, label.height() / 2 + 1, label.width(), label.height() / 2 - 1);
    for (const Appearance::Scheme scheme : {Appearance::Scheme::dark, Appearance::Scheme::light}) {
        SCOPED_TRACE(scheme == Appearance::Scheme::dark ? "dark" : "light");
        QApplication::setPalette(Appearance::palette(scheme));
        // Processing events lets the palette change reach the label before it is grabbed.
        QApplication::processEvents();
        const QPalette palette = QApplication::palette();
        const QImage image = label.grab().toImage();
        const QColor ground = painted::background(image, label.rect());
        const QColor text = palette.color(QPalette::Active, QPalette::WindowText);
        EXPECT_LE(painted::distance(painted::ink(image, titleLine), text), 40);
        // The expected caption colour is Color::secondary composited over the painted background,
        // so any alpha it carries is accounted for.
        const QColor grey = painted::over(Color::secondary(palette), ground);
        EXPECT_LE(painted::distance(painted::ink(image, captionLine), grey), 40)
            << painted::ink(image, captionLine).name().toStdString() << " for " << grey.name().toStdString();
    }
    // Restores the palette so that later tests don't run under whichever scheme was set last.
    QApplication::setPalette(original);
}
