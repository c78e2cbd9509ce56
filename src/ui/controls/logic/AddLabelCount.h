#pragma once

// The running count of a counter label lives only in its caption: each
// addition reads the caption's leading number (0 when it has none), adds the
// amount and writes the sum back as plain decimal digits.

#include <QString>
#include <QtGlobal>

namespace AddLabelCount
{
QString add(const QString &caption, qint64 amount);
// How a sum is written: whole numbers as plain digits with a leading minus
// when negative, other values in the shortest exact form.
QString numberText(double value);
} // namespace AddLabelCount
