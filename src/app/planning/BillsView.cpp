/*
 * Builds the Bills & Income screen: three summary metrics, a projected-balance chart for one
 * account, the upcoming due dates with Enter and Skip, and a table of every reminder. The
 * constructor makes the widgets once and ties them to the store's indexChanged through refreshOn.
 * setHorizonDays and setForecastAccountID only change state and call markStale; refresh then
 * recomputes every part from the current index, clock and currency. refresh keeps the listed
 * occurrences in m_upcoming, and each list row carries its position there, so enter and skip find
 * the occurrence by that position. Edits go back to the store.
 */
#include "BillsView.h"

#include "ReminderDraft.h"
#include "RemindersModel.h"
#include "UpcomingList.h"
#include "frame/AppState.h"
#include "frame/Confirmation.h"
#include "frame/ScreenHeader.h"
#include "frame/SheetScaffold.h"
#include "index/LibraryIndex.h"
#include "kit/AccountPicker.h"
#include "kit/Card.h"
#include "kit/ChoiceKeys.h"
#include "kit/Color.h"
#include "kit/EqualRow.h"
#include "kit/Icons.h"
#include "kit/LineChart.h"
#include "kit/Metric.h"
#include "kit/MoneyText.h"
#include "kit/RowKeys.h"
#include "kit/ScreenPage.h"
#include "kit/SegmentButton.h"
#include "kit/TableColumns.h"
#include "kit/TextLabel.h"
#include "kit/Typography.h"
#include "money/Clock.h"
#include "store/LibraryStore.h"

