#pragma once

// The in-memory duplicate test of the link table: a set of link keys, each a
// bare URL (no scheme, no leading "www.") in the stored form (apostrophes as
// backslashes) with the ASCII letters of its host folded as SQLite's NOCASE
// folds them. The path, query and fragment keep their case: two pages whose
// paths differ only in case are two pages. The set folds as it hashes and
// compares, so a look-up allocates nothing; a scan asks it about every link
// it finds, and nearly all are known already.
//
// Keys live one after another in large blocks, an ASCII unit in one byte, so
// a key takes about its length in memory and no block is ever copied to grow;
// the table holds a full hash beside each entry, so a miss rarely touches a
// key and a hit compares one. Keys total less than 4 GB.
//
// A long key (kLongKeyBytes and more: an endless site's addresses grow without
// end, ordinary ones are far shorter) is not kept: its entry holds the row
// that stores it, and a look-up whose hash matches asks the caller's
// `SameRow` whether that row holds the same link.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QStringView>

class LinkKeySet final
{
public:
    static constexpr std::size_t kLongKeyBytes = 256;
    // Whether the row holds the link `bare`.
    using SameRow = std::function<bool(qint64 row, QStringView bare)>;

    // True when the key of `bare` was not in the set before; `row` is where it
    // is stored.
    bool insert(QStringView bare, qint64 row, const SameRow &sameRow);
    bool contains(QStringView bare, const SameRow &sameRow) const;
    // Brings the slots, then the keys, of these bare URLs into the cache
    // ahead of their look-ups. A page's links are looked up one after
    // another, and each look-up would otherwise wait for memory twice.
    void prefetch(const std::vector<QStringView> &bares) const;
    void clear();
    qsizetype size() const { return m_size; }

    // Where the host of a bare URL ends: its first "/", "?" or "#".
    static qsizetype hostEnd(QStringView bare);

private:
    // The key's place sits in the slot, so a look-up reads the slot and,
    // when the hash matches, the key: two places in memory.
    struct Slot {
        std::uint64_t hash = 0;
        // The key's place in the blocks, or for a long key its index in m_rows.
        std::uint32_t start = 0;
        // The key's length in bytes plus one, kLongKey for a long key; 0 for
        // an empty slot.
        std::uint32_t length = 0;
    };
    static constexpr std::uint32_t kLongKey = 0xFFFFFFFF;
    static std::uint64_t hashOf(QStringView bare);
    // The slot that holds the key, or the empty slot where it would go.
    std::size_t find(QStringView bare, std::uint64_t hash, const SameRow &sameRow) const;
    bool equals(const Slot &slot, QStringView bare, const SameRow &sameRow) const;
    const unsigned char *keyAt(std::uint32_t start) const;
    void grow();

    std::vector<Slot> m_slots;
    std::vector<qint64> m_rows;
    std::vector<std::unique_ptr<unsigned char[]>> m_blocks;
    // Bytes used in the last block.
    std::size_t m_blockUsed = 0;
    qsizetype m_size = 0;
};
