/*
 * Declares one function per text, each returning a QString by value and taking an optional
 * language. The default argument stands only here, because C++ does not let the definition repeat
 * it; a call without an argument therefore passes a null QString on to the lookup.
 */
#pragma once

// Texts of the crash reporter, the update download and a few controls.
// Line breaks inside a text are LF, the platform's line end.

#include <QString>

namespace kZezerConstants
{
QString An_error_occurred_while(const QString &language = {});
QString Choosing_to_leave_the_pr(const QString &language = {});
QString Could_not_find_downloade(const QString &language = {});
QString Crash_Reporter(const QString &language = {});
QString Dismiss(const QString &language = {});
QString Downloaded_file_is_not_w(const QString &language = {});
// Returns the label with its colon but without the code itself.
QString Error_Code(const QString &language = {});
QString E_Mail_Address(const QString &language = {});
QString Force_Quit(const QString &language = {});
QString Keep_Open(const QString &language = {});
// Returns plain "Name"; the number is part of the lookup key only.
QString Name_2(const QString &language = {});
QString No_Selection(const QString &language = {});
QString Report_failed_to_be_subm(const QString &language = {});
QString Result(const QString &language = {});
QString Speech(const QString &language = {});
QString Submitting_crash_reports(const QString &language = {});
QString Submit_Report(const QString &language = {});
QString This_application_has_enc(const QString &language = {});
QString This_program_may_have_be(const QString &language = {});
QString What_were_you_doing_when(const QString &language = {});
QString Without_your_name_e_mai(const QString &language = {});
QString Would_you_like_to_submit(const QString &language = {});
} // namespace kZezerConstants