#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tobaru
{

namespace
{

QLabel* secondaryLabel(const QString& text)
{
    return TextLabel::secondary(text, Typography::callout());
}

// The Net card passes no accessory, so it is the only one of the three without a horizon note.
Card* metricCard(const QString& title, const QString& symbol, Metric* metric, QWidget* accessory)
{
    auto* card = new Card(title, symbol);
    card->setContent(metric);
    if (accessory) {
        card->setAccessory(accessory);
    }
    return card;
}

// Gives "Next 30 days" for 30; refresh rewrites both notes whenever the horizon changes.
QString nextDaysText(int days)
{
    return QStringLiteral("Next %1 days").arg(days);
}

} // namespace

BillsView::BillsView(const ShellContext& context, QWidget* parent)
    : Screen(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("billsView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new ScreenHeader(QStringLiteral("Bills & Income")));
    auto* page = new ScreenPage;
    page->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    outer->addWidget(page);

    page->addPart(makeSummary());

    m_forecastCard = new Card(QStringLiteral("Projected Balance"), QStringLiteral("chart.xyaxis.line"));
    m_accountPicker = new AccountPicker(QStringLiteral("Account"), m_context.store);
    m_accountPicker->setFixedWidth(220);
    m_forecastCard->setAccessory(m_accountPicker);
    m_chart = new LineChart;
    m_chart->setFixedHeight(180);
    m_forecastCard->setContent(m_chart);
    // The picker's edits go through setForecastAccountID, which ignores an unchanged account and
    // otherwise marks the screen for another refresh.
    connect(m_accountPicker, &AccountPicker::selectionEdited, this,
        [this](const std::optional<QUuid>& id) { setForecastAccountID(id); });
    page->addPart(m_forecastCard);

    auto* upcomingCard = new Card(QStringLiteral("Upcoming"), QStringLiteral("calendar"));
    upcomingCard->setAccessory(makeHorizonPicker());
    m_upcomingStack = new QStackedWidget;
    m_upcomingList = new UpcomingList;
    m_upcomingStack->addWidget(m_upcomingList);
    m_upcomingStack->addWidget(makeEmptyState());
    upcomingCard->setContent(m_upcomingStack);
    // The list reports a position in m_upcoming, not an id; enter and skip check it against the
    // current list before using it.
    connect(m_upcomingList, &UpcomingList::actionTriggered, this,
        [this](qsizetype occurrence, UpcomingList::Action action) {
            action == UpcomingList::Action::enter ? enter(occurrence) : skip(occurrence);
        });
    connect(m_upcomingList, &UpcomingList::editRequested, this, [this](const QUuid& id) { openEditor(id); });
    page->addPart(upcomingCard);

    auto* remindersCard = new Card(QStringLiteral("All Reminders"), QStringLiteral("list.bullet"));
    // Placeholder until refresh writes the count of every reminder in the library.
    m_reminderCount = secondaryLabel(QStringLiteral("0"));
    remindersCard->setAccessory(m_reminderCount);
    m_remindersModel = new RemindersModel(this);
    m_remindersTable = new QTableView;
    m_remindersTable->setModel(m_remindersModel);
    m_remindersTable->setObjectName(QStringLiteral("remindersTable"));
    m_remindersTable->verticalHeader()->hide();
    m_remindersTable->setShowGrid(false);
    // Tab reaches the list; the arrows move its row, Return edits it and Delete asks.
    m_remindersTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_remindersTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_remindersTable->setTabKeyNavigation(false);
    m_remindersTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RowKeys::of(m_remindersTable)
        .open([this](const QModelIndex& index) { openEditor(m_remindersModel->reminderID(index.row())); })
        .remove([this](const QModelIndex& index) { confirmDelete(m_remindersModel->reminderID(index.row())); });
    m_remindersTable->setFrameShape(QFrame::NoFrame);
    m_remindersTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_remindersTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_remindersTable->setWordWrap(false);
    m_remindersTable->viewport()->setAutoFillBackground(false);
    QHeaderView* header = m_remindersTable->horizontalHeader();
    TableColumns::install(m_remindersTable,
        {TableColumns::text(RemindersModel::payee, 80, 160, true), TableColumns::text(RemindersModel::account, 60, 140),
            TableColumns::text(RemindersModel::frequency, 60, 110), TableColumns::figure(RemindersModel::nextDue),
            TableColumns::figure(RemindersModel::amount), TableColumns::figure(RemindersModel::edit)});
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    // Rows are the callout font's height plus 8 pixels; refresh multiplies this height by the row
    // count to size the table.
    m_remindersTable->verticalHeader()->setDefaultSectionSize(QFontMetrics(Typography::callout()).height() + 8);
    // A single click opens the editor only from the edit column; a double click opens it from any
    // column.
    connect(m_remindersTable, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == RemindersModel::edit) {
            openEditor(m_remindersModel->reminderID(index.row()));
        }
    });
    // An edit makes the grid again: the reminder chosen stays chosen, with the keyboard on it.
    connect(m_remindersModel, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // Row numbers may change across a reset, so the chosen row is kept as its reminder's id
        // and found again afterwards, -1 meaning nothing was chosen.
        const QModelIndexList chosen = m_remindersTable->selectionModel()->selectedRows();
        m_chosenReminder = chosen.isEmpty() ? QUuid() : m_remindersModel->reminderID(chosen.front().row());
    });
    connect(m_remindersModel, &QAbstractItemModel::modelReset, this, [this] {
        RowKeys::restoreSelection(
            m_remindersTable, m_chosenReminder.isNull() ? -1 : m_remindersModel->rowOf(m_chosenReminder));
    });
    connect(m_remindersTable, &QTableView::doubleClicked, this,
        [this](const QModelIndex& index) { openEditor(m_remindersModel->reminderID(index.row())); });
    // Room on the right, so the last column doesn't run into the card's edge.
    auto* remindersInset = new QWidget;
    auto* insetLayout = new QHBoxLayout(remindersInset);
    insetLayout->setContentsMargins(0, 0, 12, 0);
    insetLayout->addWidget(m_remindersTable);
    remindersCard->setContent(remindersInset);
    page->addPart(remindersCard);

    m_newReminder = new QAction(Icons::icon(u"plus"), QStringLiteral("New Reminder"), this);
    m_newReminder->setToolTip(QStringLiteral("Schedule a bill, paycheque or transfer"));
    // No id: the editor is opened for a new reminder, as from the empty state's button.
    connect(m_newReminder, &QAction::triggered, this, [this] { openEditor(std::nullopt); });

    // Each index change in the store marks the screen for refresh; the markStale after it has the
    // first refresh fill the widgets, which start with zero figures and a count of 0.
    refreshOn(m_context.store, &LibraryStore::indexChanged);
    markStale();
}

QList<QAction*> BillsView::toolbarActions() const
{
    return {m_newReminder};
}

