#pragma once

// The appearance question the drawn controls ask while they paint: does the
// system show its dark appearance? The answer is taken once per run, as the
// application object does, unless the application (or a test) installs its
// own query.

#include <functional>

#include <QColor>

namespace DrawnAppearance
{
bool isDark();
// A drawn rule's colour: the light look's own grey, or in the dark appearance
// one taken from the palette (that grey would glare on a dark control).
QColor lineColor(const QColor &light);
// Replaces the query; an empty function puts the default back.
void setDarkModeQuery(std::function<bool()> query);
} // namespace DrawnAppearance
