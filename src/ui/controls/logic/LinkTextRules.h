#pragma once

// The hyperlink label's colours and which addresses it opens. Only web and
// mail addresses are handed to the desktop's opener: anything else (a file,
// a script scheme) could run or reveal something the user did not ask for.
// On a dark palette the link colours are lighter tints and the plain colour
// is the palette's text colour, so the label stays readable.

#include <QColor>
#include <QUrl>

namespace LinkTextRules
{
struct Colours {
    QColor link;
    QColor hover;
    QColor pressed;
    QColor plain;
};
// `text` is the palette's text colour, used as the plain colour on a dark palette.
Colours colours(bool dark, const QColor &text);
// A palette counts as dark when its window colour is darker than mid grey.
bool isDark(const QColor &window);

bool canOpen(const QUrl &url);
} // namespace LinkTextRules
