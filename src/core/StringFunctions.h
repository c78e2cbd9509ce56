#pragma once

// URL encoding of a query value and shortening a text to fit a width. The
// measuring itself needs fonts and lives in core/ui; the shortening takes the
// measure as a function so that it stays testable here.
//
// EncodeURL departs from a code-point encoding: it percent-encodes the UTF-8
// bytes of each character (RFC 3986), so "€" is "%E2%82%AC" and a server can
// decode it. ASCII letters and digits stay; everything else is encoded, "-",
// ".", "_" and "~" included, and a blank is "%20".

#include <functional>

#include <QString>

namespace StringFunctions
{
QString EncodeURL(const QString &text);

// The width of a text in pixels, as the caller measures it.
using Measure = std::function<double(const QString &text)>;
// The text when it fits `width`; otherwise the first candidate narrower than
// `width` with "..." at the end (or in the middle when `middle`); empty text
// when not even "..." fits.
QString TruncString(const QString &text, int width, bool middle, const Measure &measure);
} // namespace StringFunctions
