/*
 * Fetches an update feed over https, picks values out of its text by searching for tags, and
 * decides whether the version offered there is newer than the running one. CheckVersion clears the
 * old version, notes and message and starts the request; a page, an error or a time-out then comes
 * back through a handler. These paths meet in returnError, which reports success as well as
 * failure, and m_ended makes the handlers drop what arrives afterwards. The feed's values must be
 * stored before Finished is raised, because receivers read them through the getters.
 */
#include "MacPADVersionCheckSocket.h"

#include <optional>

#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include "CheckVersionStrings.h"
#include "UpdateServices.h"
#include "platform/http/HttpError.h"

namespace
{
// A find from a position, letter case ignored: the index, or -1.
qsizetype find(const QString &text, QStringView what, qsizetype from = 0)
{
    return text.indexOf(what, from, Qt::CaseInsensitive);
}

// The text of the first string element after the key, up to the next "<";
// empty optional when the key, the element or the "<" is missing.
std::optional<QString> stringAfterKey(const QString &document, QStringView key)
{
    const qsizetype k = find(document, key);
    if (k < 0)
        return std::nullopt;
    const qsizetype s = find(document, u"<string>", k);
    if (s < 0)
        return std::nullopt;
    // 8 is the length of "<string>", so start is the first character of the element's text.
    const qsizetype start = s + 8;
    const qsizetype e = find(document, u"<", start);
    if (e < 0)
        return std::nullopt;
    return document.mid(start, e - start);
}

// The number a text begins with, as a framework's Val reads it (0 when none).
double leadingNumber(const QString &text)
{
    // Takes an optional sign, decimals and an exponent and ignores what follows: "1.5b" gives 1.5,
    // "b1" gives 0.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0;
}

// Compares two runs of digits by value, exactly, however long they are.
int compareNumbers(const QString &a, const QString &b)
{
    auto strip = [](const QString &digits) {
        qsizetype i = 0;
        // The last digit is kept even when it is a zero, so "007" becomes "7" and "000" becomes
        // "0", not an empty text.
        while (i + 1 < digits.size() && digits.at(i) == u'0')
            ++i;
        return digits.mid(i);
    };
    const QString x = strip(a);
    const QString y = strip(b);
    // Without leading zeros the longer run is the larger number; at equal length the order of the
    // characters is the order of the values. No conversion to an integer takes place, so a long
    // build number cannot overflow.
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    return x.compare(y);
}
} // namespace

MacPADVersionCheckSocket::MacPADVersionCheckSocket(QObject *parent) : TimeOutSocket(parent)
{
    MaxBodySize = kMaxFeedBytes;
    connect(this, &GuardedHTTPSocket::PageReceived, this, &MacPADVersionCheckSocket::onPageReceived);
    connect(this, &GuardedHTTPSocket::Error, this, &MacPADVersionCheckSocket::onError);
    connect(this, &TimeOutSocket::TimedOut, this, &MacPADVersionCheckSocket::onTimedOut);
    // Progress of an upload is never asked for.
    SendProgress = [](qint64, qint64) { return false; };
}

MacPADVersionCheckSocket::~MacPADVersionCheckSocket() = default;

void MacPADVersionCheckSocket::CheckVersion(const QString &feedUrl, const QString &currentVersion)
{
    // compareVersion compares text with regard to letter case, so both versions are lowered first:
    // this one here, the offered one in readFeed.
    pCurrentVersion = currentVersion.toLower();
    pNewVersion.clear();
    pReleaseNotes.clear();
    pErrorMessage.clear();
    // Cleared before the request starts, since the handlers ignore everything while it is true.
    m_ended = false;
    if (feedUrl.isEmpty()) {
        returnError(1, QStringLiteral("URL was not given"));
        return;
    }
    if (currentVersion.isEmpty()) {
        returnError(1, QStringLiteral("Current version was not given"));
        return;
    }
    const UpdateServices::Services &services = UpdateServices::services();
    const QUrl url(feedUrl.trimmed());
    if (url.scheme().compare(u"https", Qt::CaseInsensitive) != 0 || url.host().isEmpty()) {
        // The feed names what the user is offered to download: only over https.
        returnError(
            2, QStringLiteral("Socket error ") + QString::number(Http::socketErrorCode(Http::Error::InvalidUrl)));
        return;
    }
    ExtraCaFile = services.extraCaFile;
    StallTimeoutSeconds = services.stallTimeoutSeconds;
    Get(feedUrl, QString(), services.feedConnectTimeoutMs);
}

