// The stored FTP accounts: their XML form, the settings value and the
// credential store behind the publishing window.

#include <gtest/gtest.h>

#include <QDomDocument>

#include "PublishingLogicTest.h"
#include "core/TransportManager.h"
#include "publish/ui/logic/FTPAccountStore.h"
#include "publish/ui/logic/FTPAccounts.h"

using PublishingTest::element;
using PublishingTest::KeyringTest;
using PublishingTest::SettingsTest;
using PublishingTest::settingsText;
using PublishingTest::storedPassword;

namespace
{
// Uses the program's own encoder on the UTF-8 bytes, so expected values carry the same line breaks
// as the written XML once a text is longer than one line.
QString base64(const QString &text)
{
    return TransportManager::ToBase64Lines(text.toUtf8());
}

// An "AccountItem" with the given children, each "<name>text</name>".
QString accountXml(const QList<QPair<QString, QString>> &children, const QString &name = u"AccountItem"_qs)
{
    // Names and texts go in unescaped, so callers pass Base64 or text without markup characters.
    // Without children the result is still a start and an end tag, which reads as an empty
    // element.
    QString xml = u'<' + name + u'>';
    for (const auto &child : children)
        xml += u'<' + child.first + u'>' + child.second + u"</"_qs + child.first + u'>';
    return xml + u"</"_qs + name + u'>';
}

// Sets only the four texts; directory, protocol, secure and legacyPassword keep the defaults of a
// new item, and tests that need others set them afterwards.
FTPAccountItemPtr account(const QString &name, const QString &server, const QString &login, const QString &password)
{
    auto item = std::make_shared<FTPAccountItem>();
    item->Name = name;
    item->server = server;
    item->login = login;
    item->password = password;
    return item;
}

// Flattens the child elements to "tag=text" in document order, so one list comparison checks
// names, order and contents together. An empty child still counts: an empty "pass" gives "pass=".
QStringList childTexts(const QDomElement &element)
{
    QStringList texts;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        texts << child.tagName() + u'=' + child.text();
    return texts;
}

// Compares a read item with the one it was written from, field by field. The password is the
// exception: it is expected to be empty whatever the written item held, because the writer leaves
// it out.
void expectSame(const FTPAccountItem &read, const FTPAccountItem &written)
{
    EXPECT_EQ(read.directory, written.directory);
    EXPECT_EQ(read.login, written.login);
    EXPECT_EQ(read.Name, written.Name);
    EXPECT_EQ(read.server, written.server);
    EXPECT_EQ(read.protocol, written.protocol);
    EXPECT_EQ(read.secure, written.secure);
    EXPECT_EQ(read.password, QString()) << "the password never travels in the XML form";
}
} // namespace

// Pins the exact layout: seven children in a fixed order, texts in Base64, secure as 0 or 1 and
// protocol as a plain number. The order matters because reading goes by position. "pass" stays in
// place though it is empty, or "secure" and the children after it would each move up by one.
TEST(AccountXml, WritesSevenChildrenWithPassAlwaysEmpty)
{
    FTPAccountItem item;
    item.directory = u"public_html"_qs;
    item.login = u"me"_qs;
    item.Name = u"Mine"_qs;
    item.password = u"secret"_qs;
    item.secure = true;
    item.server = u"ftp.example.com"_qs;
    item.protocol = 2;
    const QDomElement written = item.AsXMLElement();
    EXPECT_EQ(written.tagName(), u"AccountItem"_qs);
    EXPECT_EQ(childTexts(written),
        (QStringList {u"directory="_qs + base64(u"public_html"_qs), u"login="_qs + base64(u"me"_qs),
            u"name="_qs + base64(u"Mine"_qs), u"pass="_qs, u"secure=1"_qs,
            u"server="_qs + base64(u"ftp.example.com"_qs), u"protocol=2"_qs}));

    // An item with nothing set still writes all seven children, with empty texts and zeros.
    const QDomElement empty = FTPAccountItem().AsXMLElement();
    EXPECT_EQ(childTexts(empty),
        (QStringList {u"directory="_qs, u"login="_qs, u"name="_qs, u"pass="_qs, u"secure=0"_qs, u"server="_qs,
            u"protocol=0"_qs}));
}

