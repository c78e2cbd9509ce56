#include "LinkKeySet.h"

namespace
{
// A quarter of the slots stay empty at most, so probe runs stay short.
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

bool LinkKeySet::equals(std::uint32_t entry, QStringView bare) const
{
    const std::size_t start = m_starts[entry - 1];
    const std::size_t end = entry < m_starts.size() ? m_starts[entry] : m_keys.size();
    if (end - start != std::size_t(bare.size()))
        return false;
    const char16_t *key = m_keys.data() + start;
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
        if (slot.entry == 0 || (slot.hash == hash && equals(slot.entry, bare)))
            return i;
    }
}

bool LinkKeySet::contains(QStringView bare) const
{
    if (m_slots.empty())
        return false;
    return m_slots[find(bare, hashOf(bare))].entry != 0;
}

bool LinkKeySet::insert(QStringView bare)
{
    if ((m_starts.size() + 1) * 4 > m_slots.size() * 3)
        grow();
    const std::uint64_t hash = hashOf(bare);
    Slot &slot = m_slots[find(bare, hash)];
    if (slot.entry != 0)
        return false;
    m_starts.push_back(m_keys.size());
    for (const QChar c : bare)
        m_keys.push_back(fold(c.unicode()));
    slot.hash = hash;
    slot.entry = std::uint32_t(m_starts.size());
    return true;
}

void LinkKeySet::grow()
{
    std::vector<Slot> old;
    old.swap(m_slots);
    m_slots.assign(old.empty() ? kFirstSlots : old.size() * 2, Slot());
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot &slot : old) {
        if (slot.entry == 0)
            continue;
        std::size_t i = slot.hash & mask;
        while (m_slots[i].entry != 0)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}

void LinkKeySet::clear()
{
    m_slots.clear();
    m_keys.clear();
    m_starts.clear();
}
