#include "store/CryptoRuntime.h"

#include <QApplication>
#include <gtest/gtest.h>

// One QApplication for the whole run, so widget tests can run beside the core's.
int main(int argc, char** argv)
{
    tobaru::CryptoRuntime::start();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
