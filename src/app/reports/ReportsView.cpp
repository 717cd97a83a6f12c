/*
 * The reports screen shows a list of report kinds on the left. On the right are the title and
 * period line, one chart card per report kind (created on first use), and a Details grid backed by
 * ReportTableModel. Choosing a report, range or roll-up goes through a setter that saves the
 * choice where settings allow and calls markStale instead of redrawing at once. refresh then
 * rebuilds the title, chart and table from one ReportSource taken from the store's current index.
 * The range picker and the Export CSV action are built here and handed out through toolbarActions.
 */
#include "ReportsView.h"

#include "ReportChart.h"
#include "ReportPeriod.h"
#include "ReportSource.h"
#include "ReportTableModel.h"
#include "index/LibraryIndex.h"
#include "kit/Card.h"
#include "kit/Color.h"
#include "kit/FittedLabel.h"
#include "kit/Icons.h"
#include "kit/RowKeys.h"
#include "kit/ScreenPage.h"
#include "kit/TableColumns.h"
#include "kit/TextLabel.h"
#include "kit/Typography.h"
#include "money/Clock.h"
#include "store/LibraryStore.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>

namespace tobaru
{

namespace
{

constexpr int listWidth = 220;
// Rows the Details grid shows before it scrolls on its own.
constexpr int visibleTableRows = 24;
// The least width of a label column of the grid.
constexpr int labelColumnWidth = 96;

} // namespace

// The saved report and range are read in the initializers, before the list and picker are built,
// so both open on the saved choices.
ReportsView::ReportsView(ShellContext context, QWidget* parent)
    : Screen(parent)
    , m_context(context)
    , m_settings(*context.preferences)
    , m_report(m_settings.report())
    , m_range(m_settings.range())
    , m_exportFile(context.preferences)
{
    setObjectName(QStringLiteral("reportsView"));
    setWindowTitle(QStringLiteral("Reports"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeList());
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Plain);
    Color::setTextShade(*divider, QPalette::WindowText, Color::Shade::separator);
    layout->addWidget(divider);
    layout->addWidget(makeDetail(), 1);
    makeToolbar();
    refreshOn(m_context.store, &LibraryStore::indexChanged);
    markStale();
}

ReportsView::~ReportsView() = default;

QWidget* ReportsView::makeList()
{
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("reportList"));
    m_list->setFixedWidth(listWidth);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setIconSize(QSize(16, 16));
    // Items are added in allCases order, so a list row equals the report's enum value. The casts
    // between rows and kinds in this file depend on that.
    for (const ReportKind kind : allCases<ReportKind>()) {
        auto* item = new QListWidgetItem(Icons::icon(symbolName(kind)), title(kind), m_list);
        item->setData(Qt::UserRole, rawValue(kind));
    }
    // The row is set before the connect, so the initial selection doesn't call setReport.
    m_list->setCurrentRow(static_cast<int>(m_report));
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // A selection of nothing keeps the report shown.
        if (row >= 0 && row < static_cast<int>(caseCount<ReportKind>)) {
            setReport(static_cast<ReportKind>(row));
        } else {
            m_list->setCurrentRow(static_cast<int>(m_report));
        }
    });
    return m_list;
}

