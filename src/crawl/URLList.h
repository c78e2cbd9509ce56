#pragma once

// A list of URLs kept as their UTF-8 bytes one after another in blocks, for
// the lists a scan of a large or endless site fills faster than it empties
// (the URLs to fetch, the found pages waiting for the window): each takes
// about its length, instead of a string object of twice that, and no block
// is copied to grow. Taken from either end; URLs put back with prepend() come
// after every other one from takeLast().

#include <cstdint>
#include <deque>
#include <memory>

#include <QString>
#include <QStringList>

class URLList final
{
public:
    void append(const QString &url);
    // Taken by takeLast() after every URL appended, in the order put back.
    void prepend(const QString &url);
    // The newest URL; the empty text when there is none.
    QString takeLast();
    // The oldest URL appended; the empty text when there is none.
    QString takeFirst();
    bool isEmpty() const { return size() == 0; }
    qsizetype size() const { return qsizetype(m_lengths.size() + m_behind.size()); }
    // The bytes of the URLs appended (those put back are few).
    qint64 bytes() const { return m_bytes; }
    void clear();
    // Every URL, oldest first, and the list emptied.
    QStringList takeAll();

private:
    struct Block {
        std::unique_ptr<char[]> data;
        std::uint32_t size = 0;
        std::uint32_t used = 0;
    };

    std::deque<Block> m_blocks;
    std::deque<std::uint32_t> m_lengths;
    // Where the oldest URL begins in the first block.
    std::uint32_t m_frontOffset = 0;
    qint64 m_bytes = 0;
    std::deque<QString> m_behind;
};