TEST(AccountXml, RoundTrips)
{
    // 70 ASCII letters plus a two-byte "é" make 72 bytes of UTF-8, which become 96 Base64
    // characters. That is more than one line of 76 holds, so the text wraps into lines of 76 and
    // 20.
    const QString longText = QString(70, u'x') + u"é"_qs;
    const struct {
        const char *what;
        QString directory, login, name, server;
        qint64 protocol;
        bool secure;
    } cases[] = {
        {"all empty", {}, {}, {}, {}, 0, false},
        {"plain", u"www"_qs, u"me"_qs, u"Site"_qs, u"ftp.example.com"_qs, 1, false},
        {"older TLS form", u"/"_qs, u"me"_qs, u"Old"_qs, u"example.org"_qs, 0, true},
        {"non-ASCII", u"dossier/été"_qs, u"jöe"_qs, u"Ünïcode ✓"_qs, u"bücher.example"_qs, 2, false},
        {"longer than one Base64 line", longText, longText, longText, longText, -3, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FTPAccountItem item;
        item.directory = c.directory;
        item.login = c.login;
        item.Name = c.name;
        item.server = c.server;
        item.protocol = c.protocol;
        item.secure = c.secure;
        item.password = u"never written"_qs;
        // Save takes a shared pointer, so the item is copied into one. The result is a whole
        // document around the account, which is why reading below starts at the root's first child
        // element and not at the root.
        const QString xml = TransportManager::Save(std::make_shared<FTPAccountItem>(item));
        // The password is searched for in its encoded form, since that is how the other texts
        // appear in the XML.
        EXPECT_FALSE(xml.contains(base64(item.password)));
        QDomDocument document;
        ASSERT_TRUE(document.setContent(xml));
        const FTPAccountItem read(document.documentElement().firstChildElement());
        expectSame(read, item);
        // An empty "pass" must not mark the account as legacy, or each account written in the
        // present form would be taken for one that still has a password to move.
        EXPECT_FALSE(read.legacyPassword);
    }
    // Base64 lines of 76 characters.
    const QDomElement written = [&] {
        FTPAccountItem item;
        item.server = longText;
        return item.AsXMLElement();
    }();
    const QStringList lines = written.firstChildElement(u"server"_qs).text().split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.first().size(), 76);
}

