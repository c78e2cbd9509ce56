#pragma once

// How the sitemap writer tells the user about an expected failure. The main
// window shows a message box; tests and the benchmark record or ignore it.

#include <QString>

class SitemapReporter
{
public:
    virtual ~SitemapReporter() = default;

    // A message box made of title and explanation (joined by two line ends when
    // the explanation is not empty), after the system beep when beep is true.
    virtual void showSitemapMessage(const QString &title, const QString &explanation, bool beep) = 0;
};
