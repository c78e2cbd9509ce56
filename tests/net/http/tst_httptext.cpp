/*
 * Pins the exact text produced by the HTTP helpers: splitting and quoting, Base64, percent and
 * form encoding, header lists, error messages and the timeout setting. Inputs go straight into the
 * helpers, and most string results pass through s before they are compared with narrow literals.
 * The settings test changes shared preferences, so it resets them at both ends.
 */
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "core/Preferences.h"
#include "net/http/BasicHTTP.h"
#include "net/http/HTTPHeaders.h"
#include "net/http/HTTPModule.h"
#include "net/http/HTTPSettings.h"
#include "net/http/mServer.h"

namespace
{
using TestSupport::s;
} // namespace

TEST(HTTPModule, TextFunctions)
{
    EXPECT_EQ(s(HTTPModule::GetAfter(u"a=b=c"_qs, u"="_qs)), "b=c");
    EXPECT_EQ(s(HTTPModule::GetAfter(u"abc"_qs, u"="_qs)), "");
    EXPECT_EQ(s(HTTPModule::GetAfter(u"Name: X"_qs, u"NAME: "_qs)), "X");
    EXPECT_EQ(s(HTTPModule::GetBefore(u"a=b"_qs, u"="_qs)), "a");
    // An empty left side and a missing separator both give an empty string, so the result alone
    // can't tell them apart.
    EXPECT_EQ(s(HTTPModule::GetBefore(u"=b"_qs, u"="_qs)), "");
    EXPECT_EQ(s(HTTPModule::GetBefore(u"abc"_qs, u"="_qs)), "");
    EXPECT_EQ(s(HTTPModule::Unquote(u"\"a b\""_qs)), "a b");
    EXPECT_EQ(s(HTTPModule::Unquote(u"\"open"_qs)), "\"open");
    EXPECT_EQ(s(HTTPModule::Unquote(u"\""_qs)), "");
    EXPECT_EQ(s(HTTPModule::Unquote(u"\"\""_qs)), "");

    // The check looks at shape rather than range: four parts are needed and 256 or 1a still pass,
    // but an empty part, 00 or a plain word fails.
    const struct {
        const char16_t *text;
        bool ip;
    } ips[] = {
        {u"192.168.1.10", true},
        {u"0.0.0.0", true},
        {u"256.1.1.1", true},
        {u"1a.2.3.4", true},
        {u"1.2.3", false},
        {u"1.2.3.4.5", false},
        {u"shop.example.co.uk", false},
        {u"1..2.3", false},
        {u"00.1.2.3", false},
    };
    for (const auto &c : ips)
        EXPECT_EQ(HTTPModule::IsIP(QString::fromUtf16(c.text)), c.ip) << s(QString::fromUtf16(c.text));
}

TEST(BasicHTTPText, Base64TakesTheLowByteOfEachCharacter)
{
    BasicHTTP client;
    EXPECT_EQ(s(client.Base64(u"abc"_qs)), "YWJj");
    EXPECT_EQ(s(client.Base64(u"ab"_qs)), "YWI=");
    EXPECT_EQ(s(client.Base64(u"a"_qs)), "YQ==");
    EXPECT_EQ(s(client.Base64(QString())), "");
    // U+00E9 goes in as the single byte E9, whose bits 111010 and 01 padded to 010000 give 6 and
    // Q; UTF-8 would have made two bytes and w6k=.
    EXPECT_EQ(s(client.Base64(u"\u00e9"_qs)), "6Q==");
}

TEST(BasicHTTPText, URLEncodeWithItsTwoSwitches)
{
    BasicHTTP client;
    // keepEscapes spares a percent sign when two hex digits follow, so %41 survives but %4 turns
    // into %254. keepReserved spares the slash, question mark and equals sign. The euro sign, too
    // large for one byte, is written as its whole code in hex, %20AC.
    const struct {
        const char16_t *text;
        bool keepEscapes;
        bool keepReserved;
        const char *expected;
    } cases[] = {
        {u"a b", false, false, "a%20b"},
        {u"100%", true, false, "100%25"},
        {u"%41", true, false, "%41"},
        {u"%41", false, false, "%2541"},
        {u"/a?b=c", false, true, "/a?b=c"},
        {u"/a?b=c", false, false, "%2Fa%3Fb%3Dc"},
        {u"~", false, false, "%7E"},
        {u"#top", false, false, "%23top"},
        {u"\n", false, false, "%0A"},
        {u"\u00e9", false, false, "%E9"},
        {u"\u20ac", false, false, "%20AC"},
        {u"AZaz09$-_.+!*(),", false, false, "AZaz09$-_.+!*(),"},
        {u"%4", true, false, "%254"},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(s(client.URLEncode(text, c.keepEscapes, c.keepReserved)), c.expected) << s(text);
    }
}

TEST(BasicHTTPForm, FormEncodeAndSetForm)
{
    BasicHTTP client;
    EXPECT_EQ(s(client.FormEncode(u"a b+c"_qs)), "a+b%2Bc");
    EXPECT_EQ(s(client.FormEncode(u"one\ntwo"_qs)), "one%0D%0Atwo");
    EXPECT_EQ(s(client.FormEncode(u"one\rtwo"_qs)), "one%0D%0Atwo");
    // Text that already holds a CRLF keeps its line ends, so the single LF stays %0A instead of
    // growing to %0D%0A.
    EXPECT_EQ(s(client.FormEncode(u"one\r\ntwo\nthree"_qs)), "one%0D%0Atwo%0Athree");

    BasicHTTP query;
    // SetForm skips element 0 of both lists; the fields start at index 1.
    query.SetForm({u"x"_qs, u"q"_qs, u"lang"_qs}, {u"x"_qs, u"a b"_qs, u"en"_qs}, false);
    EXPECT_EQ(s(query.FormData), "q=a+b&lang=en");
    EXPECT_EQ(s(query.FormContentType), "application/x-www-form-urlencoded");
    EXPECT_NE(query.Command, u"POST");

    BasicHTTP body;
    body.SetForm({u"x"_qs, u"q"_qs, u"lang"_qs}, {u"x"_qs, u""_qs, u"en"_qs}, true);
    EXPECT_EQ(s(body.FormData), "&lang=en");
    EXPECT_EQ(s(body.Command), "POST");
    body.ClearForm();
    EXPECT_TRUE(body.FormData.isEmpty());
    EXPECT_TRUE(body.Command.isEmpty());
}

