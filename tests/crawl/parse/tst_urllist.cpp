#include <gtest/gtest.h>

#include <random>

#include <QStringList>

#include "crawl/URLList.h"

// The list agrees with a plain list of strings under any mix of appends, puts
// back and takes from both ends, with URLs from empty to longer than a block
// of its storage.
TEST(URLList, AgreesWithAPlainList)
{
    std::mt19937 random(7);
    URLList list;
    QStringList plain; // appended, oldest first
    QStringList behind; // put back; takeLast takes the first put back first
    const auto url = [&random](int n) -> QString {
        static const int lengths[] = {0, 1, 30, 1400, 70000};
        return QStringLiteral("http://example.com/%1/").arg(n) +
            QString(lengths[random() % std::size(lengths)], QChar(u'a' + n % 26)) + QStringLiteral("\u00e9");
    };
    for (int step = 0; step < 20000; ++step) {
        switch (random() % 7) {
        case 0:
        case 1:
        case 2: {
            const QString added = url(step);
            list.append(added);
            plain.append(added);
            break;
        }
        case 3:
            list.prepend(QString::number(step));
            behind.append(QString::number(step));
            break;
        case 4:
        case 5: {
            QString expected;
            if (!plain.isEmpty())
                expected = plain.takeLast();
            else if (!behind.isEmpty())
                expected = behind.takeFirst();
            ASSERT_EQ(list.takeLast(), expected);
            break;
        }
        default: {
            QString expected;
            if (!plain.isEmpty())
                expected = plain.takeFirst();
            ASSERT_EQ(list.takeFirst(), expected);
        }
        }
        ASSERT_EQ(list.size(), plain.size() + behind.size());
        qint64 bytes = 0;
        for (const QString &text : std::as_const(plain))
            bytes += text.toUtf8().size();
        ASSERT_EQ(list.bytes(), bytes);
    }
    EXPECT_EQ(list.takeAll(), plain + behind);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.takeLast(), QString());
}
