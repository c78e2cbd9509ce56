#include "LinkKeySet.h"

namespace
{
// At least a quarter of the slots stay empty, so probe runs stay short.
constexpr std::size_t kFirstSlots = 1024;
} // namespace

std::uint64_t LinkKeySet::hashOf(QStringView bare)
{
    // FNV-1a over the folded units, then a final mix so that the low bits,
    // which pick the slot, depend on every unit.
    std::uint64_t h = 14695981039346656037ULL;
    for (const QChar c : bare) {
        h ^= fold(c.unicode());
        h *= 1099511628211ULL;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

bool LinkKeySet::equals(const Slot &slot, QStringView bare) const
{
    if (slot.length - 1 != std::size_t(bare.size()))
        return false;
    const char16_t *key = m_keys.data() + slot.start;
    for (qsizetype i = 0; i < bare.size(); ++i) {
        if (key[i] != fold(bare[i].unicode()))
            return false;
    }
    return true;
}

std::size_t LinkKeySet::find(QStringView bare, std::uint64_t hash) const
{
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot &slot = m_slots[i];
        if (slot.length == 0 || (slot.hash == hash && equals(slot, bare)))
            return i;
    }
}

bool LinkKeySet::contains(QStringView bare) const
{
    if (m_slots.empty())
        return false;
    return m_slots[find(bare, hashOf(bare))].length != 0;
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
        if (slot.length != 0 && slot.hash == hash)
            __builtin_prefetch(m_keys.data() + slot.start);
    }
}

bool LinkKeySet::insert(QStringView bare)
{
    if (std::size_t(m_size + 1) * 4 > m_slots.size() * 3)
        grow();
    const std::uint64_t hash = hashOf(bare);
    Slot &slot = m_slots[find(bare, hash)];
    if (slot.length != 0)
        return false;
    slot.hash = hash;
    slot.start = std::uint32_t(m_keys.size());
    slot.length = std::uint32_t(bare.size() + 1);
    for (const QChar c : bare)
        m_keys.push_back(fold(c.unicode()));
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
    m_keys.clear();
    m_size = 0;
}