// Child names play no part in reading, only their positions do. In the last case "e" is fifth and
// sets secure from "2", "g" is seventh and sets protocol to 1, and the eighth child is ignored.
// When the list is short, the fields of the absent children keep their defaults, so six children
// give protocol 0.
TEST(AccountXml, ReadsChildrenByPosition)
{
    const QString d = base64(u"dir"_qs), l = base64(u"login"_qs), n = base64(u"Name"_qs), s = base64(u"host"_qs);
    const struct {
        const char *what;
        QList<QPair<QString, QString>> children;
        QString directory, login, name, server;
        qint64 protocol;
        bool secure;
    } cases[] = {
        {"seven",
            {{u"directory"_qs, d}, {u"login"_qs, l}, {u"name"_qs, n}, {u"pass"_qs, {}}, {u"secure"_qs, u"1"_qs},
                {u"server"_qs, s}, {u"protocol"_qs, u"2"_qs}},
            u"dir"_qs, u"login"_qs, u"Name"_qs, u"host"_qs, 2, true},
        {"six: no protocol",
            {{u"directory"_qs, d}, {u"login"_qs, l}, {u"name"_qs, n}, {u"pass"_qs, {}}, {u"secure"_qs, u"0"_qs},
                {u"server"_qs, s}},
            u"dir"_qs, u"login"_qs, u"Name"_qs, u"host"_qs, 0, false},
        {"three", {{u"directory"_qs, d}, {u"login"_qs, l}, {u"name"_qs, n}}, u"dir"_qs, u"login"_qs, u"Name"_qs, {}, 0,
            false},
        {"none", {}, {}, {}, {}, {}, 0, false},
        {"other names, by position",
            {{u"a"_qs, d}, {u"b"_qs, l}, {u"c"_qs, n}, {u"d"_qs, {}}, {u"e"_qs, u"2"_qs}, {u"f"_qs, s},
                {u"g"_qs, u"1"_qs}, {u"h"_qs, u"9"_qs}},
            u"dir"_qs, u"login"_qs, u"Name"_qs, u"host"_qs, 1, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const FTPAccountItem read(element(accountXml(c.children)));
        EXPECT_EQ(read.directory, c.directory);
        EXPECT_EQ(read.login, c.login);
        EXPECT_EQ(read.Name, c.name);
        EXPECT_EQ(read.server, c.server);
        EXPECT_EQ(read.protocol, c.protocol);
        EXPECT_EQ(read.secure, c.secure);
    }
}

// Both fields take the leading integer of the text and ignore what follows: "1.9" gives 1, " 3x"
// gives 3, and "yes" or an empty text gives 0. Protocol keeps the number, negative ones included,
// while secure is true only for a number above zero, so "-1" gives protocol -1 and secure false.
TEST(AccountXml, SecureAndProtocolTexts)
{
    const struct {
        const char *text;
        bool secure;
        qint64 protocol;
    } cases[] = {
        {"1", true, 1},
        {"2", true, 2},
        {"0", false, 0},
        {"-1", false, -1},
        {"", false, 0},
        {"yes", false, 0},
        {"1.9", true, 1},
        {" 3x", true, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        // The same text goes into the fifth and the seventh child, so one table row covers both
        // fields.
        const FTPAccountItem read(element(accountXml({{u"directory"_qs, {}}, {u"login"_qs, {}}, {u"name"_qs, {}},
            {u"pass"_qs, {}}, {u"secure"_qs, text}, {u"server"_qs, {}}, {u"protocol"_qs, text}})));
        EXPECT_EQ(read.secure, c.secure);
        EXPECT_EQ(read.protocol, c.protocol);
    }
}

// A filled "pass" is decoded into the password and sets legacyPassword, the mark that it came from
// the XML. Writing the item again still leaves "pass" empty, so one pass through reading and
// writing removes the password from the XML.
TEST(AccountXml, LegacyPassIsTheMarkedPassword)
{
    const FTPAccountItem read(element(accountXml({{u"directory"_qs, {}}, {u"login"_qs, base64(u"me"_qs)},
        {u"name"_qs, {}}, {u"pass"_qs, base64(u"pässword"_qs)}, {u"secure"_qs, u"0"_qs}, {u"server"_qs, {}}})));
    EXPECT_EQ(read.password, u"pässword"_qs);
    EXPECT_TRUE(read.legacyPassword);
    EXPECT_EQ(read.AsXMLElement().firstChildElement(u"pass"_qs).text(), QString());
}

TEST(AccountList, ReadsEveryChildAndWritesInOrder)
{
    const FTPAccounts empty(element(u"<Accounts/>"_qs));
    EXPECT_EQ(empty.Count(), 0);
    // An index outside the list, negative ones included, gives a null pointer, so callers can test
    // the result without checking Count() first.
    for (qint64 index : {-1, 0, 1})
        EXPECT_EQ(empty.Item(index), nullptr) << index;

    // Each child element becomes an account whatever its tag, so "other" and "x" count, while the
    // XML comment does not: three in all. The only child of "x" is its first, so it is read as the
    // directory although its tag is "a".
    const FTPAccounts read(element(
        u"<Accounts><AccountItem/><other/><!-- note --><x><a>"_qs + base64(u"d"_qs) + u"</a></x></Accounts>"_qs));
    ASSERT_EQ(read.Count(), 3);
    EXPECT_EQ(read.Item(2)->directory, u"d"_qs);
    EXPECT_EQ(read.Item(3), nullptr);
    EXPECT_EQ(read.Item(-1), nullptr);

    // The null entry is skipped when writing: three entries go in, two accounts come out, and
    // their order is kept.
    FTPAccounts list({account(u"A"_qs, {}, {}, {}), nullptr, account(u"B"_qs, {}, {}, {})});
    const QDomElement written = list.AsXMLElement();
    EXPECT_EQ(written.tagName(), u"Accounts"_qs);
    const FTPAccounts again(written);
    ASSERT_EQ(again.Count(), 2);
    EXPECT_EQ(again.Item(0)->Name, u"A"_qs);
    EXPECT_EQ(again.Item(1)->Name, u"B"_qs);
}

TEST(AccountStore, CredentialKeys)
{
    const struct {
        const char *server, *login, *key;
    } cases[] = {
        {"ftp.example.com", "me", "ftp://me@ftp.example.com"},
        {"example.com", "me@example.com", "ftp://me%40example.com@example.com"},
        {"example.com", "a b:c/d", "ftp://a%20b%3Ac%2Fd@example.com"},
        {"example.com", "", "ftp://@example.com"},
        {"", "me", "ftp://me@"},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FTPAccountStore::credentialKey(QString::fromUtf8(c.server), QString::fromUtf8(c.login)),
            QString::fromUtf8(c.key))
            << c.server << ' ' << c.login;
    }
}

TEST_F(SettingsTest, TheSettingsFileReadsTheAccountsBackInOrder)
{
    FTPAccounts::registerDecoders();
    FTPAccountStore store;
    EXPECT_TRUE(store.open().isEmpty()) << "no setting: no accounts";
    auto first = account(u"First"_qs, u"one.example"_qs, u"u1"_qs, {});
    first->protocol = 2;
    // The null in third place is dropped, so "Third" comes back at index 2 of three accounts.
    store.store({first, account(u"Second"_qs, u"two.example"_qs, u"u2"_qs, {}), nullptr,
        account(u"Third"_qs, u"three.example"_qs, u"u3"_qs, {})});

    // Clears the settings held in memory, so that what is read next comes from the file and not
    // from the objects stored above.
    Preferences::ResetForTesting();
    Preferences::Load();
    FTPAccountStore again;
    const QList<FTPAccountItemPtr> read = again.open();
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(read.at(0)->Name, u"First"_qs);
    EXPECT_EQ(read.at(0)->protocol, 2);
    EXPECT_EQ(read.at(2)->server, u"three.example"_qs);
}

TEST_F(KeyringTest, PasswordsLiveInTheStoreOnly)
{
    FTPAccounts::registerDecoders();
    const QString key = FTPAccountStore::credentialKey(u"only.example"_qs, u"me"_qs);
    {
        // The store lives in its own block so that it is gone before the settings are read again
        // below.
        FTPAccountStore store;
        store.open();
        store.store({account(u"A"_qs, u"only.example"_qs, u"me"_qs, u"s3cret-only"_qs)});
    }
    EXPECT_EQ(storedPassword(key), u"s3cret-only"_qs);
    EXPECT_FALSE(settingsText().contains(u"s3cret-only"_qs));
    // Texts in the settings are Base64, so a search for the clear password alone would miss one
    // written in the usual encoding.
    EXPECT_FALSE(settingsText().contains(base64(u"s3cret-only"_qs)));

    // A new start reads the account without its password; the window gets it from the store.
    Preferences::ResetForTesting();
    Preferences::Load();
    FTPAccountStore store;
    const QList<FTPAccountItemPtr> read = store.open();
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read.first()->password, u"s3cret-only"_qs);

    // A removed account takes its item with it.
    store.store({});
    EXPECT_EQ(storedPassword(key), u"<none>"_qs);
}

