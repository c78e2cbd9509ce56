#pragma once

// The in-memory duplicate test of the link table: a set of link keys, each a
// bare URL (no scheme, no leading "www.") in the stored form (apostrophes as
// backslashes) with ASCII letters folded as SQLite's NOCASE folds them. The
// set folds as it hashes and compares, so a look-up allocates nothing; a
// scan asks it about every link it finds, and nearly all are known already.
//
// Keys live one after another in one buffer and the table holds a full hash
// beside each entry, so a miss rarely touches a key and a hit compares one.
// Keys total less than 4 G UTF-16 units (a scan's links are a few million).

#include <cstdint>
#include <vector>

#include <QStringView>

class LinkKeySet final
{
public:
    // True when the key of `bare` was not in the set before.
    bool insert(QStringView bare);
    bool contains(QStringView bare) const;
    // Brings the slots, then the keys, of these bare URLs into the cache
    // ahead of their look-ups. A page's links are looked up one after
    // another, and each look-up would otherwise wait for memory twice.
    void prefetch(const std::vector<QStringView> &bares) const;
    void clear();
    qsizetype size() const { return m_size; }

    // The key of a bare URL as the set keeps it.
    static char16_t fold(char16_t c) { return c == u'\'' ? u'\\' : (c >= u'A' && c <= u'Z') ? c + (u'a' - u'A') : c; }

private:
    // The key's place sits in the slot, so a look-up reads the slot and,
    // when the hash matches, the key: two places in memory.
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t start = 0;
        // The key's length plus one; 0 for an empty slot.
        std::uint32_t length = 0;
    };
    static std::uint64_t hashOf(QStringView bare);
    // The slot that holds the key, or the empty slot where it would go.
    std::size_t find(QStringView bare, std::uint64_t hash) const;
    bool equals(const Slot &slot, QStringView bare) const;
    void grow();

    std::vector<Slot> m_slots;
    std::vector<char16_t> m_keys;
    qsizetype m_size = 0;
};
