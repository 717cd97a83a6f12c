#include "app/HeldModifiers.h"
#include "store/CryptoRuntime.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace
{

// Every test leaves the application as it found it: a modifier it left held would turn a later
// test's click on a table into a change of selection rather than a choice.
class HeldKeysCheck : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        EXPECT_EQ(QGuiApplication::keyboardModifiers().toInt(), 0)
            << "the test leaves keys held; send them with tobaru::keys";
        tobaru::keys::restoreModifiers(Qt::NoModifier);
    }
};

} // namespace

// One QApplication for the whole run, so widget tests can run beside the core's.
int main(int argc, char** argv)
{
    // The tests expect what the program shows in the C.UTF-8 locale (its dates and numbers, the
    // system's error texts), whatever the machine's locale: set before anything reads it, for Qt,
    // the C library and ICU alike. A test of another locale sets its own and puts this one back.
    qputenv("LC_ALL", "C.UTF-8");
    qunsetenv("LANGUAGE");
    tobaru::CryptoRuntime::start();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Before the printer, so a test that leaves keys held is reported as failed.
    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    ::testing::TestEventListener* printer = listeners.Release(listeners.default_result_printer());
    listeners.Append(new HeldKeysCheck);
    if (printer) {
        listeners.Append(printer);
    }
    return RUN_ALL_TESTS();
}