// The credential key is built from server and login alone, so accounts that differ only in name
// have one stored password between them. Storing must therefore delete an item only when no
// remaining account has its key.
TEST_F(KeyringTest, AccountsOfOneServerAndLoginShareTheirItem)
{
    FTPAccounts::registerDecoders();
    const QString key = FTPAccountStore::credentialKey(u"shared.example"_qs, u"me"_qs);
    FTPAccountStore store;
    store.open();
    auto first = account(u"A"_qs, u"shared.example"_qs, u"me"_qs, u"one"_qs);
    auto second = account(u"B"_qs, u"shared.example"_qs, u"me"_qs, u"two"_qs);
    // Passwords are written in list order to the same key, so "two" replaces "one".
    store.store({first, second});
    EXPECT_EQ(storedPassword(key), u"two"_qs) << "the last one written wins";

    // The settings are not reset here, so this store gets the accounts as they are in memory, and
    // the first still has "one".
    FTPAccountStore again;
    QList<FTPAccountItemPtr> read = again.open();
    ASSERT_EQ(read.size(), 2);
    // In memory each keeps what it had; the store holds one.
    EXPECT_EQ(read.at(1)->password, u"two"_qs);

    // Removing one account, or emptying its password, leaves the other's item.
    read.at(1)->password.clear();
    // The emptied account comes first and the one with "one" second. The empty password must not
    // delete the shared item, and the other account's password is what ends up in it.
    again.store({read.at(1), read.at(0)});
    EXPECT_EQ(storedPassword(key), u"one"_qs);
    FTPAccountStore third;
    read = third.open();
    // The list is now B, A after the reversed store above, so index 1 is A. Dropping B keeps the
    // item, because A still has the same key.
    third.store({read.at(1)});
    EXPECT_EQ(storedPassword(key), u"one"_qs);
    // The item goes with the last account that used it.
    FTPAccountStore fourth;
    read = fourth.open();
    // Changing the server changes the key. Storing then has two things to do: write "one" under
    // the new key and remove the item under the old one, which no account uses now.
    read.first()->server = u"moved.example"_qs;
    fourth.store(read);
    EXPECT_EQ(storedPassword(key), u"<none>"_qs);
    EXPECT_EQ(storedPassword(FTPAccountStore::credentialKey(u"moved.example"_qs, u"me"_qs)), u"one"_qs);
}

