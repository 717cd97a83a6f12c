/*
 * Checks that ReportSettings reads the chosen report and date range back from Preferences, falls
 * back to the defaults on values it cannot match, and stores choices under its keys as raw names.
 * Each test gets a fresh INI file in its own temporary folder, so stored values never carry over
 * between tests.
 */
#include "reports/ReportSettings.h"
#include "frame/Preferences.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tobaru;

namespace
{

class ReportSettingsTest : public ::testing::Test
{
protected:
    // Declared first because members are built in declaration order: the folder must exist before
    // preferences opens its file, and settings is built from preferences.
    QTemporaryDir folder;
    Preferences preferences {
        std::make_unique<QSettings>(folder.filePath(QStringLiteral("Tobaru.conf")), QSettings::IniFormat)};
    ReportSettings settings {preferences};
};

TEST_F(ReportSettingsTest, FirstLaunchShowsSpendingByCategoryForTheYearToDate)
{
    EXPECT_EQ(settings.report(), ReportKind::spendingByCategory);
    EXPECT_EQ(settings.range(), DateRangePreset::yearToDate);
}

// A value that names no case (damaged, or from a later version) reads as the default.
TEST_F(ReportSettingsTest, UnknownStoredValuesFallBackToTheDefaults)
{
    // The cases are an unknown name, the wrong case, a spaced form, an empty string, a number and
    // a list; each value is written under both keys at once.
    for (const QVariant& stored : {QVariant(QStringLiteral("futureReport")), QVariant(QStringLiteral("NetWorth")),
             QVariant(QStringLiteral("Net Worth")), QVariant(QString()), QVariant(3),
             QVariant(QStringList {"netWorth", "tax"})}) {
        preferences.setValue(QLatin1StringView(ReportSettings::reportKey), stored);
        preferences.setValue(QLatin1StringView(ReportSettings::rangeKey), stored);
        EXPECT_EQ(settings.report(), ReportKind::spendingByCategory) << stored.toString().toStdString();
        EXPECT_EQ(settings.range(), DateRangePreset::yearToDate) << stored.toString().toStdString();
    }
}

TEST_F(ReportSettingsTest, ChoicesAreStoredAsRawValuesAndReadBack)
{
    settings.setReport(ReportKind::incomeExpense);
    settings.setRange(DateRangePreset::allTime);
    EXPECT_EQ(
        preferences.value(QLatin1StringView(ReportSettings::reportKey)).toString(), QStringLiteral("incomeExpense"));
    EXPECT_EQ(preferences.value(QLatin1StringView(ReportSettings::rangeKey)).toString(), QStringLiteral("allTime"));
    // sync writes the file to disk, so the second QSettings opened on the same path reads the
    // stored choices rather than an empty file.
    preferences.settings().sync();
    Preferences reopened(
        std::make_unique<QSettings>(folder.filePath(QStringLiteral("Tobaru.conf")), QSettings::IniFormat));
    EXPECT_EQ(ReportSettings(reopened).report(), ReportKind::incomeExpense);
    EXPECT_EQ(ReportSettings(reopened).range(), DateRangePreset::allTime);
}

} // namespace