QWidget* BillsView::makeSummary()
{
    auto* row = new QWidget;
    // The three cards share the width equally: a long title never takes a figure's room. Short
    // of room for every title and figure whole, they take fewer to a line.
    auto* layout = new EqualRow(row);
    layout->setSpacing(18);
    layout->setWraps(true);
    // The metrics start at zero; refresh sets their amounts and turns Net red while it is below
    // zero.
    m_bills = new Metric(QStringLiteral("Total"), Decimal(), Color::orange(), true);
    m_income = new Metric(QStringLiteral("Total"), Decimal(), Color::green(), true);
    m_net = new Metric(QStringLiteral("Income less bills"), Decimal(), Color::green(), true);
    // Two copies of the same note, one for the Bills card and one for Income; refresh keeps both
    // on the current horizon.
    for (int i = 0; i < 2; ++i) {
        m_horizonNotes.append(secondaryLabel(nextDaysText(m_horizonDays)));
    }
    layout->addWidget(
        metricCard(QStringLiteral("Bills Due"), QStringLiteral("arrow.up.circle"), m_bills, m_horizonNotes[0]));
    layout->addWidget(metricCard(
        QStringLiteral("Expected Income"), QStringLiteral("arrow.down.circle"), m_income, m_horizonNotes[1]));
    layout->addWidget(metricCard(QStringLiteral("Net"), QStringLiteral("equal.circle"), m_net, nullptr));
    Metric::shareFigures({m_bills, m_income, m_net});
    return row;
}

QWidget* BillsView::makeHorizonPicker()
{
    auto* picker = new QWidget;
    picker->setObjectName(QStringLiteral("horizonPicker"));
    picker->setAccessibleName(QStringLiteral("Horizon"));
    picker->setFixedWidth(300);
    auto* layout = new QHBoxLayout(picker);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_horizonButtons = new QButtonGroup(picker);
    m_horizonButtons->setExclusive(true);
    // Each button's id in the group is its day count, so idClicked hands setHorizonDays the days
    // directly and setHorizonDays finds the button by the same number, 60 for "60 Days".
    for (const BillsSchedule::HorizonChoice& choice : BillsSchedule::horizonChoices) {
        auto* button = new SegmentButton(QString::fromUtf8(choice.title));
        button->setChecked(choice.days == m_horizonDays);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_horizonButtons->addButton(button, choice.days);
        layout->addWidget(button);
    }
    ChoiceKeys::of(m_horizonButtons);
    connect(m_horizonButtons, &QButtonGroup::idClicked, this, &BillsView::setHorizonDays);
    return picker;
}

QWidget* BillsView::makeEmptyState()
{
    // Sets m_empty as well as returning it: refreshUpcoming shows this page by comparing against
    // m_empty whenever there are no due dates.
    m_empty = new QWidget;
    m_empty->setObjectName(QStringLiteral("noUpcomingBills"));
    auto* layout = new QVBoxLayout(m_empty);
    layout->setContentsMargins(0, 16, 0, 16);
    layout->setSpacing(6);
    auto* symbol = new QLabel;
    symbol->setAlignment(Qt::AlignCenter);
    Icons::setSymbol(*symbol, QStringLiteral("calendar.badge.checkmark"), 40, Color::Shade::secondary);
    layout->addWidget(symbol);
    QFont headline = Typography::title3();
    headline.setWeight(QFont::DemiBold);
    QLabel* title = TextLabel::make(QStringLiteral("No Upcoming Bills"), headline);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    QLabel* description
        = secondaryLabel(QStringLiteral("Add reminders for recurring bills, paycheques and transfers."));
    description->setAlignment(Qt::AlignCenter);
    description->setWordWrap(true);
    layout->addWidget(description);
    auto* button = new QPushButton(QStringLiteral("New Reminder…"));
    button->setObjectName(QStringLiteral("emptyNewReminder"));
    connect(button, &QPushButton::clicked, this, [this] { openEditor(std::nullopt); });
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(button);
    buttonRow->addStretch(1);
    layout->addLayout(buttonRow);
    return m_empty;
}

void BillsView::setHorizonDays(int days)
{
    // Checked before the unchanged test so a call from code, not a click, still moves the picker;
    // a count with no button, such as 45, changes the horizon and leaves the check where it was.
    if (QAbstractButton* button = m_horizonButtons->button(days)) {
        button->setChecked(true);
    }
    if (days == m_horizonDays) {
        return;
    }
    m_horizonDays = days;
    markStale();
}

