/*
 * Filters what enters a numeric field and bounds its value. filterKey judges a key before it acts,
 * checkchar judges a character already in the text, and keptText applies checkchar to a whole
 * string. value goes through checkmaxandmin, so the number it returns is the bounded one.
 */
#include "NumbFieldFilter.h"

#include "TextFieldRules.h"
#include "core/NumberText.h"

namespace NumbFieldFilter
{
namespace
{
bool isDigit(int code)
{
    return code >= '0' && code <= '9';
}

// Arrow keys and the space.
bool isArrowOrSpace(int code)
{
    return code >= TextFieldRules::kLeftArrow && code <= ' ';
}
} // namespace

KeyDecision filterKey(int code, const QString &text, qsizetype caret, const Options &options)
{
    const KeyDecision pass {false, false};
    const KeyDecision edit {false, true};
    const KeyDecision swallow {true, false};
    if (TextFieldRules::isActionKey(code))
        return pass;
    if (isDigit(code))
        return edit;
    if (isArrowOrSpace(code))
        return pass;
    if (code == TextFieldRules::kBackspace || code == TextFieldRules::kDelete)
        return edit;
    if (code == TextFieldRules::kTab)
        return pass;
    if (code == '.')
        return options.integersOnly || text.contains(u'.') ? swallow : edit;
    // A sign is accepted only with the caret at the very start.
    if (code == '+' || code == '-')
        return !options.plusMinusAllowed || caret != 0 ? swallow : edit;
    return swallow;
}

bool checkchar(QChar character, qsizetype position, const QString &text, const Options &options)
{
    const int code = character.unicode();
    if (isDigit(code) || isArrowOrSpace(code) || code == TextFieldRules::kBackspace || code == TextFieldRules::kDelete)
        return false;
    if (code == '.')
        return options.integersOnly || text.left(position - 1).contains(u'.');
    if (code == '+' || code == '-')
        return !(options.plusMinusAllowed && position == 1);
    return true;
}

QString keptText(const QString &text, const Options &options)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Positions count in the original text: with signs allowed, x-5 becomes 5, because the
        // minus stood second.
        if (!checkchar(text.at(i), i + 1, text, options))
            kept.append(text.at(i));
    }
    return kept;
}

QString checkmaxandmin(const QString &text, const Options &options)
{
    if (text.isEmpty())
        return text;
    QString result = text;
    if (NumberText::leadingDouble(result) > static_cast<double>(options.maxvalue))
        result = QString::number(options.maxvalue);
    // Tests the result of the first step, not the typed text: with maxvalue 5 and minvalue 10, 7
    // becomes 5 and then 10.
    if (NumberText::leadingDouble(result) < static_cast<double>(options.minvalue))
        result = QString::number(options.minvalue);
    return result;
}

std::optional<double> value(const QString &text, const Options &options)
{
    if (text.isEmpty())
        return std::nullopt;
    // Text that begins with no number counts as 0, so a minvalue of 1 turns it into 1.
    return NumberText::leadingDouble(checkmaxandmin(text, options));
}
} // namespace NumbFieldFilter
