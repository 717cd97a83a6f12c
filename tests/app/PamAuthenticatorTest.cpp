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
