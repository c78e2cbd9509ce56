// A server's XML answer read into nested dictionaries.
#include "FuzzSupport.h"
#include "core/XMLDictionary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    XMLDictionary::Dictionary dict;
    XMLDictionary::LoadXML(FuzzSupport::text(data, size), dict);
    return 0;
}
