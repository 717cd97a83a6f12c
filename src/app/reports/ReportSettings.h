#pragma once

#include "ReportKind.h"
#include "money/DateRangePreset.h"

namespace tobaru
{

class Preferences;

// The reports screen's remembered choices, kept as raw values. A stored value that names no
// report or range (damaged, or written by a later version) reads as the default.
class ReportSettings
{
public:
    static constexpr const char* reportKey = "selectedReport";
    static constexpr const char* rangeKey = "reportRange";
    static constexpr ReportKind defaultReport = ReportKind::spendingByCategory;
    static constexpr DateRangePreset defaultRange = DateRangePreset::yearToDate;

    explicit ReportSettings(Preferences& preferences);

    ReportKind report() const;
    void setReport(ReportKind report);
    DateRangePreset range() const;
    void setRange(DateRangePreset range);

private:
    Preferences& m_preferences;
};

} // namespace tobaru
