#pragma once

// The texts of self-update: the Help menu item, the check's messages, the
// new-version and download windows and the default release notes. Each is
// looked up as "CheckVersionStrings.<name>" with its English text as the
// default; placeholders "^0" and "^1" are filled by the text's user.

#include <QString>

namespace CheckVersionStrings
{
QString kNewVersionAvailable(const QString &language = {});
QString kReleaseNotes(const QString &language = {});
QString kSkipThisVersion(const QString &language = {});
QString kRemindMeLater(const QString &language = {});
QString kSoftwareUpdate(const QString &language = {});
QString kWhichVersion(const QString &language = {});
QString kYourUpTodate(const QString &language = {});
QString kUsingLatestVersion(const QString &language = {});
QString kErrorCheckingForUpdate(const QString &language = {});
QString kErrorCheckingForUpdateMsg(const QString &language = {});
QString kCheckForUpdate(const QString &language = {});
QString kUpdatingApp(const QString &language = {});
QString kDownloadingUpdate(const QString &language = {});
QString kcancel(const QString &language = {});
QString kOf(const QString &language = {});
QString kTimoutWhileDownloading(const QString &language = {});
QString kInstallUpdate(const QString &language = {});
QString kDownload(const QString &language = {});
QString kDownloadErrorMessage(const QString &language = {});
QString kDownloadErrorExplanation(const QString &language = {});
QString kReleaseNotesUnavailable(const QString &language = {});
QString kNoDataLoss(const QString &language = {});
} // namespace CheckVersionStrings