TEST_F(KeyringTest, ALegacyPasswordMovesIntoTheStoreAtOnce)
{
    FTPAccounts::registerDecoders();
    // Settings as a file would hold them with a password in the XML: "pass" is filled, and the
    // list sits under the key FTP_Accounts in the dictionary.
    const QString xml = u"<?xml version=\"1.0\"?><TransportableItem><dictionary><item><key>FTP_Accounts</key>"
                        u"<Accounts>"_qs +
        accountXml({{u"directory"_qs, {}}, {u"login"_qs, base64(u"old"_qs)}, {u"name"_qs, base64(u"Old"_qs)},
            {u"pass"_qs, base64(u"legacy-pw"_qs)}, {u"secure"_qs, u"0"_qs},
            {u"server"_qs, base64(u"legacy.example"_qs)}, {u"protocol"_qs, u"0"_qs}}) +
        u"</Accounts></item></dictionary></TransportableItem>"_qs;
    {
        // The block ends before Load, so that QFile's destructor has flushed and closed the file
        // by then.
        QFile file(Preferences::GetPreferencesFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xml.toUtf8());
    }
    Preferences::Load();
    QStringList told;
    FTPAccountStore::takeOverLegacyPasswords([&](const QString &text) { told << text; });
    // The callback is for telling the user of a password that could not be kept. With the
    // credential store at hand there is nothing to tell.
    EXPECT_TRUE(told.isEmpty());
    EXPECT_EQ(storedPassword(FTPAccountStore::credentialKey(u"legacy.example"_qs, u"old"_qs)), u"legacy-pw"_qs);
    EXPECT_FALSE(settingsText().contains(base64(u"legacy-pw"_qs))) << settingsText().toStdString();
    // The server is still there, so the settings were rewritten without the password and the
    // account itself was not lost.
    EXPECT_TRUE(settingsText().contains(base64(u"legacy.example"_qs)));

    Preferences::ResetForTesting();
    Preferences::Load();
    FTPAccountStore store;
    const QList<FTPAccountItemPtr> read = store.open();
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read.first()->password, u"legacy-pw"_qs);
    // The password now comes from the credential store and not from "pass", so the mark is gone.
    EXPECT_FALSE(read.first()->legacyPassword);
    // Removes the account's item from the credential store, so it is not left for other tests on
    // the same bus.
    store.store({});
}

// The run without a Secret Service (VELMORA_TEST_NO_KEYRING=1).
class NoKeyring : public SettingsTest
{
protected:
    // The counterpart of KeyringTest: one run of the program skips these tests and the other skips
    // those. A skip in SetUp also keeps the test body from running.
    void SetUp() override
    {
        SettingsTest::SetUp();
        if (!AccountTest::runWithoutKeyring())
            GTEST_SKIP() << "runs in the program's run without a keyring";
    }
};

TEST_F(NoKeyring, ALegacyPasswordLastsUntilQuitAndTheUserIsToldOnce)
{
    FTPAccounts::registerDecoders();
    auto legacy = account(u"Old"_qs, u"legacy.example"_qs, u"old"_qs, u"legacy-pw"_qs);
    // Set by hand, since the item is built in memory and not read from XML with a filled "pass".
    legacy->legacyPassword = true;
    Preferences::SetObjectValue(FTPAccountStore::kSettingsKey, std::make_shared<FTPAccounts>(QList {legacy}));
    QStringList told;
    FTPAccountStore::takeOverLegacyPasswords([&](const QString &text) { told << text; });
    // There is no credential store to move the password to, so the user gets one message, and the
    // settings are still written without the password.
    EXPECT_EQ(told.size(), 1);
    EXPECT_FALSE(settingsText().isEmpty()) << "the settings are written at once";
    EXPECT_FALSE(settingsText().contains(base64(u"legacy-pw"_qs)));

    // The window still has it while the program runs, and storing keeps it in memory.
    FTPAccountStore store;
    QList<FTPAccountItemPtr> read = store.open();
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read.first()->password, u"legacy-pw"_qs);
    read.append(account(u"New"_qs, u"new.example"_qs, u"me"_qs, u"typed-pw"_qs));
    store.store(read);
    EXPECT_FALSE(settingsText().contains(base64(u"legacy-pw"_qs)));
    EXPECT_FALSE(settingsText().contains(base64(u"typed-pw"_qs)));
    // Another store object in the same run still finds both passwords, although neither is in the
    // settings file: they live in memory shared beyond one FTPAccountStore.
    FTPAccountStore again;
    read = again.open();
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read.at(0)->password, u"legacy-pw"_qs);
    EXPECT_EQ(read.at(1)->password, u"typed-pw"_qs);
}
