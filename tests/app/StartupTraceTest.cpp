#include "shell/StartupTrace.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QWidget>

#include <gtest/gtest.h>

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

TEST(StartupTraceTest, WritesEachMilestoneAndTheFirstPaintOnce)
{
    const TraceVariable variable(QByteArray("1"));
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
