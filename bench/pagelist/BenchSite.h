#pragma once

// What both page-list benchmarks start from: the page count asked for and a
// site database of that many kept pages.

#include <QString>
#include <QStringList>

namespace BenchSite
{
// "--pages N" among the arguments, else 100,000.
int pagesArgument(const QStringList &arguments);

// The stored attributes of every page.
struct Attributes {
    QString modified;
    QString priority;
    QString frequency;
};

// Makes example.com's site database in folder with `pages` kept pages
// spread over 50 sections; answers its file, or an empty text on failure.
QString build(const QString &folder, int pages, const Attributes &attributes);
} // namespace BenchSite