QString MacPADVersionCheckSocket::DownloadURL(qint64 index) const
{
    if (index < 0 || index >= pDownloadURLs.size())
        return {};
    return pDownloadURLs.at(index);
}

void MacPADVersionCheckSocket::callFinishedSuccess(QTimer *)
{
    // Emitted directly and not through returnError, so the stored values and the message are still
    // there for the receiver's second pass.
    Q_EMIT Finished(5);
}

void MacPADVersionCheckSocket::returnError(qint64 code, const QString &message)
{
    // Set before Close, so that a signal the closing socket may raise is dropped by the handlers
    // and gives no second result. Finished comes last, when the message is readable and no member
    // is touched any more.
    m_ended = true;
    pErrorMessage = message;
    Close();
    Q_EMIT Finished(code);
}

void MacPADVersionCheckSocket::onPageReceived(
    const QString &, qint64 status, const InternetHeaders &, const QByteArray &content)
{
    if (m_ended)
        return;
    // Of the statuses only 404 is singled out; for the others the search for "<?xml" below
    // decides.
    if (status == 404) {
        returnError(3, QStringLiteral("404 error returned from server"));
        return;
    }
    // Taken as UTF-8 whatever the header says; only the text from "<?xml" on counts.
    const QString body = QString::fromUtf8(content);
    const qsizetype start = find(body, u"<?xml");
    if (start < 0) {
        returnError(3, QStringLiteral("File was not valid XML"));
        return;
    }
    readFeed(body.mid(start));
}

void MacPADVersionCheckSocket::readFeed(const QString &document)
{
    // The key is searched with the ">" and "<" around it, so it matches only as the whole text of
    // an element and not as part of a longer name. The version is read step by step here, without
    // stringAfterKey, to give each missing piece its own message.
    const qsizetype k = find(document, u">productVersion<");
    if (k < 0) {
        returnError(4, QStringLiteral("productVersion tag was not found"));
        return;
    }
    const qsizetype s = find(document, u"<string>", k);
    if (s < 0) {
        returnError(4, QStringLiteral("string key after productVersion tag was not found"));
        return;
    }
    const qsizetype e = find(document, u"<", s + 8);
    if (e < 0) {
        returnError(4, QStringLiteral("The closing tag for the version string was not found"));
        return;
    }
    // With "<string>" at 40 and the next "<" at 53, the text starts at 48 and has 53 - 40 - 8 = 5
    // characters, as in "1.2.3".
    pNewVersion = translateEntities(document.mid(s + 8, e - s - 8)).toLower();

    // Notes and page are optional: a feed without them still gives a result, with a stock text for
    // the notes and an empty page address.
    const std::optional<QString> notes = stringAfterKey(document, u">productReleaseNotes<");
    pReleaseNotes = notes ? translateEntities(*notes) : CheckVersionStrings::kReleaseNotesUnavailable();
    const std::optional<QString> page = stringAfterKey(document, u">productPageURL<");
    pProductPageURL = page ? translateEntities(*page) : QString();

    pDownloadURLs.clear();
    // Each search starts where the one before it matched, and a -1 is passed down the chain, so z
    // >= 0 means that key, "<array>" and "</array>" were all found in this order. Otherwise the
    // address list stays empty and the version is compared all the same. 7 is the length of
    // "<array>".
    const qsizetype key = find(document, u">productDownloadURL<");
    const qsizetype a = key < 0 ? -1 : find(document, u"<array>", key);
    const qsizetype z = a < 0 ? -1 : find(document, u"</array>", a + 7);
    if (z >= 0) {
        const QString list = document.mid(a + 7, z - a - 7);
        qsizetype open = find(list, u"<string>");
        qsizetype f = open < 0 ? -1 : open + 8;
        qsizetype g = f < 0 ? -1 : find(list, u"</string>", f);
        // f is the start of an address and g its closing tag. The next search goes on from g; a
        // missing opening or closing tag ends the loop and keeps the addresses found so far.
        while (f >= 0 && g >= 0) {
            pDownloadURLs.append(translateEntities(list.mid(f, g - f)));
            open = find(list, u"<string>", g);
            f = open < 0 ? -1 : open + 8;
            g = f < 0 ? -1 : find(list, u"</string>", f);
        }
    }

    // Comes last, because Finished is raised inside returnError and its receivers read the notes,
    // page and addresses stored above.
    if (compareVersion(pNewVersion, pCurrentVersion))
        returnError(5, QStringLiteral("New version found"));
    else
        returnError(0, QStringLiteral("No new version"));
}

