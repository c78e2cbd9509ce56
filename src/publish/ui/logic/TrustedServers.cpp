/*
 * Reads and extends the stored table of pinned server keys: load copies it into a plain map, while
 * trust adds one entry and saves at once. Both fetch the settings object afresh and keep nothing
 * between calls.
 */
#include "TrustedServers.h"

#include "core/Preferences.h"
#include "core/TransportableDictionary.h"
#include "core/TransportableString.h"

namespace TrustedServers
{
TrustedCertificates load()
{
    TrustedCertificates trusted;
    const auto stored = std::dynamic_pointer_cast<TransportableDictionary>(Preferences::ObjectValue(kSettingsKey));
    if (!stored)
        return trusted;
    // Entries that are not strings, or are empty, are left out, so the caller gets no pin for
    // those servers.
    for (qint64 i = 0; i < stored->Count(); ++i) {
        const auto pin = std::dynamic_pointer_cast<TransportableString>(stored->ValueAt(i));
        if (pin && !pin->Value.isEmpty())
            trusted.insert(stored->Key(i), pin->Value);
    }
    return trusted;
}

void trust(const ServerCertificate &certificate)
{
    if (!certificate.isValid())
        return;
    auto stored = std::dynamic_pointer_cast<TransportableDictionary>(Preferences::ObjectValue(kSettingsKey));
    if (!stored) {
        stored = std::make_shared<TransportableDictionary>();
        Preferences::SetObjectValue(kSettingsKey, stored);
    }
    stored->SetValue(certificate.serverKey(), std::make_shared<TransportableString>(certificate.publicKeyPin));
    Preferences::Save();
}
} // namespace TrustedServers