QWidget* ReportsView::makeDetail()
{
    auto* page = new ScreenPage;
    page->column()->setSpacing(18);

    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    QFont titleFont = Typography::title2();
    titleFont.setWeight(QFont::DemiBold);
    // The title and its period elide in their own space, the full text in the tooltip.
    m_title = new FittedLabel;
    m_title->setFont(titleFont);
    m_title->setObjectName(QStringLiteral("reportTitle"));
    titles->addWidget(m_title);
    m_description = new FittedLabel;
    m_description->setFont(Typography::body());
    Color::setTextShade(*m_description, QPalette::WindowText, Color::Shade::secondary);
    m_description->setObjectName(QStringLiteral("reportPeriod"));
    titles->addWidget(m_description);
    headerRow->addLayout(titles, 1);
    m_rollUpSwitch = new QCheckBox(QStringLiteral("Group Subcategories"));
    m_rollUpSwitch->setObjectName(QStringLiteral("groupSubcategories"));
    m_rollUpSwitch->setFont(Typography::callout());
    // Unlike the report and the range, the roll-up choice is not read from settings.
    m_rollUpSwitch->setChecked(m_rollUp);
    // setRollUp sets the checkbox again; setChecked with an unchanged state emits no toggled, so
    // this doesn't loop.
    connect(m_rollUpSwitch, &QCheckBox::toggled, this, &ReportsView::setRollUp);
    headerRow->addWidget(m_rollUpSwitch, 0, Qt::AlignTop);
    page->addPart(header);

    m_chartCards = new QWidget;
    auto* cards = new QVBoxLayout(m_chartCards);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(0);
    m_chartCards->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    page->addPart(m_chartCards);

    auto* details = new Card(QStringLiteral("Details"), QStringLiteral("tablecells"));
    // The model is parented to the screen, not to the table view.
    m_model = new ReportTableModel(this);
    m_model->setFonts(Typography::callout(), Typography::caption());
    m_model->setNegativeColor(Color::red());
    m_tableView = new QTableView;
    m_tableView->setObjectName(QStringLiteral("reportTable"));
    m_tableView->setModel(m_model);
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setShowGrid(false);
    m_tableView->setWordWrap(false);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Reached with Tab, the table shows the row its arrows move from.
    RowKeys::of(m_tableView);
    m_tableView->verticalHeader()->hide();
    m_tableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row has the same fixed height: the callout font's height plus 9 pixels. fitTableHeight
    // computes the grid's height from this one size.
    m_tableView->verticalHeader()->setDefaultSectionSize(QFontMetrics(Typography::callout()).height() + 9);
    m_tableView->horizontalHeader()->setHighlightSections(false);
    // Figures and labels whole; past that the table scrolls sideways.
    TableColumns::install(m_tableView, [model = m_model] {
        QList<TableColumns::Column> columns;
        for (int column = 0; column < model->columnCount(); ++column) {
            columns.append(model->table().numericColumns.contains(column)
                    ? TableColumns::figure(column)
                    : TableColumns::text(column, labelColumnWidth, 160, true, true, true));
        }
        return columns;
    });
    QPalette palette = m_tableView->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    m_tableView->setPalette(palette);
    // The grid's text can be selected and copied.
    auto* copy = new QAction(QStringLiteral("Copy"), m_tableView);
    copy->setShortcut(QKeySequence::Copy);
    // WidgetShortcut limits the copy shortcut to the grid while the grid has focus.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, [this] { QGuiApplication::clipboard()->setText(selectedText()); });
    m_tableView->addAction(copy);
    // The same Copy action serves as the grid's context menu.
    m_tableView->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The horizontal scroll bar's range changes when it appears or goes, and that re-fits the
    // height so the bar doesn't cover the last row.
    connect(m_tableView->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &ReportsView::fitTableHeight);
    details->setContent(m_tableView);
    page->addPart(details);
    return page;
}

void ReportsView::makeToolbar()
{
    m_rangePicker = new QComboBox;
    m_rangePicker->setObjectName(QStringLiteral("dateRange"));
    m_rangePicker->setAccessibleName(QStringLiteral("Date Range"));
    m_rangePicker->setToolTip(QStringLiteral("Report period"));
    for (const DateRangePreset preset : allCases<DateRangePreset>()) {
        m_rangePicker->addItem(title(preset), rawValue(preset));
    }
    // Picker rows follow allCases order, so the index equals the preset's enum value, as in the
    // report list.
    m_rangePicker->setCurrentIndex(static_cast<int>(m_range));
    connect(
        m_rangePicker, &QComboBox::activated, this, [this](int row) { setRange(static_cast<DateRangePreset>(row)); });
    auto* rangeAction = new QWidgetAction(this);
    rangeAction->setText(QStringLiteral("Date Range"));
    rangeAction->setDefaultWidget(m_rangePicker);
    m_rangeAction = rangeAction;

    m_export = new QAction(Icons::icon(u"square.and.arrow.up"), QStringLiteral("Export CSV"), this);
    m_export->setObjectName(QStringLiteral("exportCSV"));
    m_export->setToolTip(QStringLiteral("Export this report as a spreadsheet"));
    connect(m_export, &QAction::triggered, this, &ReportsView::exportCSV);
}

QList<QAction*> ReportsView::toolbarActions() const
{
    return {m_rangeAction, m_export};
}

void ReportsView::setReport(ReportKind report)
{
    // The list is set first so that a call from elsewhere also moves the selection. When the list
    // itself calls, its row is already current and no signal follows.
    m_list->setCurrentRow(static_cast<int>(report));
    if (report == m_report) {
        return;
    }
    m_report = report;
    m_settings.setReport(report);
    markStale();
}

void ReportsView::setRange(DateRangePreset range)
{
    // Same pattern as setReport: show the choice, then save and mark stale only on a change.
    m_rangePicker->setCurrentIndex(static_cast<int>(range));
    if (range == m_range) {
        return;
    }
    m_range = range;
    m_settings.setRange(range);
    markStale();
}

void ReportsView::setRollUp(bool on)
{
    m_rollUpSwitch->setChecked(on);
    if (on == m_rollUp) {
        return;
    }
    m_rollUp = on;
    markStale();
}

DateInterval ReportsView::interval() const
{
    // Recomputed on every call from the clock's current time.
    return ReportPeriod::interval(
        m_range, *m_context.store->index(), m_context.clock->now(), m_context.clock->calendar());
}

QString ReportsView::rangeDescription() const
{
    // Uses a default Formatting, as refresh does, so this text matches the shown line.
    return ReportPeriod::description(m_report, m_range, interval(), m_context.clock->calendar(), Formatting());
}

