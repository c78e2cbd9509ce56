#pragma once

// What the numeric text field accepts: the key filter (which keys may edit
// the text), the character filter for text that arrives by other roads
// (pasting, dropping, code), and pulling a value back inside the bounds.
// A value is the number the text begins with, 0 when it begins with none.

#include <optional>

#include <QString>
#include <QtGlobal>

namespace NumbFieldFilter
{
constexpr qint64 kDefaultMaxValue = 99999999;

struct Options {
    bool integersOnly = false;
    bool plusMinusAllowed = false;
    qint64 minvalue = 0;
    qint64 maxvalue = kDefaultMaxValue;
};

struct KeyDecision {
    bool swallow = false;
    // The key edits the text; its change needs no cleaning.
    bool editsText = false;
};
// `code` as TextFieldRules::keyCode gives it; `caret` is the selection start.
KeyDecision filterKey(int code, const QString &text, qsizetype caret, const Options &options);

// True when the character at `position` (1 for the first) must go.
bool checkchar(QChar character, qsizetype position, const QString &text, const Options &options);
// The text without the characters checkchar removes.
QString keptText(const QString &text, const Options &options);
// The text with its value pulled inside the bounds: above maxvalue becomes
// maxvalue, then below minvalue becomes minvalue (so minvalue wins when the
// bounds cross). A value inside is left as typed; an empty text stays empty.
QString checkmaxandmin(const QString &text, const Options &options);
// The value the field stands for: none for an empty text, else the value
// pulled inside the bounds.
std::optional<double> value(const QString &text, const Options &options);
} // namespace NumbFieldFilter