TEST(HTTPHeaders, AddGetRemoveAndData)
{
    HTTPHeaders h;
    EXPECT_EQ(s(h.Data()), "");
    EXPECT_EQ(s(h.Get(u"Any"_qs)), "");
    h.Add(u"  Name "_qs, u"  value  "_qs);
    EXPECT_EQ(s(h.Data()), "Name: value\r\n");
    h.Add(u"Set-Cookie"_qs, u"a=1"_qs);
    h.Add(u"Set-Cookie"_qs, u"b=2"_qs);
    // Duplicates are kept. Get and Remove ignore case and act on the first match, so each Remove
    // uncovers the next value.
    EXPECT_EQ(s(h.Get(u"set-cookie"_qs)), "a=1");
    h.Remove(u"SET-COOKIE"_qs);
    EXPECT_EQ(s(h.Get(u"Set-Cookie"_qs)), "b=2");
    h.Remove(u"SET-COOKIE"_qs);
    EXPECT_EQ(s(h.Get(u"Set-Cookie"_qs)), "");
    EXPECT_EQ(h.Count(), 1);
    h.Clear();
    EXPECT_EQ(s(h.Data()), "");
    h.Add(u"A"_qs, u"1"_qs);
    EXPECT_EQ(s(h.Field(1)), "A");

    HTTPHeaders other;
    other.Add(u"B"_qs, u"2"_qs);
    h.Combine(other);
    EXPECT_EQ(s(h.Data()), "A: 1\r\nB: 2\r\n");
    EXPECT_EQ(other.Count(), 1);
}

TEST(HTTPHeaders, ParseFieldsContinuationsAndOddLines)
{
    HTTPHeaders h;
    // A line that starts with a space continues the field before it; the first line has none and
    // is discarded. The split is at the first colon, so rel=b:c stays whole, and a space before
    // the colon stays in the name, which makes Get miss Name.
    h.Parse(u" dropped\r\nServer: x\r\nLink: <a>; rel=b:c\r\nbare\r\nName : spaced"_qs, u"\r\n"_qs);
    ASSERT_EQ(h.Count(), 4);
    EXPECT_EQ(s(h.Value(1)), "x");
    EXPECT_EQ(s(h.Value(2)), "<a>; rel=b:c");
    EXPECT_EQ(s(h.Field(3)), "bare");
    EXPECT_EQ(s(h.Value(3)), "");
    EXPECT_EQ(s(h.Field(4)), "Name ");
    EXPECT_EQ(s(h.Get(u"Name"_qs)), "");

    HTTPHeaders folded;
    folded.Parse(u"X: one\n  two\n\tthree"_qs, u"\n"_qs);
    ASSERT_EQ(folded.Count(), 1);
    EXPECT_EQ(s(folded.Value(1)), "one two three");
}

TEST(mServer, ErrorTexts)
{
    // Codes without a text of their own come back as decimal digits, sign included. The comparison
    // is letter for letter, so a message reworded in mServer has to be changed here too.
    const struct {
        qint64 code;
        const char *text;
    } cases[] = {
        {22, "Error 22: Could not connect to server. Check server address and try again."},
        {100, "Could not initialize drivers. Make sure Open Transport is installed and up to date."},
        {101, "Error opening connection."},
        {102, "Connection dropped."},
        {103,
            "Domain for address not found. Make sure your server address is correct and that you are connected to "
            "the Intenet."},
        {104, "104"},
        {105, "Address in use."},
        {106, "106"},
        {107, "Invalid port specified. Make sure you have the privilages to bind it."},
        {301, "The url has been moved permanently to a new location."},
        {302, "The url has been moved temporarily to a new location."},
        {403, "You do not have authorization to access this URL."},
        {404, "The requested URL could not be found."},
        {500,
            "Internal server error. The server encountered an unexpected condition which prevented it from "
            "fulfilling the request."},
        {1001, "The request timed out."},
        {1005, "The network connection was lost."},
        {1009, "The Internet connection appears to be offline."},
        {10002, "Excluded by filter"},
        {-103, "-103"},
        {0, "0"},
        {200, "200"},
        {303, "303"},
        {10004, "10004"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(s(mServer::ReturnSocketError(c.code)), c.text) << c.code;
}

TEST(HTTPSettings, TimeoutSettingWithItsDefault)
{
    Preferences::ResetForTesting();
    HTTPSettings::LoadDefaultSettings();
    EXPECT_EQ(HTTPSettings::httpTimeOut(), 5);
    Preferences::SetIntegerValue(u"Timeout"_qs, 12);
    HTTPSettings::LoadDefaultSettings();
    EXPECT_EQ(HTTPSettings::httpTimeOut(), 12);
    // A value that isn't a number brings back the default 5 rather than keeping the 12 loaded
    // before.
    Preferences::SetStringValue(u"Timeout"_qs, u"soon"_qs);
    HTTPSettings::LoadDefaultSettings();
    EXPECT_EQ(HTTPSettings::httpTimeOut(), 5);
    Preferences::ResetForTesting();
}
