/*
 * Supplies the English wording for connection status, tabs, sign-in and sitemap publishing, each
 * with a key that repeats the namespace and function name. The functions hand key, text and
 * language to LocalizedText::lookup and return its answer. One text is not a plain literal:
 * submittedSuccessText assembles it from a value that Endpoints provides. kCommonStrings also
 * declares kConnected and kConnecting, so callers have to qualify the name to get the intended
 * one.
 */
#include "mLocalization.h"

#include "Endpoints.h"
#include "LocalizedText.h"

namespace
{
// Builds the sentence anew at each call, because the last search engine's domain comes from
// Endpoints::AskDomain at run time and cannot be part of a literal.
QString submittedSuccessText()
{
    return QStringLiteral("Your sitemap has been successfully submitted to Google, Yahoo, Bing and ") +
        Endpoints::AskDomain() + u'.';
}
} // namespace

namespace mLocalization
{
QString kCloseOtherTabs(const QString &language)
{
    return LocalizedText::lookup("mLocalization.kCloseOtherTabs", u"Close Other Tabs", language);
}

QString kConnected(const QString &language)
{
    return LocalizedText::lookup("mLocalization.kConnected", u"Connected", language);
}

QString kConnecting(const QString &language)
{
    return LocalizedText::lookup("mLocalization.kConnecting", u"Connecting...", language);
}

QString kDontUseSlash(const QString &language)
{
    // The two line feeds leave an empty line between the rule and the advice.
    return LocalizedText::lookup("mLocalization.kDontUseSlash",
        u"Do not enter a forward slash (/) when entering a folder or file name.\n\nJust enter the "
        u"actual folder or the file name.",
        language);
}

QString kError(const QString &language)
{
    return LocalizedText::lookup("mLocalization.kError", u"Error", language);
}

QString kFileCloseTab(const QString &language)
{
    return LocalizedText::lookup("mLocalization.kFileCloseTab", u"Close Tab", language);
}

QString kFileNewTab(const QString &language)
{
    return LocalizedText::lookup("mLocalization.kFileNewTab", u"New Tab", language);
}

QString kFTPLoggedIn(const QString &language)
{
    return LocalizedText::lookup("mLocalization.kFTPLoggedIn", u"Logged In", language);
}

QString kFTPTimedOut(const QString &language)
{
    return LocalizedText::lookup(
        "mLocalization.kFTPTimedOut", u"The server timed out while trying to establish a connection.", language);
}

QString kMenuQuit(const QString &language)
{
    // In a Qt menu the ampersand is not displayed but makes E the access key.
    return LocalizedText::lookup("mLocalization.kMenuQuit", u"&Exit", language);
}

QString kPublishInstructions(const QString &language)
{
    return LocalizedText::lookup("mLocalization.kPublishInstructions",
        u"First upload your XML sitemap to your web server by clicking the 'Publish' button. Your "
        u"XML sitemap will automatically be uploaded in the correct location on your website.",
        language);
}

QString kSignIn(const QString &language)
{
    return LocalizedText::lookup("mLocalization.kSignIn", u"Sign In", language);
}

QString kSignOut(const QString &language)
{
    return LocalizedText::lookup("mLocalization.kSignOut", u"Sign Out", language);
}

QString kSubmittedSitemapTo(const QString &language)
{
    // The trailing space lets a caller append the destination directly.
    return LocalizedText::lookup("mLocalization.kSubmittedSitemapTo", u"Submitting To ", language);
}

QString kSubmittedSuccess(const QString &language)
{
    // The English sentence is assembled before lookup runs, whatever lookup then returns. The
    // temporary string lives until the end of the return expression, so it stays valid throughout
    // the call.
    return LocalizedText::lookup("mLocalization.kSubmittedSuccess", submittedSuccessText(), language);
}

QString kSubmittedToSearchEngines(const QString &language)
{
    // Unlike kSubmittedSitemapTo this is a complete phrase, so it has no trailing space.
    return LocalizedText::lookup("mLocalization.kSubmittedToSearchEngines", u"Submitting To Search Engines", language);
}

QString kSubmittedToSearchEnginesMsg(const QString &language)
{
    return LocalizedText::lookup("mLocalization.kSubmittedToSearchEnginesMsg",
        u"All major search engines have been notified of your updated sitemap.", language);
}
} // namespace mLocalization
