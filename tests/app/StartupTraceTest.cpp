#include "shell/StartupTrace.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QWidget>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <optional>
#include <string>

using namespace tobaru;

namespace
{

// Sets TOBARU_STARTUP_TRACE (none: unsets it) for one case and puts back what was there.
class TraceVariable
{
public:
    explicit TraceVariable(const std::optional<QByteArray>& value)
        : m_saved(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        set(value);
    }
    ~TraceVariable() { set(m_saved); }
    TraceVariable(const TraceVariable&) = delete;
    TraceVariable& operator=(const TraceVariable&) = delete;

private:
    static constexpr const char* name = "TOBARU_STARTUP_TRACE";
    static void set(const std::optional<QByteArray>& value)
    {
        if (value) {
            qputenv(name, *value);
        } else {
            qunsetenv(name);
        }
    }
    std::optional<QByteArray> m_saved;
};

// Makes `name` the C library's locale for numbers until the end of the scope.
class NumericLocale
{
public:
    explicit NumericLocale(const char* name)
        : m_saved(std::setlocale(LC_NUMERIC, nullptr))
        , m_set(std::setlocale(LC_NUMERIC, name) != nullptr)
    {
    }
    ~NumericLocale() { std::setlocale(LC_NUMERIC, m_saved.c_str()); }
    NumericLocale(const NumericLocale&) = delete;
    NumericLocale& operator=(const NumericLocale&) = delete;

    bool isSet() const { return m_set; }

private:
    std::string m_saved;
    bool m_set;
};

// A window that says when it draws its frame.
class SayingWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        std::fputs("drawing the frame\n", stderr);
        std::fflush(stderr);
    }
};

// What a milestone and a window's first paint write to standard error.
std::string traceOfStartUp()
{
    ::testing::internal::CaptureStderr();
    StartupTrace::mark("store created");
    SayingWindow window;
    window.resize(120, 80);
    StartupTrace::markFirstPaint(&window);
    window.grab();
    QCoreApplication::processEvents();
    window.grab();
    QCoreApplication::processEvents();
    return ::testing::internal::GetCapturedStderr();
}

} // namespace

TEST(StartupTraceTest, IsSilentUnlessTheVariableAsksForIt)
{
    for (const std::optional<QByteArray>& value :
        {std::optional<QByteArray>(), std::optional<QByteArray>(""), std::optional<QByteArray>("0")}) {
        const TraceVariable variable(value);
        EXPECT_FALSE(StartupTrace::enabled()) << value.value_or("(unset)").constData();
        const std::string trace = traceOfStartUp();
        EXPECT_EQ(trace.find("tobaru-startup"), std::string::npos) << trace;
    }
}

// Read by programs, the trace writes its numbers alike whatever the C library's locale: a point
// before the decimal, never a comma.
TEST(StartupTraceTest, WritesEachMilestoneAndTheFirstPaintOnce)
{
    const TraceVariable variable(QByteArray("1"));
    for (const char* locale : {"C.UTF-8", "fr_CA.UTF-8"}) {
        SCOPED_TRACE(locale);
        const NumericLocale numbers(locale);
        ASSERT_TRUE(numbers.isSet()) << "the locale is missing; scripts/setup makes it";
        const std::string trace = traceOfStartUp();
        // Each line: the wall time and the processor time, both in milliseconds, then the milestone.
        const QRegularExpression line(QStringLiteral("^tobaru-startup \\d+\\.\\d cpu \\d+\\.\\d [a-z ]+$"));
        for (const QString& written : QString::fromStdString(trace).split(u'\n', Qt::SkipEmptyParts)) {
            if (written != QStringLiteral("drawing the frame")) {
                EXPECT_TRUE(line.match(written).hasMatch()) << written.toStdString();
            }
        }
        EXPECT_NE(trace.find(" store created\n"), std::string::npos) << trace;
        const std::size_t paint = trace.find(" first paint\n");
        ASSERT_NE(paint, std::string::npos) << trace;
        // Painted twice, marked once, and only once the first frame is drawn.
        EXPECT_EQ(trace.find(" first paint\n", paint + 1), std::string::npos) << trace;
        EXPECT_LT(trace.find("drawing the frame\n"), paint) << trace;
    }
}
