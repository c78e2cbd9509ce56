#pragma once

// What the account client needs of the desktop: a message box and the web
// browser. The library has no windows, so the application installs these;
// tests replace them. A message must open without blocking the caller (the
// client's answer handlers go on behind it) and show its text as plain text,
// since parts of it come from a server.

#include <functional>

#include <QString>
#include <QUrl>

namespace AccountServices
{
struct Services {
    std::function<void(const QString &text)> message;
    std::function<bool(const QUrl &url)> openUrl;
};

// Until the application installs its own, both note in the debug log that
// nothing is there (the message text itself is not logged).
Services &services();
void reset();
} // namespace AccountServices
