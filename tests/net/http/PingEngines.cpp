/*
 * Starts the loopback server first, because every engine's stored ping address is built from its
 * URL, and resets the preferences after each test.
 */
#include "PingEngines.h"

#include "core/Preferences.h"
#include "net/http/SocketSubmitter.h"

void PingEnginesTest::SetUp()
{
    ASSERT_TRUE(server.listenPlain());
    for (const auto &engine : SocketSubmitter::Engines()) {
        const QString name = QString::fromUtf16(engine.name).toLower();
        Preferences::SetStringValue(QString::fromUtf16(engine.settingKey), server.url(u"/" + name + u"?sitemap="));
    }
}

void PingEnginesTest::TearDown()
{
    Preferences::ResetForTesting();
}
