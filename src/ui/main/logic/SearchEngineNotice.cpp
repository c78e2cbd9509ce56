/*
 * Announces a sitemap through a SocketSubmitter and puts the outcome into words for the window.
 * start() raises m_running and hands over the address; NextURL, OperationError and Finished pass
 * the progress on as signals, and Finished closes the run with a summary of the submitter's
 * outcomes. While m_running is set, another start() is refused. Apart from that, HasAccount and
 * RememberAccount keep a flag among the site's options.
 */
#include "SearchEngineNotice.h"

#include <QStringList>

#include "core/NumberText.h"
#include "core/mLocalization.h"
#include "crawl/SitemapURLItem.h"
#include "crawl/cDB.h"

namespace
{
const QString kHasAccount = QStringLiteral("HasAccount");

QString oneLine(QString text)
{
    // Blank lines go first: "a\n\nb" becomes "a b", while replacing single breaks first would
    // leave two blanks.
    return text.replace(QStringLiteral("\n\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
}
} // namespace

bool SearchEngineNotice::HasAccount(const cDB &db)
{
    return SitemapURLItem::leadingNumber(db.GetOption(kHasAccount)) >= 1.0f;
}

bool SearchEngineNotice::RememberAccount(cDB &db, QString *error)
{
    db.AddOption(kHasAccount, QStringLiteral("1"));
    db.WriteOptionsToDB();
    // The write reports through LastErrorCode, so the code is read before anything else uses the
    // database.
    if (db.LastErrorCode != 0) {
        if (error)
            *error = db.LinksDb ? db.LinksDb->lastError() : QStringLiteral("The site database is not open.");
        return false;
    }
    return true;
}

SearchEngineNotice::Summary SearchEngineNotice::summarize(const QList<SocketSubmitter::Outcome> &outcomes)
{
    Summary summary;
    QStringList lines;
    QStringList acceptedBy;
    for (const SocketSubmitter::Outcome &outcome : outcomes) {
        if (outcome.accepted) {
            ++summary.accepted;
            acceptedBy << outcome.engine;
            lines << outcome.engine + QStringLiteral(": accepted");
        } else {
            lines << outcome.engine + QStringLiteral(": failed: ") + oneLine(outcome.message);
        }
    }
    // One acceptance is enough for success. With 2 of 3 accepted, the status reads "Accepted by 2
    // of 3 search engines" and the explanation lists every engine. An empty list has 0 accepted
    // and ends in the last branch, not in full success.
    summary.success = summary.accepted > 0;
    if (summary.success && summary.accepted == outcomes.size()) {
        summary.status = mLocalization::kSubmittedSuccess();
        summary.title = mLocalization::kSubmittedSuccess();
        summary.explanation = mLocalization::kSubmittedToSearchEnginesMsg();
    } else if (summary.success) {
        summary.status =
            QStringLiteral("Accepted by %1 of %2 search engines").arg(summary.accepted).arg(outcomes.size());
        summary.title = QStringLiteral("Your sitemap was accepted by ") + acceptedBy.join(QStringLiteral(", "));
        summary.explanation = lines.join(QLatin1Char('\n'));
    } else {
        summary.status = mLocalization::kError() + QStringLiteral(": no search engine accepted the sitemap");
        summary.title = QStringLiteral("No search engine accepted your sitemap");
        summary.explanation = lines.join(QLatin1Char('\n'));
    }
    return summary;
}

SearchEngineNotice::SearchEngineNotice(SocketSubmitter &submitter, QObject *parent)
    : QObject(parent), m_submitter(submitter)
{
}

void SearchEngineNotice::abandon()
{
    m_submitter.Cancel();
    // With mode 0, an OperationError that still arrives counts as outside a run.
    m_submitter.ReceiveMode = 0;
    m_running = false;
}

void SearchEngineNotice::NextURL(const QString &engine)
{
    Q_EMIT statusChanged(mLocalization::kSubmittedSitemapTo() + engine);
}

void SearchEngineNotice::Finished()
{
    // The flag falls before the signal, so a slot that is called directly may start the next run.
    m_running = false;
    Q_EMIT finished(summarize(m_submitter.Outcomes));
}

void SearchEngineNotice::OperationError(const QString &message)
{
    // A refusal outside a run ends it; within one the next engine follows.
    if (m_submitter.ReceiveMode == 0)
        m_running = false;
    Q_EMIT operationFailed(mLocalization::kError() + QStringLiteral(": ") + message);
}

bool SearchEngineNotice::start(const QString &sitemapURL)
{
    if (m_running)
        return false;
    if (sitemapURL.trimmed().isEmpty()) {
        Summary summary;
        summary.status = mLocalization::kError() + QStringLiteral(": there is no sitemap to announce");
        summary.title = QStringLiteral("No sitemap to announce");
        summary.explanation = QStringLiteral("Generate the sitemap before notifying the search engines.");
        Q_EMIT finished(summary);
        return false;
    }
    // Set before SubmitURL, because an error reported during that call may clear the flag; setting
    // it afterwards would leave it raised with no run to end it.
    m_running = true;
    Q_EMIT statusChanged(mLocalization::kSubmittedToSearchEngines());
    m_submitter.SubmitURL(sitemapURL.trimmed());
    return true;
}
