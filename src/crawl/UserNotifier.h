#pragma once

// Where the crawler's message boxes go. The site database and the link table
// report expected failures here instead of opening windows, so they stay
// testable and can run on the crawl worker; the window side marshals the text
// to the main thread. Without a notifier the text goes to the debug log.

#include <QString>

class UserNotifier
{
public:
    virtual ~UserNotifier() = default;
    virtual void showMessage(const QString &text) = 0;
    virtual void beep() { }

    // The notifier used by objects that were given none.
    static UserNotifier *fallback();
};