void BillsView::setForecastAccountID(const std::optional<QUuid>& accountID)
{
    // Two empty optionals compare equal, so clearing an already empty choice does nothing.
    if (accountID == m_forecastAccountID) {
        return;
    }
    m_forecastAccountID = accountID;
    markStale();
}

void BillsView::showEvent(QShowEvent* event)
{
    // The first open Banking account until the user picks one.
    if (!m_forecastAccountID) {
        // Runs on every show while no account is chosen; when the default gives none, the choice
        // stays empty, the chart stays hidden and the next show asks again.
        setForecastAccountID(BalanceForecast::defaultAccount(*m_context.store->index()));
    }
    Screen::showEvent(event);
}

void BillsView::refresh()
{
    // Holding the shared pointer keeps the same index alive for every part drawn below.
    const std::shared_ptr<const LibraryIndex> index = m_context.store->index();
    const Calendar calendar = m_context.clock->calendar();
    const Instant now = m_context.clock->now();
    const QString currency = m_context.currencyCode();

    // m_upcoming must be filled first: the summary, refreshUpcoming and later enter and skip all
    // read it.
    m_upcoming = BillsSchedule::upcoming(index->library(), now, m_horizonDays, calendar);
    const BillsSchedule::Summary sums = BillsSchedule::summary(m_upcoming);
    for (Metric* metric : {m_bills, m_income, m_net}) {
        metric->setCurrencyCode(currency);
    }
    // Bills sum to zero or below, so the sign is flipped for display: bills of -120 and income of
    // 500 show 120, 500 and a green net of 380.
    m_bills->setAmount(-sums.bills);
    m_income->setAmount(sums.income);
    m_net->setAmount(sums.net());
    m_net->setTint(sums.net().isNegative() ? Color::red() : Color::green());
    for (QLabel* note : m_horizonNotes) {
        note->setText(nextDaysText(m_horizonDays));
    }

    refreshForecast(*index, calendar, now);
    refreshUpcoming(*index, calendar, now);

    // The count covers every reminder in the library, not only those due within the horizon.
    m_reminderCount->setText(QString::number(index->library().scheduled.size()));
    m_remindersModel->setRows(RemindersModel::rows(*index, calendar, currency, Formatting()));
    const int rows = m_remindersModel->rowCount();
    // Header height plus every row plus 2 pixels gives the whole grid without its own scroll bars,
    // so the page scrolls instead; a 24-pixel header and five 24-pixel rows come to 146.
    m_remindersTable->setFixedHeight(m_remindersTable->horizontalHeader()->sizeHint().height()
        + rows * m_remindersTable->verticalHeader()->defaultSectionSize() + 2);
}

void BillsView::refreshForecast(const LibraryIndex& index, const Calendar& calendar, Instant now)
{
    // The picker is set back from m_forecastAccountID on every refresh, and the chart shows only
    // while an account is chosen.
    m_accountPicker->setSelection(m_forecastAccountID);
    m_chart->setVisible(m_forecastAccountID.has_value());
    if (!m_forecastAccountID) {
        return;
    }
    QList<LineChart::Point> points;
    for (const ForecastPoint& point :
        BalanceForecast::forecast(index, *m_forecastAccountID, now, m_horizonDays, calendar)) {
        points.append(LineChart::Point {point.date, point.balance});
    }
    m_chart->setCurrencyCode(m_context.currencyCode());
    m_chart->setCalendar(calendar);
    m_chart->setPoints(points);
    // A horizontal rule marks the account's low-balance alert when it has one; otherwise any
    // earlier rule is cleared.
    const std::optional<Decimal> alert = BalanceForecast::alertLevel(index, *m_forecastAccountID);
    m_chart->setRule(alert ? std::optional(
                         LineChart::Rule {alert->doubleValue(), QStringLiteral("Low-balance alert"), Color::orange()})
                           : std::nullopt);
}

