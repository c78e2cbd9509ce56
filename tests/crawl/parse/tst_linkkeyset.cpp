#include <gtest/gtest.h>

#include <QSet>

#include "crawl/LinkKeySet.h"
#include "crawl/mURLs.h"

namespace
{
// The key the set stands for, built the plain way: the stored form with the
// host's ASCII letters lower-cased (the path keeps its case).
QString plainKey(QStringView bare)
{
    QString key = bare.toString();
    key.replace(u'\'', u'\\');
    const qsizetype hostEnd = LinkKeySet::hostEnd(bare);
    for (qsizetype i = 0; i < hostEnd; ++i) {
        if (key[i].unicode() >= u'A' && key[i].unicode() <= u'Z')
            key[i] = QChar(char16_t(key[i].unicode() + (u'a' - u'A')));
    }
    return key;
}

// Stands for the site database: the keys of long links by their row.
struct Rows {
    std::vector<QString> keys;
    qint64 add(QStringView bare)
    {
        keys.push_back(plainKey(bare));
        return qint64(keys.size());
    }
    LinkKeySet::SameRow sameRow() const
    {
        return [this](qint64 row, QStringView bare) { return keys.at(size_t(row - 1)) == plainKey(bare); };
    }
};

const QString kLongPath = QString(300, u'p');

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
    u"Example.COM",
    u"example.com?Q=1",
    u"",
};

// Short links and long ones (kept as their row), which follow the same rules.
QStringList links()
{
    QStringList all;
    for (const char16_t *link : kLinks)
        all.append(QString::fromUtf16(link));
    for (const char16_t *link : {u"example.com/", u"EXAMPLE.com/", u"example.com/P", u"example.com/it's"})
        all.append(QString::fromUtf16(link) + kLongPath);
    all.append(QStringLiteral("example.com/") + kLongPath.toUpper());
    return all;
}
} // namespace

TEST(LinkKeySet, AgreesWithPlainKeys)
{
    LinkKeySet set;
    Rows rows;
    QSet<QString> plain;
    const QStringList all = links();
    for (const QString &link : all) {
        const QStringView bare(link);
        EXPECT_EQ(set.contains(bare, rows.sameRow()), plain.contains(plainKey(bare))) << qPrintable(link);
        const bool known = plain.contains(plainKey(bare));
        EXPECT_EQ(set.insert(bare, known ? 0 : rows.add(bare), rows.sameRow()), !known) << qPrintable(link);
        plain.insert(plainKey(bare));
        for (const QString &other : all)
            EXPECT_EQ(set.contains(other, rows.sameRow()), plain.contains(plainKey(other))) << qPrintable(other);
    }
    EXPECT_EQ(set.size(), plain.size());
    set.clear();
    EXPECT_FALSE(set.contains(u"example.com/", rows.sameRow()));
    EXPECT_EQ(set.size(), 0);
}

TEST(LinkKeySet, KeepsEveryKeyAcrossGrowth)
{
    LinkKeySet set;
    Rows rows;
    constexpr int kCount = 20000;
    // Every tenth link long enough to be kept as its row.
    const auto link = [](int i, const QString &host) -> QString {
        return host + QStringLiteral("/p/%1.html").arg(i) + (i % 10 == 0 ? kLongPath : QString());
    };
    for (int i = 0; i < kCount; ++i)
        ASSERT_TRUE(set.insert(
            link(i, QStringLiteral("Example.com")), rows.add(link(i, QStringLiteral("Example.com"))), rows.sameRow()));
    for (int i = 0; i < kCount; ++i) {
        ASSERT_TRUE(set.contains(link(i, QStringLiteral("example.COM")), rows.sameRow()));
        ASSERT_FALSE(set.insert(link(i, QStringLiteral("example.com")), 0, rows.sameRow()));
        ASSERT_FALSE(set.contains(QString(link(i, QStringLiteral("example.com")) + u'x'), rows.sameRow()));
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
