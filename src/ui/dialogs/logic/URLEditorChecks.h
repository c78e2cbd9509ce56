#pragma once

// The checks of the URL editor: what the user may hand back as one page's
// sitemap attributes. The address must be one http or https address without
// a user name or password, inside the site (the crawl's own in-site test) and
// not a page the site already has; the priority, change frequency and date
// must be values a sitemap can hold. Each refusal names its reason, for the
// dialog to show.

#include <functional>
#include <optional>

#include <QDate>
#include <QString>
#include <QStringList>

namespace URLEditorChecks
{
struct Entry {
    QString url; // as typed; not checked when several pages are edited together
    bool singlePage = true;
    QString siteURL; // the site's start URL; empty: no in-site test
    // Whether another page of the site already has the address (in its
    // stored form); unset: no such test.
    std::function<bool(const QString &url)> taken;
    QString priority; // empty: none chosen
    QString frequency; // empty: none chosen
    std::optional<QDate> date;
};

// The reason the entry is refused, or an empty text when it may be handed back.
QString problem(const Entry &entry);

// The address as it is handed back: without the blanks and line end around
// it, its scheme and host in lower case as the site stores them.
QString cleanURL(const QString &typed);

// The rows of the priority and change-frequency lists.
QStringList priorityRows();
QStringList frequencyRows();
// The row that shows a stored value ("1" and "1.00" show as "1.0", "Weekly"
// as "weekly"), or -1 when none does.
int priorityRow(const QString &stored);
int frequencyRow(const QString &stored);
} // namespace URLEditorChecks
