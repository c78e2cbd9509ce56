#pragma once

// Reading the number at the start of a text, the way stored values and HTTP
// header fields are read: leading blanks are skipped, the longest number is
// taken and whatever follows is ignored; a text that does not start with a
// number gives 0.

#include <QStringView>
#include <QtGlobal>

namespace NumberText
{
// The number at the start of text as a double ("1.5e3x" gives 1500).
double leadingDouble(QStringView text);
// The number at the start of text cut toward zero. Whole numbers are read as
// 64-bit integers directly, so no digit is lost through a double; a number
// with a fraction or exponent is read as a double and cut. Values beyond the
// 64-bit range saturate.
qint64 leadingInteger(QStringView text);
} // namespace NumberText
