#pragma once

// What the publishing logic's tests share: fresh settings in a home of their
// own for each test, the credential store of the program's private bus, and
// reading elements from text.

#include <gtest/gtest.h>

#include <QDomDocument>

#include "KeyringEnvironment.h"
#include "SecretService.h"
#include "TestSupport.h"
#include "account/mKeyChain.h"
#include "core/Preferences.h"

namespace PublishingTest
{
inline QDomElement element(const QString &xml)
{
    static QDomDocument document;
    document.setContent(xml);
    return document.documentElement();
}

inline QString storedPassword(const QString &key)
{
    QString password;
    return mKeyChain::getPassword(key, password) ? password : QStringLiteral("<none>");
}

// The settings file as written.
inline QString settingsText()
{
    return QString::fromUtf8(TestSupport::readFile(Preferences::GetPreferencesFile()));
}

class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home = std::make_unique<TestSupport::PrivateHome>();
        Preferences::ResetForTesting();
        Preferences::SetReporter([](const QString &title, const QString &text) {
            ADD_FAILURE() << "settings notice: " << title.toStdString() << ' ' << text.toStdString();
        });
        mKeyChain::serviceName = QStringLiteral("Velmora");
    }
    void TearDown() override
    {
        Preferences::SetReporter({});
        Preferences::ResetForTesting();
        home.reset();
    }

    std::unique_ptr<TestSupport::PrivateHome> home;
};

// Tests that write to the credential store of the private bus.
class KeyringTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        if (AccountTest::runWithoutKeyring())
            GTEST_SKIP() << "runs in the program's run with a keyring";
        const QString problem = AccountTest::keyringProblem();
        if (!TestSupport::onPrivateSessionBus())
            GTEST_SKIP() << problem.toStdString();
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    }
};
} // namespace PublishingTest
