/*
 * Turns two byte counts into a bar position and a details text.
 */
#include "TransferDisplay.h"

#include <climits>
#include <algorithm>
#include <cmath>

#include "net/ftp/FTPModule.h"

namespace
{
// A count that is no number reads as nothing done.
double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}
} // namespace

TransferDisplay TransferDisplay::Transfer(double done, double total)
{
    // NaN and infinity must go first, as they would upset the comparison and the conversions to
    // int.
    done = finiteOrZero(done);
    total = finiteOrZero(total);
    TransferDisplay shown;
    if (done > total) {
        shown.details = FTPModule::FormatBytes(done) + QStringLiteral(" transferred");
        return shown;
    }
    const double maximum = std::max(0.0, std::trunc(total));
    // For a total of 5,000,000,000 the factor is 3: the maximum becomes 1,666,666,666, and
    // 2,500,000,000 done shows as 833,333,333.
    const double factor = maximum > double(INT_MAX) ? std::ceil(maximum / double(INT_MAX)) : 1.0;
    shown.maximum = int(std::floor(maximum / factor));
    shown.value = int(std::clamp(std::floor(done / factor), 0.0, double(shown.maximum)));
    shown.details = FTPModule::FormatBytes(done) + QStringLiteral(" of ") + FTPModule::FormatBytes(total);
    return shown;
}
