#pragma once

// Readable QString and QStringList values in test failure messages, QString
// as std::string for comparisons with literals, and UTF-8 text as QString.

#include <ostream>
#include <string>

#include <QString>
#include <QStringList>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &list, std::ostream *out)
{
    *out << '[' << list.join(QStringLiteral(" | ")).toStdString() << ']';
}
QT_END_NAMESPACE

namespace TestSupport
{
// A QString as std::string, to compare with a literal in EXPECT_EQ: the build
// forbids QString's implicit conversion from char *.
inline std::string s(const QString &text)
{
    return text.toStdString();
}

// UTF-8 text as a QString, for the same reason.
inline QString s(const char *text)
{
    return QString::fromUtf8(text);
}
} // namespace TestSupport