ReportTable ReportsView::table() const
{
    const std::shared_ptr<const LibraryIndex> index = m_context.store->index();
    // Holding the shared_ptr keeps the index alive while the source refers to it.
    const ReportSource source {*index, interval(), m_rollUp, m_context.clock->calendar(), Formatting()};
    return ReportTable::make(m_report, source);
}

ReportChart* ReportsView::chart() const
{
    return m_charts[static_cast<std::size_t>(m_report)];
}

ReportChart* ReportsView::chartFor(ReportKind kind)
{
    // A reference into the array, so a newly made chart is stored in its slot. Each chart is
    // created on first use inside its own hidden Card in the chart column.
    ReportChart*& chart = m_charts[static_cast<std::size_t>(kind)];
    if (!chart) {
        auto* card = new Card(title(kind), symbolName(kind));
        chart = new ReportChart(kind);
        card->setContent(chart);
        card->hide();
        m_chartCards->layout()->addWidget(card);
    }
    return chart;
}

void ReportsView::refresh()
{
    // The index, calendar and period are taken once and shared by the title, chart and table, so
    // all three describe the same data.
    const std::shared_ptr<const LibraryIndex> index = m_context.store->index();
    const Calendar calendar = m_context.clock->calendar();
    const Formatting formatting;
    const DateInterval period = ReportPeriod::interval(m_range, *index, m_context.clock->now(), calendar);
    const ReportSource source {*index, period, m_rollUp, calendar, formatting};
    const QString currency = m_context.currencyCode();

    m_title->setTexts({title(m_report)});
    m_description->setTexts({ReportPeriod::description(m_report, m_range, period, calendar, formatting)});
    m_rollUpSwitch->setVisible(offersRollUp(m_report));
    // Net worth and the portfolio keep the picker visible but disabled, since their period doesn't
    // depend on it.
    m_rangePicker->setEnabled(usesDateRange(m_report));

    ReportChart* chart = chartFor(m_report);
    chart->update(source, currency);
    // Only the current report's card stays visible; the hidden charts are not updated.
    for (const ReportChart* other : m_charts) {
        if (other && other != chart) {
            other->parentWidget()->hide();
        }
    }
    chart->parentWidget()->show();

    m_model->setCurrencyCode(currency);
    m_model->setTable(
        ReportTable::make(m_report, source), m_report == ReportKind::portfolio ? QSet<int> {2} : QSet<int> {});
    // rangeChanged covers only scroll bar changes, so a new row count needs this direct call.
    fitTableHeight();
}

void ReportsView::fitTableHeight()
{
    // Rows past visibleTableRows scroll inside the grid. For example, 30 rows with a 25-pixel row
    // height and a 24-pixel header give 24 + 24 × 25 + 2 = 626 pixels.
    const int rows = std::min(m_model->rowCount(), visibleTableRows);
    int height = m_tableView->horizontalHeader()->sizeHint().height()
        + rows * m_tableView->verticalHeader()->defaultSectionSize() + 2;
    // A table that scrolls sideways keeps its last row above the scroll bar.
    if (m_tableView->horizontalScrollBar()->maximum() > 0) {
        height += m_tableView->horizontalScrollBar()->sizeHint().height();
    }
    m_tableView->setFixedHeight(height);
}

QString ReportsView::selectedText() const
{
    QList<int> rows;
    // selectedRows is not necessarily in row order, hence the sort so rows are copied top to
    // bottom.
    for (const QModelIndex& index : m_tableView->selectionModel()->selectedRows()) {
        rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    QStringList lines;
    for (const int row : std::as_const(rows)) {
        QStringList cells;
        for (int column = 0; column < m_model->columnCount(); ++column) {
            // Copies the display text, so amounts come out as formatted money, unlike the plain
            // cells of the CSV export.
            cells.append(m_model->index(row, column).data().toString());
        }
        lines.append(cells.join(u'\t'));
    }
    return lines.join(u'\n');
}

void ReportsView::setSavePathChooser(SavePathChooser chooser)
{
    // Wraps the simpler chooser to fit ExportFile's chooser, ignoring the format and preferences;
    // an empty path becomes no path.
    m_exportFile.setChooser([chooser = std::move(chooser)](QWidget* parent, const QString& suggestedName,
                                const ExportFile::Format&, const Preferences*) -> std::optional<QString> {
        const QString path = chooser(parent, suggestedName);
        return path.isEmpty() ? std::nullopt : std::optional(path);
    });
}

void ReportsView::setFileWriter(std::shared_ptr<const FileWriter> writer)
{
    m_exportFile.setWriter(std::move(writer));
}

void ReportsView::exportCSV()
{
    // Builds a fresh table for export and names the file after the report's title, such as "Tax
    // Summary.csv".
    m_exportFile.save(this, table().csv(), title(m_report) + QStringLiteral(".csv"), ExportFile::csv());
}

} // namespace tobaru
