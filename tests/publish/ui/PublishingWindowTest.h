#pragma once

// What the publishing window's tests share: fresh settings and hosting
// account for each test, the window's boxes and beeps recorded, a caller that
// remembers an account name as the main window does, and a window made and
// closed the way the user does.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTest>

#include "KeyringEnvironment.h"
#include "PublishingLogicTest.h"
#include "QtPrinters.h"
#include "SecretService.h"
#include "TestSupport.h"
#include "account/mKeyChain.h"
#include "account/mWHMCS.h"
#include "core/Preferences.h"
#include "core/TransportManager.h"
#include "crawl/MessageReceiver.h"
#include "platform/TextCompare.h"
#include "publish/ui/WNDFTPUpload.h"
#include "publish/ui/logic/FTPAccountStore.h"
#include "publish/ui/logic/FTPAccounts.h"

namespace PublishingTest
{
// The main window's side of the conversation: it remembers one account name.
class Caller final : public QObject, public MessageReceiver
{
public:
    QVariant ReceiveMessage(const QString &name, const QVariant &value) override
    {
        messages.append({name, value.toString()});
        if (TextCompare::equals(name, u"get-ftpserver"))
            return remembered;
        return {};
    }
    void SendErrorURL(const QString &, const QString &, qint64, const QString &) override { }

    QVariant remembered;
    QList<QPair<QString, QString>> messages;
    QStringList names() const
    {
        QStringList list;
        for (const auto &m : messages)
            list << m.first;
        return list;
    }
};

inline FTPAccountItemPtr account(const QString &name, const QString &server, const QString &login = {},
    const QString &password = {}, const QString &directory = {}, qint64 protocol = 0)
{
    auto item = std::make_shared<FTPAccountItem>();
    item->Name = name;
    item->server = server;
    item->login = login;
    item->password = password;
    item->directory = directory;
    item->protocol = protocol;
    return item;
}

class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home = std::make_unique<TestSupport::PrivateHome>();
        // The pictures of the +/- pair come from the built resource folder.
        qputenv("VELMORA_EXECUTABLE_DIR", QFile::encodeName(QFileInfo(QStringLiteral(VELMORA_RESOURCE_DIR)).path()));
        Preferences::ResetForTesting();
        FTPAccounts::registerDecoders();
        mWHMCS::ResetForTesting();
        mKeyChain::serviceName = QStringLiteral("Velmora");
        WNDFTPUpload::Services &services = WNDFTPUpload::services();
        saved = services;
        services.message = [this](const QString &text) { messages << text; };
        services.askYesNo = [this](const QString &text) {
            questions << text;
            return answer;
        };
        services.beep = [this] { ++beeps; };
    }
    void TearDown() override
    {
        if (WNDFTPUpload *open = WNDFTPUpload::existing()) {
            answer = true;
            open->close();
        }
        gone(WNDFTPUpload::existing());
        WNDFTPUpload::services() = saved;
        mWHMCS::ResetForTesting();
        Preferences::ResetForTesting();
        home.reset();
    }

    // Stores the accounts as the settings hold them before the window opens.
    static void store(const QList<FTPAccountItemPtr> &accounts)
    {
        Preferences::SetObjectValue(FTPAccountStore::kSettingsKey, std::make_shared<FTPAccounts>(accounts));
    }
    // The window, shown and active, so focus moves as for a user.
    static WNDFTPUpload *open()
    {
        WNDFTPUpload *window = WNDFTPUpload::instance();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return window;
    }
    // A closed window deletes itself later; let that happen now.
    static bool gone(const QPointer<WNDFTPUpload> &window)
    {
        TestSupport::waitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return window.isNull();
        });
        return window.isNull();
    }

    std::unique_ptr<TestSupport::PrivateHome> home;
    WNDFTPUpload::Services saved;
    QStringList messages;
    QStringList questions;
    bool answer = true;
    int beeps = 0;
};

// Tests that need the credential store of the private bus.
class KeyringWindowTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        const QString problem = AccountTest::keyringProblem();
        if (!TestSupport::onPrivateSessionBus())
            GTEST_SKIP() << problem.toStdString();
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    }
};
} // namespace PublishingTest
