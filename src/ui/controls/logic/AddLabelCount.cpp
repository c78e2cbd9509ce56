/*
 * Adds an amount to the number a caption starts with. The sum is made in double, so whole counts
 * are exact only up to 2^53.
 */
#include "AddLabelCount.h"

#include <cmath>

#include "core/NumberText.h"

namespace AddLabelCount
{
namespace
{
// Beyond 2^63 a double no longer converts to qint64.
constexpr double kLargestWhole = 9.2e18;
} // namespace

QString add(const QString &caption, qint64 amount)
{
    return numberText(NumberText::leadingDouble(caption) + static_cast<double>(amount));
}

QString numberText(double value)
{
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < kLargestWhole)
        return QString::number(static_cast<qint64>(value));
    // Fractions, huge values, infinities and NaN come here; 17 significant digits identify a
    // double uniquely.
    return QString::number(value, 'g', 17);
}
} // namespace AddLabelCount
