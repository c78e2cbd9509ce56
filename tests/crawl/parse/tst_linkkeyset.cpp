#include <gtest/gtest.h>

#include <QSet>

#include "crawl/LinkKeySet.h"
#include "crawl/mURLs.h"

namespace
{
// The key the set stands for, built the plain way: the stored form with
// ASCII letters lower-cased.
QString plainKey(QStringView bare)
{
    QString key = bare.toString();
    key.replace(u'\'', u'\\');
    for (QChar &c : key) {
        if (c.unicode() >= u'A' && c.unicode() <= u'Z')
            c = QChar(char16_t(c.unicode() + (u'a' - u'A')));
    }
    return key;
}

const char16_t *const kLinks[] = {
    u"example.com/",
    u"example.com/a.html",
    u"EXAMPLE.com/A.html",
    u"example.com/it's.html",
    u"example.com/it\\s.html",
    u"example.com/%41.html",
    u"example.com/_.html",
    u"example.com/a.html?x=1",
    u"example.com/\u00c4.html", // non-ASCII letters are not folded
    u"example.com/\u00e4.html",
    u"example.com/\u212a.html", // Kelvin sign, which Unicode folds to "k"
    u"example.com/k.html",
    u"",
};
} // namespace

TEST(LinkKeySet, AgreesWithPlainKeys)
{
    LinkKeySet set;
    QSet<QString> plain;
    for (const char16_t *link : kLinks) {
        const QStringView bare(link);
        EXPECT_EQ(set.contains(bare), plain.contains(plainKey(bare))) << bare.toString().toStdString();
        EXPECT_EQ(set.insert(bare), !plain.contains(plainKey(bare))) << bare.toString().toStdString();
        plain.insert(plainKey(bare));
        for (const char16_t *other : kLinks)
            EXPECT_EQ(set.contains(QStringView(other)), plain.contains(plainKey(QStringView(other))))
                << QStringView(other).toString().toStdString();
    }
    EXPECT_EQ(set.size(), plain.size());
    set.clear();
    EXPECT_FALSE(set.contains(u"example.com/"));
    EXPECT_EQ(set.size(), 0);
}

TEST(LinkKeySet, KeepsEveryKeyAcrossGrowth)
{
    LinkKeySet set;
    constexpr int kCount = 20000;
    for (int i = 0; i < kCount; ++i)
        ASSERT_TRUE(set.insert(QStringLiteral("Example.com/p/%1.html").arg(i)));
    for (int i = 0; i < kCount; ++i) {
        ASSERT_TRUE(set.contains(QStringLiteral("example.COM/p/%1.html").arg(i)));
        ASSERT_FALSE(set.insert(QStringLiteral("example.com/p/%1.html").arg(i)));
        ASSERT_FALSE(set.contains(QStringLiteral("example.com/p/%1.htm").arg(i)));
    }
    EXPECT_EQ(set.size(), kCount);
}

// The view and the copying form of the bare URL agree, and the case-blind
// prefix tests agree with Qt's folding, also where a non-ASCII letter folds
// onto an ASCII one.
TEST(LinkKeySet, BareUrlAndPrefixesAgreeWithQt)
{
    const char16_t *const urls[] = {
        u"http://www.example.com/a",
        u"HTTPS://WWW.example.com/a",
        u"http://example.com/www.b",
        u"www.example.com",
        u"example.com/a://b",
        u"http://ww.example.com/",
        u"http://\u1e98ww.example.com/",
        u"http\u017f://example.com/",
        u"\u212aelvin:x",
        u"",
        u"h",
    };
    for (const char16_t *url : urls) {
        const QString text = QString::fromUtf16(url);
        EXPECT_EQ(mURLs::bareURL(text).toString(), mURLs::StripURLPrefix(text)) << text.toStdString();
        const qsizetype scheme = text.indexOf(u"://");
        const QStringView host = scheme < 0 ? QStringView(text) : QStringView(text).mid(scheme + 3);
        const QString expected = (host.startsWith(u"www.", Qt::CaseInsensitive) ? host.mid(4) : host).toString();
        EXPECT_EQ(mURLs::StripURLPrefix(text), expected) << text.toStdString();
        EXPECT_EQ(mURLs::isSecureURL(text), text.startsWith(u"https://", Qt::CaseInsensitive)) << text.toStdString();
    }
}
