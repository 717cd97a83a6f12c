#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tobaru
{

// A test that needs a screen of its own size runs again in a program of its own whose one
// (offscreen) screen is that size:
//
//     if (!onOwnScreen(size)) { return expectPassesOnOwnScreen(size); }
//     ... the test, on a screen of `size` ...
//
// The program's screen is fixed as it starts, so the other tests keep theirs.
inline QString ownScreenName(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

inline bool onOwnScreen(QSize size)
{
    return qEnvironmentVariable("TOBARU_TEST_SCREEN") == ownScreenName(size);
}

inline void expectPassesOnOwnScreen(QSize size)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString config = folder.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral(R"({"windowFrameMargins": true, "screens": [{"name": "Own", "x": 0, "y": 0, )"
                              R"("width": %1, "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(size.width())
                   .arg(size.height())
                   .toUtf8());
    file.close();

    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    environment.insert(QStringLiteral("TOBARU_TEST_SCREEN"), ownScreenName(size));
    // The child runs this one test whatever shard of the tests its parent runs.
    for (const char* name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE", "GTEST_OUTPUT"}) {
        environment.remove(QString::fromLatin1(name));
    }
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=%1.%2")
                .arg(QString::fromLatin1(test->test_suite_name()), QString::fromLatin1(test->name()))});
    ASSERT_TRUE(child.waitForFinished(-1));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

} // namespace tobaru
