#pragma once

// Texts shared by several windows: message titles and explanations, and menu and popup
// items that callers compare with a fresh lookup, so each returns the same text all run.
// Line breaks inside a text are LF, the platform's line end.

#include <QString>

namespace kCommonStrings
{
QString kCantFindHelp(const QString &language = {});
QString kCantFindHelpExpl(const QString &language = {});
QString kCancel(const QString &language = {});
QString KDelete(const QString &language = {});
QString kCustom(const QString &language = {});
QString kEnterDate(const QString &language = {});
QString kDoNotAdd(const QString &language = {});
QString kSave(const QString &language = {});
QString kRename(const QString &language = {});
QString kSaveAs(const QString &language = {});
QString KNoDocFolder(const QString &language = {});
QString kOpenInWebMsg(const QString &language = {});
QString kOpenInWeb(const QString &language = {});
QString kNoDocFoldExpln(const QString &language = {});
QString kCopy(const QString &language = {});
QString kCut(const QString &language = {});
QString kPaste(const QString &language = {});
QString kPause(const QString &language = {});
QString kSelectAll(const QString &language = {});
QString kConnecting(const QString &language = {});
QString kConnected(const QString &language = {});
QString kTransfered(const QString &language = {});
QString kStartSpeaking(const QString &language = {});
QString kStopSpeaking(const QString &language = {});
} // namespace kCommonStrings
