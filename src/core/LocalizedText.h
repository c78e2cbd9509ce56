#pragma once

// The one lookup behind every text constant: the text stored under the
// constant's key ("module.constant") for a language, or its English text.
// Velmora ships English only, so the English text comes back unchanged; the
// keys leave room for translations. Safe on any thread: it keeps no state.

#include <QString>
#include <QStringView>

namespace LocalizedText
{
QString lookup(const char *key, QStringView english, const QString &language);

// The text with the first "^0" replaced by value; the value is not scanned.
QString fill(const QString &text, const QString &value);
} // namespace LocalizedText
