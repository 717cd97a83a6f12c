#include "PamAuthenticator.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tobaru;

// Where no PAM service is set up, nothing is checked and the lock learns it can't use PAM.
TEST(PamAuthenticatorTest, WithoutAServiceFileNothingIsCheckedAndTheAnswerIsUnavailable)
{
    QTemporaryDir empty;
    const PamAuthenticator pam(empty.path());
    EXPECT_FALSE(pam.isAvailable());
    EXPECT_TRUE(pam.service().isEmpty());
    const Authenticator::Result result = pam.authenticate(QStringLiteral("anything"));
    EXPECT_EQ(result.outcome, Authenticator::Result::Outcome::unavailable);
    EXPECT_TRUE(result.message.startsWith("Your system password can’t be checked on this computer"));
}

TEST(PamAuthenticatorTest, ItsOwnServiceIsPreferredToLogin)
{
    QTemporaryDir folder;
    for (const char* name : {"login", "tobaru"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const PamAuthenticator pam(folder.path());
        EXPECT_EQ(pam.service(), QString::fromLatin1(name));
        EXPECT_FALSE(pam.userName().isEmpty());
    }
}

// A check PAM runs to its end answers yes or no, whatever its reason for no; only a check that
// can't run at all (a module that isn't there) is unavailable, which turns the system password
// off for the run. Real PAM modules, under a service of our own.
TEST(PamAuthenticatorTest, OnlyACheckThatCannotRunIsUnavailable)
{
    using Outcome = Authenticator::Result::Outcome;
    struct Case {
        const char* what;
        const char* stack;
        Outcome outcome;
    };
    const Case cases[] = {
        {"accepted", "auth required pam_permit.so", Outcome::success},
        {"refused", "auth required pam_deny.so", Outcome::failure},
        {"information it can't reach now", "auth required pam_debug.so auth=authinfo_unavail", Outcome::failure},
        {"a user it doesn't know", "auth required pam_debug.so auth=user_unknown", Outcome::failure},
        {"a system error", "auth required pam_debug.so auth=system_err", Outcome::failure},
        {"a conversation it didn't like", "auth required pam_debug.so auth=conv_err", Outcome::failure},
        {"a module that isn't there", "auth required pam_tobaru_no_such_module.so", Outcome::unavailable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        QFile service(folder.filePath(QStringLiteral("tobaru")));
        ASSERT_TRUE(service.open(QIODevice::WriteOnly));
        service.write(QByteArray(c.stack) + '\n');
        service.close();
        const PamAuthenticator pam(folder.path());
        ASSERT_TRUE(pam.isAvailable());
        const Authenticator::Result result = pam.authenticate(QStringLiteral("a password"));
        EXPECT_EQ(result.outcome, c.outcome) << result.message.toStdString();
        EXPECT_EQ(result.message.isEmpty(), c.outcome == Outcome::success);
    }
}
