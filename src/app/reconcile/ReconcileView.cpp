/*
 * Builds the reconcile sheet: statement date and ending balance fields on top, the tick table in
 * the middle, and the running figures with Mark All, Cancel and Finish below. All state lives in
 * the Reconciliation member, which the table model reads directly. Every edit path updates the
 * reconciliation first, then redraws from it. A date change, a store index change and the first
 * build call relisted, which sets the title, resets the model and shows figures. Balance edits,
 * ticks and unreadable text call showFigures, which only refreshes numbers, colours and the Finish
 * button. Finish takes in a typed date, applies the reconciliation as one store mutation and
 * closes the sheet.
 */
#include "ReconcileView.h"

#include "ReconcileTableModel.h"
#include "frame/SheetScaffold.h"
#include "index/LibraryIndex.h"
#include "kit/AmountField.h"
#include "kit/Color.h"
#include "kit/DateField.h"
#include "kit/MoneyText.h"
#include "kit/RowKeys.h"
#include "kit/SteadyButton.h"
#include "kit/TableColumns.h"
#include "kit/Typography.h"
#include "money/Clock.h"
#include "store/LibraryStore.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tobaru
{

ReconcileView::ReconcileView(const ShellContext& context, const QUuid& accountID, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_reconciliation(accountID, context.clock->now(), context.clock->calendar())
{
    // As wide as its figures and buttons need, and never narrower than 720.
    setFixedHeight(620);
    setMinimumWidth(720);
    // Loaded before any widget exists, so the first ticks and the ending balance taken from the
    // cleared balance are in place when the date and balance fields are seeded from them below.
    m_reconciliation.load(m_context.store->index());

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    // ---- Header
    auto* header = new QVBoxLayout;
    header->setContentsMargins(20, 20, 20, 20);
    header->setSpacing(12);
    auto* instruction = new QLabel(QStringLiteral(
        "Tick each transaction that appears on your statement. When the difference is zero, your register "
        "matches the bank."));
    instruction->setWordWrap(true);
    instruction->setForegroundRole(QPalette::PlaceholderText);
    header->addWidget(instruction);
    auto* inputs = new QHBoxLayout;
    inputs->setSpacing(20);
    auto* dateLabel = new QLabel(QStringLiteral("Statement Date"));
    m_date = new DateField(m_context.clock->calendar());
    m_date->setObjectName(QStringLiteral("statementDate"));
    m_date->setValue(m_reconciliation.statementDate());
    dateLabel->setBuddy(m_date);
    // A new date can bring rows in or hide them, so the whole listing, title and figures are
    // redone.
    connect(m_date, &DateField::valueEdited, this, [this](Instant date) {
        m_reconciliation.setStatementDate(date);
        relisted();
    });
    // Unreadable text changes only whether Finish is enabled, which showFigures decides.
    connect(m_date, &DateField::unreadableChanged, this, &ReconcileView::showFigures);
    auto* dateColumn = new QVBoxLayout;
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(dateLabel);
    dateRow->addWidget(m_date);
    dateColumn->addLayout(dateRow);
    dateColumn->addWidget(m_date->makeProblemLabel());
    inputs->addLayout(dateColumn);
    auto* balanceLabel = new QLabel(QStringLiteral("Ending Balance"));
    m_balance = new AmountField(QStringLiteral("Ending Balance"));
    m_balance->setObjectName(QStringLiteral("endingBalance"));
    m_balance->setFixedWidth(120);
    m_balance->setValue(m_reconciliation.statementBalance());
    balanceLabel->setBuddy(m_balance);
    // The balance changes only the difference, not the rows, so the figures are enough.
    connect(m_balance, &AmountField::valueEdited, this, [this](const Decimal& balance) {
        m_reconciliation.setStatementBalance(balance);
        showFigures();
    });
    connect(m_balance, &AmountField::unreadableChanged, this, &ReconcileView::showFigures);
    auto* balanceColumn = new QVBoxLayout;
    auto* balanceRow = new QHBoxLayout;
    balanceRow->addWidget(balanceLabel);
    balanceRow->addWidget(m_balance);
    balanceColumn->addLayout(balanceRow);
    balanceColumn->addWidget(m_balance->makeProblemLabel());
    inputs->addLayout(balanceColumn);
    inputs->addStretch(1);
    header->addLayout(inputs);
    stack->addLayout(header);

    // ---- The rows to tick
    m_model = new ReconcileTableModel(m_reconciliation, m_context.clock->calendar(), this);
    m_model->setCurrencyCode(m_context.currencyCode());
    // A tick changes the cleared total and the difference.
    connect(m_model, &ReconcileTableModel::ticksChanged, this, &ReconcileView::showFigures);
    m_table = new QTableView;
    m_table->setObjectName(QStringLiteral("rows"));
    m_table->setModel(m_model);
    // Arrows move the keyboard's row and Space ticks it.
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab leaves the table instead of walking its cells.
    m_table->setTabKeyNavigation(false);
    // The filter gives the keyboard a row when the table gains focus; see eventFilter.
    m_table->installEventFilter(this);
    // Space goes through the model, so the reconciliation and the figures update as they do for a
    // click.
    RowKeys::of(m_table).toggle([this](const QModelIndex& index) { m_model->toggle(index.row()); });
    // Sorting stays off because model rows index the reconciliation's rows directly, in its order.
    m_table->setSortingEnabled(false);
    m_table->setMinimumHeight(300);
    m_table->verticalHeader()->hide();
    m_table->setShowGrid(false);
    m_table->setAlternatingRowColors(true);
    // Dates and amounts keep their figures whole; the payee takes the room they leave.
    TableColumns::install(m_table,
        {TableColumns::fixed(ReconcileTableModel::tick, 24), TableColumns::figure(ReconcileTableModel::date),
            TableColumns::text(ReconcileTableModel::payee, 80, 240, true),
            TableColumns::figure(ReconcileTableModel::amount)});
    stack->addWidget(m_table, 1);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    stack->addWidget(divider);

    // ---- Figures and buttons
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(16, 16, 16, 16);
    bar->setSpacing(22);
    // The three figures sit before the stretch and the buttons after it, so the buttons keep to
    // the right edge.
    m_last = makeFigure(QStringLiteral("Last Reconciled"), bar);
    m_cleared = makeFigure(QStringLiteral("Cleared"), bar);
    m_difference = makeFigure(QStringLiteral("Difference"), bar);
    bar->addStretch(1);
    m_markAll = new QPushButton(QStringLiteral("Mark All"));
    m_markAll->setObjectName(QStringLiteral("markAll"));
    // Only Finish is marked default below; the other buttons are not made default on focus.
    m_markAll->setAutoDefault(false);
    connect(m_markAll, &QPushButton::clicked, this, [this] {
        // Mark All changes every row's tick, so the model is reset rather than signalled row by
        // row, then the figures follow.
        m_reconciliation.markAll();
        m_model->relisted();
        showFigures();
    });
    bar->addWidget(m_markAll);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setAutoDefault(false);
    // Cancel makes no store mutation; the ticks and typed values go with the sheet.
    connect(cancel, &QPushButton::clicked, this, [this] { dismissSheet(this); });
    bar->addWidget(cancel);
    // As wide as its longer title: Mark All and Cancel stay where they are as the figures
    // change it.
    auto* finish = new SteadyButton;
    finish->setTitles(Reconciliation::finishTitles());
    m_finish = finish;
    m_finish->setObjectName(QStringLiteral("finish"));
    m_finish->setDefault(true);
    connect(m_finish, &QPushButton::clicked, this, &ReconcileView::finish);
    bar->addWidget(m_finish);
    // Buttons keep their whole titles: the sheet widens rather than cut one.
    for (QPushButton* button : {m_markAll, cancel, m_finish}) {
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    stack->addLayout(bar);

    // Undo or redo elsewhere while the sheet is open lists the rows again from the new index.
    connect(m_context.store, &LibraryStore::indexChanged, this, [this] {
        // Ticks are kept by id across the new listing, so rows removed elsewhere simply drop out
        // of the cleared sum.
        m_reconciliation.setIndex(m_context.store->index());
        relisted();
    });
    // The first full showing, once every widget it touches exists.
    relisted();
}

ReconcileView::~ReconcileView() = default;

ReconcileView::Figure ReconcileView::makeFigure(const QString& title, QLayout* into)
{
    // Each figure is a caption over a monospaced amount in its own column. `into` is cast to
    // QBoxLayout, so callers must pass a box layout; here it is always the bar.
    Figure figure;
    auto* column = new QVBoxLayout;
    column->setSpacing(1);
    figure.title = new QLabel(title);
    figure.title->setFont(Typography::caption());
    figure.amount = new MoneyText;
    figure.amount->setFont(Typography::withMonospacedDigits(Typography::headline()));
    figure.amount->setCurrencyCode(m_context.currencyCode());
    column->addWidget(figure.title);
    column->addWidget(figure.amount);
    static_cast<QBoxLayout*>(into)->addLayout(column);
    return figure;
}

void ReconcileView::relisted()
{
    // Shown in the sheet's title bar.
    setWindowTitle(m_reconciliation.title());
    m_model->relisted();
    showFigures();
}

void ReconcileView::showFigures()
{
    // Last Reconciled and Cleared keep secondary captions; the Difference caption takes its tint
    // below.
    for (const Figure* figure : {&m_last, &m_cleared}) {
        Color::setTextShade(*figure->title, QPalette::WindowText, Color::Shade::secondary);
    }
    m_last.amount->setAmount(m_reconciliation.lastReconciled());
    m_cleared.amount->setAmount(m_reconciliation.clearedTotal());
    m_difference.amount->setAmount(m_reconciliation.difference());
    // Green when the difference is zero, orange otherwise; the caption uses the same tint at 75%
    // opacity.
    const QColor tint = m_reconciliation.isBalanced() ? Color::green() : Color::orange();
    QColor faded = tint;
    faded.setAlphaF(0.75f);
    Color::setTextColor(*m_difference.amount, QPalette::WindowText, tint);
    Color::setTextColor(*m_difference.title, QPalette::WindowText, faded);
    // The title switches between the plain finish and the adjustment finish; the steady button's
    // width does not change with it.
    m_finish->setText(m_reconciliation.finishTitle());
    m_finish->setToolTip(m_reconciliation.finishToolTip());
    // The ending balance and date shown must be the ones used: unreadable text would leave the old ones.
    m_finish->setEnabled(!m_balance->hasUnreadableText() && !m_date->hasUnreadableText());
}

bool ReconcileView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_table) {
        // On focus with no current cell, the current index goes to the first row's tick cell, so
        // arrows and Space work at once; an empty table is left alone.
        if (event->type() == QEvent::FocusIn && !m_table->currentIndex().isValid() && m_model->rowCount() > 0) {
            m_table->setCurrentIndex(m_model->index(0, ReconcileTableModel::tick));
        }
    }
    // The event is never consumed; the table still handles its own focus.
    return QWidget::eventFilter(watched, event);
}

void ReconcileView::finish()
{
    // A date typed and not yet taken in is taken now, relisting the rows it brings in.
    m_date->commit();
    // While either field holds unreadable text, nothing is written and the sheet stays open.
    if (m_balance->hasUnreadableText() || m_date->hasUnreadableText()) {
        return;
    }
    // The sheet closes after its edit: it need not list the rows again from the new index.
    m_context.store->disconnect(this);
    // The store hands its library to Reconciliation::finish, which does nothing when the account
    // is gone.
    m_context.store->mutate(
        QStringLiteral("Reconcile"), [this](Library& library) { m_reconciliation.finish(library); });
    // The sheet closes even when the account no longer existed and nothing was booked.
    dismissSheet(this);
}

} // namespace tobaru
