#pragma once

// Status lines, tab-bar items and publishing texts.
// Line breaks inside a text are LF, the platform's line end.

#include <QString>

namespace mLocalization
{
QString kCloseOtherTabs(const QString &language = {});
QString kConnected(const QString &language = {});
QString kConnecting(const QString &language = {});
QString kDontUseSlash(const QString &language = {});
QString kError(const QString &language = {});
QString kFileCloseTab(const QString &language = {});
QString kFileNewTab(const QString &language = {});
QString kFTPLoggedIn(const QString &language = {});
QString kFTPTimedOut(const QString &language = {});
QString kMenuQuit(const QString &language = {});
QString kPublishInstructions(const QString &language = {});
QString kSignIn(const QString &language = {});
QString kSignOut(const QString &language = {});
QString kSubmittedSitemapTo(const QString &language = {});
QString kSubmittedSuccess(const QString &language = {});
QString kSubmittedToSearchEngines(const QString &language = {});
QString kSubmittedToSearchEnginesMsg(const QString &language = {});
} // namespace mLocalization
