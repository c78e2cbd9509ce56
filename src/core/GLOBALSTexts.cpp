// The message texts of GLOBALS.

#include "GLOBALS.h"

#include "LocalizedText.h"

namespace GLOBALS
{
// Each function here passes its key, its English wording and the caller's language to
// LocalizedText::lookup, which returns the English whatever the language, so an empty or unknown
// one does no harm. The key is "GLOBALS." plus the function's name, letter for letter; a rename
// has to change both to keep that pattern.
QString kCantConnectToDB(const QString &language)
{
    return LocalizedText::lookup(
        "GLOBALS.kCantConnectToDB", u"An Error Occured While Generating your Sitemap", language);
}

// The longer text to go with kCantConnectToDB. The two have separate keys, so rewording one leaves
// the other as it was.
QString kCantConnectToDBMsg(const QString &language)
{
    return LocalizedText::lookup("GLOBALS.kCantConnectToDBMsg",
        u"Your sitemap profile may have gotten curropted. Try creating a new Sitemap.", language);
}

QString kCantCreateNewSite(const QString &language)
{
    return LocalizedText::lookup("GLOBALS.kCantCreateNewSite", u"Unable To Create A New Sitemap", language);
}

// The capital K is repeated in the key. The wording blames the URL's format, so it suits only that
// cause; kUnableToCreateMapMsg covers a failed write to disk.
QString KCantCreateSiteMapExpln(const QString &language)
{
    // Adjacent literals are joined with nothing between them, so the blank before a closing quote
    // matters: without it "format of " and "your URL" would read "format ofyour URL". The same
    // holds for the other split texts.
    return LocalizedText::lookup("GLOBALS.KCantCreateSiteMapExpln",
        u"A Sitemap could not be created because a proper URL was not entered. Check the format of "
        u"your URL and try again.",
        language);
}

QString kCantCreateSitemapFoldExpln(const QString &language)
{
    // The Documents folder is named here and in kCantCreateSitesFolderMsg under different keys; if
    // that place changes, both wordings must follow.
    return LocalizedText::lookup("GLOBALS.kCantCreateSitemapFoldExpln",
        u"A Sitemaps Folder could not be created in your Documents folder. Ensure that you have the "
        u"correct file permissions and try again.",
        language);
}

QString kCantCreateSitesFolder(const QString &language)
{
    return LocalizedText::lookup("GLOBALS.kCantCreateSitesFolder", u"Unable to create a Sitemap Folder", language);
}

QString kCantCreateSitesFolderMsg(const QString &language)
{
    return LocalizedText::lookup("GLOBALS.kCantCreateSitesFolderMsg",
        u"A Sitemaps folder could not be created in your Documents folder. Make sure you have the "
        u"correct permissions to create folders and write to your hard disk.",
        language);
}

QString kCantFindURL(const QString &language)
{
    return LocalizedText::lookup("GLOBALS.kCantFindURL", u"Unable to Find A Url", language);
}

QString kCantFindURLmsg(const QString &language)
{
    // Tells the user to create a new sitemap, so it fits a profile whose url is gone, not an
    // address that was merely mistyped.
    return LocalizedText::lookup("GLOBALS.kCantFindURLmsg",
        u"Unable to find the url associated with the sitemap profile you are trying to open. You "
        u"will have to create a new sitemap for this url.",
        language);
}

QString kEnterFilterName(const QString &language)
{
    return LocalizedText::lookup("GLOBALS.kEnterFilterName", u"Enter Filter Name", language);
}

QString kEnterFilterNameDesc(const QString &language)
{
    // The wording relies on the dialog's layout: the name field sits below the text and the button
    // is labelled OK.
    return LocalizedText::lookup(
        "GLOBALS.kEnterFilterNameDesc", u"Enter a name for your new filter below and then click OK", language);
}

QString kHelpAddFilter(const QString &language)
{
    // One text covers both adding and removing, as in kHelpAddUrl, so it can't tell the user which
    // of the two a control is about to do.
    return LocalizedText::lookup("GLOBALS.kHelpAddFilter", u"Add/Remove A New Filter", language);
}

QString kHelpAddUrl(const QString &language)
{
    return LocalizedText::lookup("GLOBALS.kHelpAddUrl", u"Add/Remove a URL to your sitemap", language);
}

QString kHelpEditURL(const QString &language)
{
    return LocalizedText::lookup("GLOBALS.kHelpEditURL", u"Edit a URL and its properties", language);
}

QString kLinksFound(const QString &language)
{
    return LocalizedText::lookup("GLOBALS.kLinksFound", u"Links Found", language);
}

QString kNeedAccountTitle(const QString &language)
{
    return LocalizedText::lookup("GLOBALS.kNeedAccountTitle", u"Create Google Sitemap Account?", language);
}

QString kOpenSitePrompt(const QString &language)
{
    return LocalizedText::lookup("GLOBALS.kOpenSitePrompt", u"Select a sitemap project file", language);
}

QString kProfile(const QString &language)
{
    return LocalizedText::lookup("GLOBALS.kProfile", u"Profile", language);
}

QString kRealNeedAccount(const QString &language)
{
    return LocalizedText::lookup(
        "GLOBALS.kRealNeedAccount", u"Would you like to create a Google Webmaster Tools Account?", language);
}

// Returned with its "^0" mark still in it, where the website address belongs; the caller has to
// put it in, as LocalizedText::fill does. The text also promises that yes opens the browser and
// copies the address to the clipboard, and nothing here does either, so the code that shows it
// must keep those promises.
QString kRealNeedAccountMsg(const QString &language)
{
    // "^0" stands between line breaks so that the address gets a line of its own. It occurs once,
    // which matters because fill replaces only the first mark; a second one would be shown to the
    // user as it is.
    return LocalizedText::lookup("GLOBALS.kRealNeedAccountMsg",
        u"In order to notify Google about your XML Sitemap, you must first create a Google Webmaster "
        u"Tools Account and add your XML Sitemap. In the future, you can simply press this button "
        u"and Google will be notified about your updated XML sitemap.\n\nBy clicking yes, your web "
        u"browser will open and you will be taken to Google's Webmaster Tools sign up page. Your "
        u"website address will also be copied to your clipboard. You can login or create your new "
        u"account and add your XML sitemap manually.\n\nIMPORTANT: Add your website address "
        u"as:\n^0\n\nYour website address will be copied to your clipboard so you can simply paste it "
        u"into the add a site field.",
        language);
}

QString kRequestTimeOut(const QString &language)
{
    return LocalizedText::lookup("GLOBALS.kRequestTimeOut",
        u"Your request has timed out. Make sure you are connected to the Internet and try again "
        u"later.",
        language);
}

QString kServerError(const QString &language)
{
    return LocalizedText::lookup(
        "GLOBALS.kServerError", u"Your Sitemap is Not Properly Installed on Your Server", language);
}

// Holds one "^0" for the error the server reported: filled with "404", the sentence reads "The
// server reported an error of 404." The full stop after the mark is part of the text, so the value
// should bring none.
QString kServerErrorMsg(const QString &language)
{
    // Quotes the 'Publish' button by its label and places it above the message; renaming or moving
    // that button means changing this text too.
    return LocalizedText::lookup("GLOBALS.kServerErrorMsg",
        u"Your Sitemap is not properly installed on your web server. The server reported an error of "
        u"^0. Make sure that your Sitemap file is uploaded to the correct folder on your web server. "
        u"Click the 'Publish' button above to upload your Sitemap to the correct directory on your "
        u"server.",
        language);
}

QString kSetFrequency(const QString &language)
{
    return LocalizedText::lookup("GLOBALS.kSetFrequency", u"SetFrequencyTo", language);
}

QString kSetModified(const QString &language)
{
    return LocalizedText::lookup("GLOBALS.kSetModified", u"Set Modified To", language);
}

QString kSetPriority(const QString &language)
{
    return LocalizedText::lookup("GLOBALS.kSetPriority", u"Set Priority To", language);
}

// Looked up like any other text, so a translation would change it too; code using it to find an
// existing folder would then look under another name.
QString kSiteMapsFolderName(const QString &language)
{
    return LocalizedText::lookup("GLOBALS.kSiteMapsFolderName", u"Velmora Maps", language);
}

QString kSiteMapWorking(const QString &language)
{
    return LocalizedText::lookup("GLOBALS.kSiteMapWorking", u"Your Sitemap is functional", language);
}

QString kSiteMapWorkingMsg(const QString &language)
{
    // Quotes the 'Notify Search Engines' button, so the label and this wording have to change
    // together.
    return LocalizedText::lookup("GLOBALS.kSiteMapWorkingMsg",
        u"Your Sitemap is working correctly. You can now notify search engines about your sitemap so "
        u"they can begin to crawl your website and add it to their indexes. Press the 'Notify Search "
        u"Engines' button to submit your web site to search engines.",
        language);
}

QString kUnableToCreateMap(const QString &language)
{
    return LocalizedText::lookup("GLOBALS.kUnableToCreateMap", u"Unable to Create Sitemap", language);
}

QString kUnableToCreateMapMsg(const QString &language)
{
    // Names write permission as the cause, unlike KCantCreateSiteMapExpln, which sends the user
    // back to the URL.
    return LocalizedText::lookup("GLOBALS.kUnableToCreateMapMsg",
        u"A Google Sitemap could not be created. Make sure you have the correct permissions to write "
        u"to the disk.",
        language);
}
} // namespace GLOBALS
