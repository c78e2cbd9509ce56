/*
 * Turns each way a sitemap request can end into a Result with its message texts. Error statuses
 * share serverError(), while a connection failure words its own text from the reason and the host,
 * leaving the status at 0.
 */
#include "SitemapTest.h"

#include <QUrl>

#include "core/GLOBALS.h"

namespace
{
SitemapTest::Result serverError(qint64 status, bool beep)
{
    SitemapTest::Result result;
    result.status = status;
    result.title = GLOBALS::kServerError();
    result.explanation = GLOBALS::kServerErrorMsg();
    result.explanation.replace(QStringLiteral("^0"), QString::number(status));
    result.beep = beep;
    return result;
}

QString hostOf(const QString &address)
{
    // "example.com/sitemap.xml" has no scheme and parses as a bare path without a host, so the
    // whole text is shown instead.
    const QString host = QUrl(address).host();
    return host.isEmpty() ? address : host;
}
} // namespace

namespace SitemapTest
{
Result fromHeaders(qint64 status)
{
    if (status != 200 && status != 301)
        return serverError(status, true);
    Result result;
    result.working = true;
    result.status = status;
    result.title = GLOBALS::kSiteMapWorking();
    result.explanation = GLOBALS::kSiteMapWorkingMsg();
    return result;
}

Result fromProtocolError(qint64 status)
{
    return serverError(status, true);
}

Result fromOperationError(qint64 lastStatus)
{
    return serverError(lastStatus, false);
}

Result fromConnectionFailure(const QString &address, const QString &reason)
{
    Result result;
    result.title = GLOBALS::kServerError();
    // Both values go in through one arg() call, so a "%2" inside the reason is not taken for a
    // place marker.
    result.explanation = QStringLiteral("The sitemap could not be tested: %1 (%2).").arg(reason, hostOf(address));
    return result;
}
} // namespace SitemapTest