void MacPADVersionCheckSocket::onError(qint64 code)
{
    if (m_ended)
        return;
    returnError(2, QStringLiteral("Socket error ") + QString::number(code));
}

void MacPADVersionCheckSocket::onTimedOut()
{
    if (m_ended)
        return;
    returnError(2, QStringLiteral("Socket error ") + QString::number(Http::socketErrorCode(Http::Error::Timeout)));
}

QString MacPADVersionCheckSocket::translateEntities(const QString &text)
{
    QString out = text;
    // "&amp;" has to be replaced last: "&amp;lt;" then becomes the literal "&lt;", whereas
    // replacing it first would turn it into "<".
    out.replace(QStringLiteral("&lt;"), QStringLiteral("<"), Qt::CaseInsensitive);
    out.replace(QStringLiteral("&gt;"), QStringLiteral(">"), Qt::CaseInsensitive);
    out.replace(QStringLiteral("&quot;"), QStringLiteral("\""), Qt::CaseInsensitive);
    out.replace(QStringLiteral("&amp;"), QStringLiteral("&"), Qt::CaseInsensitive);
    return out;
}

int MacPADVersionCheckSocket::getCharType(const QString &text)
{
    if (text == u".")
        return 3;
    // Zero needs a test of its own, because leadingNumber also gives 0 for a text that is no
    // number.
    if (text == u"0")
        return 1;
    if (leadingNumber(text) != 0)
        return 1;
    return 2;
}

void MacPADVersionCheckSocket::splitVersion(const QString &version, QStringList &runs)
{
    // "1.10b2" becomes "1", ".", "10", "b", "2". An empty version gives one empty run, so the list
    // has at least one element.
    runs.clear();
    QString run = version.left(1);
    int previous = getCharType(run);
    for (qsizetype i = 1; i < version.size(); ++i) {
        const QString character = version.mid(i, 1);
        const int k = getCharType(character);
        // The test for class 3 keeps periods apart: "1..2" gives two runs of "." and not one run
        // "..".
        if (k == previous && previous != 3) {
            run += character;
        } else {
            runs.append(run);
            run = character;
        }
        previous = k;
    }
    runs.append(run);
}

bool MacPADVersionCheckSocket::compareVersion(const QString &offered, const QString &running)
{
    // The first pair of runs that differs decides. "1.10" is newer than "1.9", because 10 and 9
    // are compared as numbers and not as text.
    QStringList c;
    QStringList o;
    splitVersion(running, c);
    splitVersion(offered, o);
    const qsizetype n = qMin(c.size(), o.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int kc = getCharType(c.at(i));
        const int ko = getCharType(o.at(i));
        if (kc != ko) {
            // Text ranks below a number or a period, which makes a lettered version the older one:
            // "1.0b1" loses to "1.0.1", whichever of the two is offered.
            if (ko == 2)
                return false;
            if (kc == 2)
                return true;
            return kc == 3; // a number beats a period
        }
        if (kc == 1) {
            const int order = compareNumbers(o.at(i), c.at(i));
            if (order != 0)
                return order > 0;
        } else if (kc == 2) {
            const int order = o.at(i).compare(c.at(i));
            if (order != 0)
                return order > 0;
        }
    }
    if (c.size() == o.size())
        return false;
    const bool offeredLonger = o.size() > c.size();
    // The shared runs are equal, so the first extra run, at index n, decides. If it is text, the
    // longer version is older: "1.2b3" comes before "1.2". Otherwise it is newer: "1.2.1" comes
    // after "1.2".
    const QString &extra = offeredLonger ? o.at(n) : c.at(n);
    const bool longerIsNewer = getCharType(extra) != 2;
    // Offered "1.2" against running "1.2b3": both flags are false, hence equal, and the offer is
    // newer. Offered "1.2b3" against running "1.2": true and false, so it is not.
    return offeredLonger == longerIsNewer;
}