void BillsView::refreshUpcoming(const LibraryIndex& index, const Calendar& calendar, Instant now)
{
    // The cast gives both arms of the conditional the type QWidget*.
    m_upcomingStack->setCurrentWidget(m_upcoming.isEmpty() ? m_empty : static_cast<QWidget*>(m_upcomingList));
    const QString currency = m_context.currencyCode();
    const Formatting formatting;
    // What a row shows of its reminder is the same on each of its dates: made once per reminder.
    struct ReminderTexts {
        QString subtitle;
        QString amount;
        std::optional<QString> enterRefusal;
    };
    // Cached per reminder id: a monthly reminder in a 90-day window appears on three dates but its
    // subtitle, amount text and refusal are made once.
    QHash<QUuid, ReminderTexts> texts;
    QList<UpcomingList::Entry> entries;
    qsizetype position = 0;
    for (const BillsSchedule::Day& day : BillsSchedule::byDay(m_upcoming, now, calendar)) {
        // Each day adds a heading entry, marked overdue when the day lies before today, followed
        // by one entry per occurrence.
        UpcomingList::Entry heading;
        heading.kind = UpcomingList::Entry::Kind::day;
        heading.text = formatting.date(day.start, calendar, u"EEEEMMMMd");
        heading.overdue = day.overdue;
        entries.append(heading);
        for (const Occurrence& occurrence : day.occurrences) {
            const ScheduledTransaction& item = occurrence.item;
            UpcomingList::Entry row;
            row.text = item.payee;
            // Transfers are tested first, so a transfer is drawn blue whatever isIncome says;
            // anything neither transfer nor income is a bill, drawn orange.
            if (item.isTransfer()) {
                row.symbolName = QStringLiteral("arrow.left.arrow.right.circle.fill");
                row.symbolColor = Color::blue();
            } else if (item.isIncome()) {
                row.symbolName = QStringLiteral("arrow.down.circle.fill");
                row.symbolColor = Color::green();
            } else {
                row.symbolName = QStringLiteral("arrow.up.circle.fill");
                row.symbolColor = Color::orange();
            }
            auto known = texts.constFind(item.id);
            if (known == texts.cend()) {
                known = texts.insert(item.id,
                    ReminderTexts {BillsSchedule::subtitle(item, index),
                        MoneyText::formatted(item.amount, true, currency, formatting),
                        BillsSchedule::enterRefusal(item, index)});
            }
            row.subtitle = known->subtitle;
            row.amountText = known->amount;
            row.enterRefusal = known->enterRefusal;
            row.reminderID = item.id;
            row.due = occurrence.date;
            // Occurrences come out of the grouping in list order, so a running count is the
            // position in m_upcoming.
            row.occurrence = position++;
            // Only the occurrence on its reminder's own next date is marked due for action; later
            // dates of the same reminder are not.
            row.dueForAction = BillsSchedule::isDueForAction(occurrence, calendar);
            entries.append(row);
        }
    }
    m_upcomingList->setEntries(entries);
}

void BillsView::enter(qsizetype occurrence)
{
    // A position outside the current list does nothing.
    if (occurrence < 0 || occurrence >= m_upcoming.size()) {
        return;
    }
    // The occurrence is the copy listed at the last refresh; BillsSchedule::enter does nothing
    // once the store's reminder has moved past that date, so a repeated press records nothing
    // more.
    BillsSchedule::enter(*m_context.store, m_upcoming[occurrence], m_context.clock->calendar());
}

void BillsView::confirmDelete(const QUuid& reminderID)
{
    // One confirmation at a time: the QPointer becomes null when the alert is destroyed, letting
    // the next delete ask again.
    if (m_deleteConfirmation) {
        return;
    }
    m_deleteConfirmation = Confirmation::open(this, QStringLiteral("Delete Reminder?"), SheetScaffold::undoHint(),
        QStringLiteral("Delete Reminder"), [this, reminderID] {
            // The draft is made when the user confirms, from the index and clock as they are then;
            // only a draft that is not new is removed.
            const ReminderDraft draft = ReminderDraft::make(
                reminderID, *m_context.store->index(), m_context.clock->now(), m_context.clock->calendar());
            if (!draft.isNew()) {
                draft.remove(*m_context.store);
            }
        });
}

void BillsView::skip(qsizetype occurrence)
{
    if (occurrence < 0 || occurrence >= m_upcoming.size()) {
        return;
    }
    // Like enter: out-of-range positions are ignored and the store decides whether the shown date
    // is still the reminder's next.
    BillsSchedule::skip(*m_context.store, m_upcoming[occurrence], m_context.clock->calendar());
}

void BillsView::openEditor(std::optional<QUuid> reminderID)
{
    // The editor is the app state's active sheet rather than a widget of this view; no id means a
    // new reminder.
    m_context.appState->setSheet(ActiveSheet::scheduled(reminderID));
}

} // namespace tobaru
