/*
 * Supplies the English wording for crash reporting, unzipping and a few controls, fetching each
 * text through one call to LocalizedText::lookup. Each function passes a key made of the namespace
 * name, a dot and its own name, then the English text, then the caller's language as received. No
 * text is stored here, so a repeated call goes through the lookup again. Some function names stop
 * in mid-word and their keys stop at the same letter, so a function and its key have to be renamed
 * together to keep that pairing.
 */
#include "kZezerConstants.h"

#include "LocalizedText.h"

namespace kZezerConstants
{
QString An_error_occurred_while(const QString &language)
{
    return LocalizedText::lookup(
        "kZezerConstants.An_error_occurred_while", u"An error occurred while unzipping the file.", language);
}

// The key ends in "the_pr" just as the name does; spelling the word out in only one of them would
// make the two differ.
QString Choosing_to_leave_the_pr(const QString &language)
{
    return LocalizedText::lookup("kZezerConstants.Choosing_to_leave_the_pr",
        u"Choosing to leave the program running may result in data loss, or continued instability.", language);
}

QString Could_not_find_downloade(const QString &language)
{
    return LocalizedText::lookup(
        "kZezerConstants.Could_not_find_downloade", u"Could not find downloaded file.", language);
}

QString Crash_Reporter(const QString &language)
{
    return LocalizedText::lookup("kZezerConstants.Crash_Reporter", u"Crash Reporter", language);
}

QString Dismiss(const QString &language)
{
    return LocalizedText::lookup("kZezerConstants.Dismiss", u"Dismiss", language);
}

QString Downloaded_file_is_not_w(const QString &language)
{
    return LocalizedText::lookup(
        "kZezerConstants.Downloaded_file_is_not_w", u"Downloaded file is not writeable.", language);
}

// The text ends in a colon without a space, so a caller that appends the code has to add its own
// gap.
QString Error_Code(const QString &language)
{
    return LocalizedText::lookup("kZezerConstants.Error_Code", u"Error Code:", language);
}

QString E_Mail_Address(const QString &language)
{
    return LocalizedText::lookup("kZezerConstants.E_Mail_Address", u"E-Mail Address", language);
}

QString Force_Quit(const QString &language)
{
    return LocalizedText::lookup("kZezerConstants.Force_Quit", u"Force Quit", language);
}

QString Keep_Open(const QString &language)
{
    return LocalizedText::lookup("kZezerConstants.Keep_Open", u"Keep Open", language);
}

// The suffix _2 belongs to the key as well as to the name, while the English text is plain "Name".
QString Name_2(const QString &language)
{
    return LocalizedText::lookup("kZezerConstants.Name_2", u"Name", language);
}

QString No_Selection(const QString &language)
{
    return LocalizedText::lookup("kZezerConstants.No_Selection", u"No Selection", language);
}

QString Report_failed_to_be_subm(const QString &language)
{
    return LocalizedText::lookup(
        "kZezerConstants.Report_failed_to_be_subm", u"Report failed to be submitted!", language);
}

// As with Error_Code, the colon is part of the text and no space follows it.
QString Result(const QString &language)
{
    return LocalizedText::lookup("kZezerConstants.Result", u"Result:", language);
}

QString Speech(const QString &language)
{
    return LocalizedText::lookup("kZezerConstants.Speech", u"Speech", language);
}

QString Submitting_crash_reports(const QString &language)
{
    // The adjacent literals join into one at compile time; the space after "submitting a" keeps
    // the words apart at the seam.
    return LocalizedText::lookup("kZezerConstants.Submitting_crash_reports",
        u"Submitting crash reports helps us locate and fix bugs more effectively than submitting a "
        u"support request on our website.",
        language);
}

QString Submit_Report(const QString &language)
{
    return LocalizedText::lookup("kZezerConstants.Submit_Report", u"Submit Report", language);
}

QString This_application_has_enc(const QString &language)
{
    return LocalizedText::lookup("kZezerConstants.This_application_has_enc",
        u"This application has encountered an error in its programming. Please submit a report.", language);
}

QString This_program_may_have_be(const QString &language)
{
    // The seam falls inside the question, so the first piece has to end in a space to give "like
    // to do?".
    return LocalizedText::lookup("kZezerConstants.This_program_may_have_be",
        u"This program may have become unstable due to the recent malfunction. What would you like "
        u"to do?",
        language);
}

QString What_were_you_doing_when(const QString &language)
{
    return LocalizedText::lookup(
        "kZezerConstants.What_were_you_doing_when", u"What were you doing when this error occurred?", language);
}

QString Without_your_name_e_mai(const QString &language)
{
    // The space that ends the first piece separates "able to" from "resolve it" once the pieces
    // are joined.
    return LocalizedText::lookup("kZezerConstants.Without_your_name_e_mai",
        u"Without your name, e-mail address, and steps to reproduce this error we may not be able to "
        u"resolve it and contact you when it is fixed.",
        language);
}

QString Would_you_like_to_submit(const QString &language)
{
    return LocalizedText::lookup(
        "kZezerConstants.Would_you_like_to_submit", u"Would you like to submit through your email client?", language);
}
} // namespace kZezerConstants
