/*
 * Passes a fixed key, the English text and the caller's language to LocalizedText::lookup; the
 * ampersand marks U as the menu access key.
 */
#include "kMenuStrings.h"

#include "LocalizedText.h"

namespace kMenuStrings
{
QString kUndo(const QString &language)
{
    return LocalizedText::lookup("kMenuStrings.kUndo", u"&Undo", language);
}
} // namespace kMenuStrings
