#pragma once

// A sign-in test: the loopback account services for the whole suite, the
// settings and the account state fresh for each test, the desktop recorded.

#include <gtest/gtest.h>

#include <memory>

#include "AccountTestTools.h"
#include "account/CustomcWHMCSSocket.h"

class SignInTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    AccountTest::Services &services() { return *s_services; }
    // A client made like the windows make one, with a chance to set it up
    // before LogIn; waits until it has gone.
    bool signIn(const QString &email, const QString &password, bool save, mCallBack *caller,
        const std::function<void(CustomcWHMCSSocket &)> &setUp = {});
    // The debug log holds none of these texts.
    void expectNotLogged(const QStringList &secrets) const;

    AccountTest::Desktop desktop;
    AccountTest::Receiver receiver;

private:
    static std::unique_ptr<AccountTest::Services> s_services;
};
