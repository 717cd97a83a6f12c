#pragma once

#include "ReportKind.h"
#include "ReportSettings.h"
#include "ReportTable.h"
#include "frame/ExportFile.h"
#include "frame/Screen.h"
#include "frame/ShellContext.h"
#include "kit/FittedLabel.h"
#include "money/DateRangePreset.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QTableView;

namespace tobaru
{

class Card;

class FileWriter;
class ReportChart;
class ReportTableModel;

// The reports screen: the list of reports on the left; on the right the chosen report's title and
// period, its chart and its table. The toolbar picks the date range and exports the table as CSV.
// It only reads the library.
class ReportsView : public Screen
{
    Q_OBJECT
public:
    // Asks where to save, proposing a file name; an empty answer cancels.
    using SavePathChooser = std::function<QString(QWidget* parent, const QString& suggestedName)>;

    explicit ReportsView(ShellContext context, QWidget* parent = nullptr);
    ~ReportsView() override;

    QList<QAction*> toolbarActions() const override;

    ReportKind report() const { return m_report; }
    void setReport(ReportKind report);
    DateRangePreset range() const { return m_range; }
    void setRange(DateRangePreset range);
    bool rollUp() const { return m_rollUp; }
    void setRollUp(bool on);

    // The period the range-based reports cover, as of now.
    DateInterval interval() const;
    QString rangeDescription() const;
    // The selected report's table, built afresh.
    ReportTable table() const;

    // The selected rows of the Details grid as shown, cells separated by tabs, one line a row.
    QString selectedText() const;

    // Asks for a file and writes the selected report's table there as CSV, as every export is
    // written (ExportFile).
    void exportCSV();
    void setSavePathChooser(SavePathChooser chooser);
    void setFileWriter(std::shared_ptr<const FileWriter> writer);

    QListWidget* reportList() const { return m_list; }
    QComboBox* rangePicker() const { return m_rangePicker; }
    QCheckBox* rollUpSwitch() const { return m_rollUpSwitch; }
    QTableView* tableView() const { return m_tableView; }
    ReportTableModel* tableModel() const { return m_model; }
    // The selected report's chart.
    ReportChart* chart() const;
    FittedLabel* titleLabel() const { return m_title; }
    FittedLabel* descriptionLabel() const { return m_description; }
    QAction* exportAction() const { return m_export; }

protected:
    void refresh() override;

private:
    QWidget* makeList();
    QWidget* makeDetail();
    void makeToolbar();
    void fitTableHeight();
    ReportChart* chartFor(ReportKind kind);

    ShellContext m_context;
    ReportSettings m_settings;
    ReportKind m_report;
    DateRangePreset m_range;
    bool m_rollUp = true;
    ExportFile m_exportFile;

    QListWidget* m_list = nullptr;
    FittedLabel* m_title = nullptr;
    FittedLabel* m_description = nullptr;
    QCheckBox* m_rollUpSwitch = nullptr;
    // One card per report, made when the report is first shown; only the shown one is visible,
    // so the column is as tall as that card alone.
    QWidget* m_chartCards = nullptr;
    std::array<ReportChart*, caseCount<ReportKind>> m_charts {};
    QTableView* m_tableView = nullptr;
    ReportTableModel* m_model = nullptr;
    QComboBox* m_rangePicker = nullptr;
    QAction* m_rangeAction = nullptr;
    QAction* m_export = nullptr;
};

} // namespace tobaru
