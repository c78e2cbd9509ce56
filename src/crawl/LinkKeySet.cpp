#include "LinkKeySet.h"

#include <algorithm>

namespace
{
// At least a quarter of the slots stay empty, so probe runs stay short.
constexpr std::size_t kFirstSlots = 1024;
// Keys are kept in blocks of this size; a key never spans two (the longest
// key, 2,048 bytes of UTF-8 as 3 bytes a unit, fits many times).
constexpr int kBlockBits = 20;
constexpr std::size_t kBlockBytes = std::size_t(1) << kBlockBits;

// The units of a key as stored: the host's ASCII letters folded, "'" as
// "\", a unit below 0x80 as one byte and any other as a marker byte and its
// two bytes. Calls `take` with each byte.
template<typename Take>
bool forEachKeyByte(QStringView bare, Take take)
{
    const qsizetype hostEnd = LinkKeySet::hostEnd(bare);
    const qsizetype size = bare.size();
    for (qsizetype i = 0; i < size; ++i) {
        char16_t c = bare[i].unicode();
        if (c == u'\'')
            c = u'\\';
        else if (i < hostEnd && c >= u'A' && c <= u'Z')
            c = char16_t(c + (u'a' - u'A'));
        if (c < 0x80) {
            if (!take(static_cast<unsigned char>(c)))
                return false;
        } else if (!take(0x80) || !take(static_cast<unsigned char>(c >> 8)) ||
            !take(static_cast<unsigned char>(c & 0xFF))) {
            return false;
        }
    }
    return true;
}

std::size_t keyBytes(QStringView bare)
{
    std::size_t bytes = 0;
    forEachKeyByte(bare, [&bytes](unsigned char) {
        ++bytes;
        return true;
    });
    return bytes;
}
} // namespace

qsizetype LinkKeySet::hostEnd(QStringView bare)
{
    const qsizetype size = bare.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = bare[i].unicode();
        if (c == u'/' || c == u'?' || c == u'#')
            return i;
    }
    return size;
}

std::uint64_t LinkKeySet::hashOf(QStringView bare)
{
    // FNV-1a over the key's bytes, then a final mix so that the low bits,
    // which pick the slot, depend on every byte.
    std::uint64_t h = 14695981039346656037ULL;
    forEachKeyByte(bare, [&h](unsigned char byte) {
        h ^= byte;
        h *= 1099511628211ULL;
        return true;
    });
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

const unsigned char *LinkKeySet::keyAt(std::uint32_t start) const
{
    return m_blocks[start >> kBlockBits].get() + (start & (kBlockBytes - 1));
}

bool LinkKeySet::equals(const Slot &slot, QStringView bare, const SameRow &sameRow) const
{
    if (slot.length == kLongKey)
        return sameRow && sameRow(m_rows[slot.start], bare);
    const unsigned char *key = keyAt(slot.start);
    const std::size_t length = slot.length - 1;
    // Most keys are ASCII: their length in bytes is their length in units.
    if (length < std::size_t(bare.size()))
        return false;
    std::size_t at = 0;
    return forEachKeyByte(bare, [&](unsigned char byte) { return at < length && key[at++] == byte; }) && at == length;
}

std::size_t LinkKeySet::find(QStringView bare, std::uint64_t hash, const SameRow &sameRow) const
{
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot &slot = m_slots[i];
        if (slot.length == 0 || (slot.hash == hash && equals(slot, bare, sameRow)))
            return i;
    }
}

bool LinkKeySet::contains(QStringView bare, const SameRow &sameRow) const
{
    if (m_slots.empty())
        return false;
    return m_slots[find(bare, hashOf(bare), sameRow)].length != 0;
}

void LinkKeySet::prefetch(const std::vector<QStringView> &bares) const
{
    if (m_slots.empty())
        return;
    const std::size_t mask = m_slots.size() - 1;
    std::vector<std::uint64_t> hashes;
    hashes.reserve(bares.size());
    for (const QStringView bare : bares) {
        hashes.push_back(hashOf(bare));
        __builtin_prefetch(&m_slots[hashes.back() & mask]);
    }
    for (const std::uint64_t hash : hashes) {
        const Slot &slot = m_slots[hash & mask];
        if (slot.length != 0 && slot.length != kLongKey && slot.hash == hash)
            __builtin_prefetch(keyAt(slot.start));
    }
}

bool LinkKeySet::insert(QStringView bare, qint64 row, const SameRow &sameRow)
{
    if (std::size_t(m_size + 1) * 4 > m_slots.size() * 3)
        grow();
    const std::uint64_t hash = hashOf(bare);
    Slot &slot = m_slots[find(bare, hash, sameRow)];
    if (slot.length != 0)
        return false;
    const std::size_t length = keyBytes(bare);
    if (length >= kLongKeyBytes) {
        slot.hash = hash;
        slot.start = std::uint32_t(m_rows.size());
        slot.length = kLongKey;
        m_rows.push_back(row);
        ++m_size;
        return true;
    }
    if (m_blocks.empty() || m_blockUsed + length > kBlockBytes) {
        m_blocks.push_back(std::make_unique_for_overwrite<unsigned char[]>(kBlockBytes));
        m_blockUsed = 0;
    }
    unsigned char *key = m_blocks.back().get() + m_blockUsed;
    std::size_t at = 0;
    forEachKeyByte(bare, [key, &at](unsigned char byte) {
        key[at++] = byte;
        return true;
    });
    slot.hash = hash;
    slot.start = std::uint32_t(((m_blocks.size() - 1) << kBlockBits) + m_blockUsed);
    slot.length = std::uint32_t(length + 1);
    m_blockUsed += length;
    ++m_size;
    return true;
}

void LinkKeySet::grow()
{
    std::vector<Slot> old;
    old.swap(m_slots);
    m_slots.assign(old.empty() ? kFirstSlots : old.size() * 2, Slot());
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot &slot : old) {
        if (slot.length == 0)
            continue;
        std::size_t i = slot.hash & mask;
        while (m_slots[i].length != 0)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}

void LinkKeySet::clear()
{
    m_slots.clear();
    m_rows.clear();
    m_blocks.clear();
    m_blockUsed = 0;
    m_size = 0;
}
