#pragma once

// The FTP client's debug category ("velmora.ftp"): state changes, commands
// (never a password) and replies. Off unless QT_LOGGING_RULES asks for it.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcFtp)
