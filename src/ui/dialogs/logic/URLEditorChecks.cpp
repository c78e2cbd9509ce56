/*
 * Checks what was typed for a page against the rules in SitemapValues and SiteURLS, and turns
 * stored values into list rows. problem() stops at the first refusal, with the address before
 * priority, frequency and date, so the user gets one reason at a time. An empty text means that
 * nothing was refused. No state is kept between calls.
 */
#include "URLEditorChecks.h"

#include "crawl/SiteURLS.h"
#include "crawl/SitemapValues.h"

namespace URLEditorChecks
{
namespace
{
QString urlProblem(const Entry &entry)
{
    const QString url = entry.url.trimmed();
    // A text area lets a user paste a list; one page is one address.
    if (url.contains(u'\n') || url.contains(u'\r'))
        return QStringLiteral("Enter one address only.");
    // Later checks build on this one: past the switch the address is known to be well formed, and
    // checked.encoded holds the form to compare with stored pages.
    const SitemapValues::CheckedURL checked = SitemapValues::CheckURL(url);
    switch (checked.problem) {
    case SitemapValues::URLProblem::None:
        break;
    case SitemapValues::URLProblem::Empty:
        return QStringLiteral("Enter the address of the page.");
    case SitemapValues::URLProblem::NotWeb:
        return QStringLiteral("Only http and https addresses can be added (%1).").arg(url);
    case SitemapValues::URLProblem::UserInfo:
        return QStringLiteral("Enter the address without a user name or password.");
    case SitemapValues::URLProblem::TooShort:
        return QStringLiteral("%1 is too short to be the address of a page.").arg(url);
    case SitemapValues::URLProblem::TooLong:
        return QStringLiteral("The address is longer than %1 characters.").arg(SitemapValues::kMaxURLLength);
    }
    // Both values go into one arg() call, which fills the places in a single pass, so a "%2"
    // inside an escaped address is not taken for a place.
    if (!entry.siteURL.isEmpty() && !SiteURLS::IsInSite(entry.siteURL, url))
        return QStringLiteral("%1 is not inside the site %2.").arg(url, entry.siteURL);
    if (entry.taken && entry.taken(checked.encoded))
        return QStringLiteral("%1 is already a page of this site.").arg(checked.encoded);
    return {};
}
} // namespace

QString cleanURL(const QString &typed)
{
    // An address that fails the check comes back merely trimmed, so cleanURL() alone does not tell
    // whether it is acceptable; problem() does.
    const QString url = typed.trimmed();
    const SitemapValues::CheckedURL checked = SitemapValues::CheckURL(url);
    return checked.problem == SitemapValues::URLProblem::None ? checked.encoded : url;
}

QString problem(const Entry &entry)
{
    if (entry.singlePage) {
        const QString url = urlProblem(entry);
        if (!url.isEmpty())
            return url;
    }
    if (!entry.priority.isEmpty() && !SitemapValues::CanonicalPriority(entry.priority))
        return QStringLiteral("The priority must be a number from 0.0 to 1.0, not \"%1\".").arg(entry.priority);
    if (!entry.frequency.isEmpty() && !SitemapValues::CanonicalChangeFrequency(entry.frequency))
        return QStringLiteral("The change frequency must be one of %1, not \"%2\".")
            .arg(frequencyRows().join(QStringLiteral(", ")), entry.frequency);
    if (entry.date) {
        // An invalid QDate is refused before it is formatted; a valid one must also pass as a
        // sitemap date, in a form such as "2024-02-29".
        const bool real = entry.date->isValid() &&
            SitemapValues::CanonicalLastmod(entry.date->toString(QStringLiteral("yyyy-MM-dd")));
        if (!real)
            return QStringLiteral("The date modified is not a real date.");
    }
    return {};
}

QStringList priorityRows()
{
    QStringList rows;
    // Counting whole tenths keeps rounding errors from adding up, and makes the row number the
    // priority times ten: row 7 is "0.7".
    for (int tenth = 0; tenth <= 10; ++tenth)
        rows.append(QString::number(tenth / 10.0, 'f', 1));
    return rows;
}

QStringList frequencyRows()
{
    return SitemapValues::ChangeFrequencies();
}

int priorityRow(const QString &stored)
{
    // The stored text is brought to its canonical form first, because indexOf() compares exactly:
    // "1.00" becomes "1.0", which is row 10.
    const std::optional<QString> canonical = SitemapValues::CanonicalPriority(stored);
    return canonical ? int(priorityRows().indexOf(*canonical)) : -1;
}

int frequencyRow(const QString &stored)
{
    const std::optional<QString> canonical = SitemapValues::CanonicalChangeFrequency(stored);
    return canonical ? int(frequencyRows().indexOf(*canonical)) : -1;
}
} // namespace URLEditorChecks
