/*
 * Hands out the wording of self-update, one function per text, each passing a fixed key, an
 * English default and the caller's language to LocalizedText::lookup. Nothing is kept here, so a
 * text is looked up again at each call and a change of language needs no reset in this code. The
 * keys are plain strings that the compiler cannot compare with the function names, so a rename has
 * to be made in both places.
 */
#include "CheckVersionStrings.h"

#include "core/LocalizedText.h"

namespace CheckVersionStrings
{
QString kNewVersionAvailable(const QString &language)
{
    return LocalizedText::lookup(
        "CheckVersionStrings.kNewVersionAvailable", u"A new version of ^0 is available", language);
}

QString kReleaseNotes(const QString &language)
{
    return LocalizedText::lookup("CheckVersionStrings.kReleaseNotes", u"Release Notes:", language);
}

QString kSkipThisVersion(const QString &language)
{
    return LocalizedText::lookup("CheckVersionStrings.kSkipThisVersion", u"Skip This Version", language);
}

QString kRemindMeLater(const QString &language)
{
    return LocalizedText::lookup("CheckVersionStrings.kRemindMeLater", u"Remind Me Later", language);
}

QString kSoftwareUpdate(const QString &language)
{
    return LocalizedText::lookup("CheckVersionStrings.kSoftwareUpdate", u"Software Update", language);
}

QString kWhichVersion(const QString &language)
{
    // The two placeholders are not interchangeable: ^0 is what can be had now, ^1 what the user
    // has. With "App 2.0" and "1.9" the text begins "App 2.0 is now available (you have 1.9)".
    return LocalizedText::lookup("CheckVersionStrings.kWhichVersion",
        u"^0 is now available (you have ^1). Would you like to download it now?", language);
}

QString kYourUpTodate(const QString &language)
{
    return LocalizedText::lookup("CheckVersionStrings.kYourUpTodate", u"Your copy is up to date!", language);
}

QString kUsingLatestVersion(const QString &language)
{
    // Here ^0 stands for a version, unlike in kNewVersionAvailable, where it follows "version of"
    // and takes the product's name.
    return LocalizedText::lookup(
        "CheckVersionStrings.kUsingLatestVersion", u"^0 is currently the newest version available.", language);
}

QString kErrorCheckingForUpdate(const QString &language)
{
    // Only the headline; the advice is a separate text, kErrorCheckingForUpdateMsg, so a caller
    // that wants both has to ask for both.
    return LocalizedText::lookup("CheckVersionStrings.kErrorCheckingForUpdate",
        u"An error occurred while trying to check for updates", language);
}

QString kErrorCheckingForUpdateMsg(const QString &language)
{
    return LocalizedText::lookup("CheckVersionStrings.kErrorCheckingForUpdateMsg",
        u"Check your internet connection and try again later", language);
}

QString kCheckForUpdate(const QString &language)
{
    return LocalizedText::lookup("CheckVersionStrings.kCheckForUpdate", u"Check For Update...", language);
}

QString kUpdatingApp(const QString &language)
{
    return LocalizedText::lookup("CheckVersionStrings.kUpdatingApp", u"Updating ^0", language);
}

QString kDownloadingUpdate(const QString &language)
{
    return LocalizedText::lookup("CheckVersionStrings.kDownloadingUpdate", u"Downloading Update...", language);
}

QString kcancel(const QString &language)
{
    // The lower-case c belongs to the function name and the key alike; correcting one alone would
    // part them.
    return LocalizedText::lookup("CheckVersionStrings.kcancel", u"Cancel", language);
}

QString kOf(const QString &language)
{
    // The bare word has no placeholders, so whatever stands on either side of it has to be joined
    // on by the caller.
    return LocalizedText::lookup("CheckVersionStrings.kOf", u"Of", language);
}

QString kTimoutWhileDownloading(const QString &language)
{
    // The headline and the explanation are parted by two carriage returns, not line feeds, which
    // matters to a display that breaks lines only at "\n". The compiler joins the adjacent
    // literals, so the space that ends the first one keeps "file" and "may" apart.
    return LocalizedText::lookup("CheckVersionStrings.kTimoutWhileDownloading",
        u"The operation has timed out\r\rThe file could not be downloaded because the operation timed out. The file "
        u"may have been moved or temporarily unavailable. Please try again later.",
        language);
}

QString kInstallUpdate(const QString &language)
{
    return LocalizedText::lookup("CheckVersionStrings.kInstallUpdate", u"Install Update", language);
}

QString kDownload(const QString &language)
{
    return LocalizedText::lookup("CheckVersionStrings.kDownload", u"Download", language);
}

QString kDownloadErrorMessage(const QString &language)
{
    return LocalizedText::lookup("CheckVersionStrings.kDownloadErrorMessage",
        u"The application cannot be installed, would you like to download the update from our website?", language);
}

QString kDownloadErrorExplanation(const QString &language)
{
    return LocalizedText::lookup("CheckVersionStrings.kDownloadErrorExplanation",
        u"You can download the update from our website instead of updating from within the Application. None of your "
        u"data will be overwritten.",
        language);
}

QString kReleaseNotesUnavailable(const QString &language)
{
    return LocalizedText::lookup(
        "CheckVersionStrings.kReleaseNotesUnavailable", u"Release notes unavailable", language);
}

QString kNoDataLoss(const QString &language)
{
    return LocalizedText::lookup(
        "CheckVersionStrings.kNoDataLoss", u"Your data will not be lost when updating.", language);
}

} // namespace CheckVersionStrings
