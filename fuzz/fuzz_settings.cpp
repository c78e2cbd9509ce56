// The settings file as the store reads it. Whatever it decodes must also
// save to a text that reads back: the writer never writes what its reader
// cannot read.
#include <cstdlib>

#include <QDomDocument>

#include "FuzzSupport.h"
#include "core/TransportManager.h"
#include "core/XMLTools.h"
#include "platform/RuntimeException.h"

namespace
{
constexpr int kMaxElementDepth = 2 * TransportManager::kMaxNestingDepth + 8;

TransportableItemPtr read(const QString &text, bool *parsed)
{
    QDomDocument document;
    *parsed = XMLTools::ParseDocument(text, kMaxElementDepth, document);
    if (!*parsed)
        return nullptr;
    return TransportManager::DecodeTransportableItem(document);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TransportableItemPtr item;
    bool parsed = false;
    try {
        item = read(FuzzSupport::text(data, size), &parsed);
    } catch (const RuntimeException &) {
        return 0; // a damaged file: the store moves it aside
    }
    if (!item)
        return 0;
    const QString saved = TransportManager::Save(item);
    try {
        read(saved, &parsed);
    } catch (const RuntimeException &) {
        std::abort();
    }
    if (!parsed)
        std::abort();
    return 0;
}
