#pragma once

// Small pieces the dialogs of this folder share.

#include <QFont>

class QWidget;

namespace DialogParts
{
// The design's small system font (11 against a 13 point system font), never
// more than a point below the widget's font, so it stays readable.
QFont smallFont(const QWidget *widget);
} // namespace DialogParts
