#pragma once

#include "BalanceForecast.h"
#include "BillsSchedule.h"
#include "frame/Screen.h"
#include "frame/ShellContext.h"
#include "kit/Alert.h"

#include <QPointer>
#include <QUuid>

#include <optional>

class QAction;
class QButtonGroup;
class QLabel;
class QStackedWidget;
class QTableView;

namespace tobaru
{

class AccountPicker;
class Card;
class LineChart;
class Metric;
class RemindersModel;
class UpcomingList;

// Bills & Income: what the reminders will bring and take over the coming days, the chosen
// account's projected balance, the due dates with Enter and Skip, and every reminder.
class BillsView : public Screen
{
    Q_OBJECT
public:
    using Occurrence = BillsSchedule::Occurrence;
    using ForecastPoint = BalanceForecast::Point;

    explicit BillsView(const ShellContext& context, QWidget* parent = nullptr);

    QList<QAction*> toolbarActions() const override;

    int horizonDays() const { return m_horizonDays; }
    void setHorizonDays(int days);
    const std::optional<QUuid>& forecastAccountID() const { return m_forecastAccountID; }
    void setForecastAccountID(const std::optional<QUuid>& accountID);

    // The due dates shown, in order, as of the last refresh.
    const QList<Occurrence>& upcoming() const { return m_upcoming; }
    // Enters or skips the listed occurrence at that position, as its buttons do.
    void enter(qsizetype occurrence);
    void skip(qsizetype occurrence);

    UpcomingList* upcomingList() const { return m_upcomingList; }
    LineChart* forecastChart() const { return m_chart; }
    AccountPicker* accountPicker() const { return m_accountPicker; }
    QTableView* remindersTable() const { return m_remindersTable; }
    RemindersModel* remindersModel() const { return m_remindersModel; }
    Metric* billsMetric() const { return m_bills; }
    Metric* incomeMetric() const { return m_income; }
    Metric* netMetric() const { return m_net; }
    QLabel* reminderCount() const { return m_reminderCount; }
    // Shown instead of the due dates when there are none.
    QWidget* emptyState() const { return m_empty; }
    // The open delete confirmation, if any.
    Alert* deleteConfirmation() const { return m_deleteConfirmation; }

protected:
    void refresh() override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeSummary();
    QWidget* makeHorizonPicker();
    QWidget* makeEmptyState();
    void refreshUpcoming(const LibraryIndex& index, const Calendar& calendar, Instant now);
    void refreshForecast(const LibraryIndex& index, const Calendar& calendar, Instant now);
    void openEditor(std::optional<QUuid> reminderID);
    // Asks before deleting the reminder, as its editor does.
    void confirmDelete(const QUuid& reminderID);

    ShellContext m_context;
    int m_horizonDays = BillsSchedule::defaultHorizonDays;
    std::optional<QUuid> m_forecastAccountID;
    QList<Occurrence> m_upcoming;

    QAction* m_newReminder = nullptr;
    QPointer<Alert> m_deleteConfirmation;
    Metric* m_bills = nullptr;
    Metric* m_income = nullptr;
    Metric* m_net = nullptr;
    QList<QLabel*> m_horizonNotes;
    AccountPicker* m_accountPicker = nullptr;
    Card* m_forecastCard = nullptr;
    LineChart* m_chart = nullptr;
    QButtonGroup* m_horizonButtons = nullptr;
    QStackedWidget* m_upcomingStack = nullptr;
    UpcomingList* m_upcomingList = nullptr;
    QWidget* m_empty = nullptr;
    QLabel* m_reminderCount = nullptr;
    QTableView* m_remindersTable = nullptr;
    RemindersModel* m_remindersModel = nullptr;
    // The reminder chosen in the grid, kept while the grid is made again.
    QUuid m_chosenReminder;
};

} // namespace tobaru
