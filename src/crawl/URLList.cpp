/*
 * Stores appended URLs as two queues that move together: m_blocks holds the bytes and m_lengths
 * says how many belong to each URL. Both take functions pop a length first and use it to find the
 * bytes at that end, so a change to one queue without the other misreads what follows. prepend()
 * uses m_behind instead, which takeFirst() never reads and bytes() leaves out.
 */
#include "URLList.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr std::uint32_t kBlockBytes = 64 * 1024;
} // namespace

void URLList::append(const QString &url)
{
    const QByteArray bytes = url.toUtf8();
    const auto length = std::uint32_t(bytes.size());
    m_lengths.push_back(length);
    m_bytes += length;
    // An empty text takes no bytes and no block.
    if (length == 0)
        return;
    // With 65,500 of 65,536 bytes used, 36 are left, so a 40-byte URL opens a new block.
    if (m_blocks.empty() || m_blocks.back().size - m_blocks.back().used < length) {
        // A URL never spans two blocks; one longer than a block gets its own.
        const std::uint32_t size = std::max(kBlockBytes, length);
        m_blocks.push_back({std::make_unique_for_overwrite<char[]>(size), size, 0});
    }
    Block &block = m_blocks.back();
    std::memcpy(block.data.get() + block.used, bytes.constData(), length);
    block.used += length;
}

void URLList::prepend(const QString &url)
{
    m_behind.push_front(url);
}

QString URLList::takeLast()
{
    if (m_lengths.empty()) {
        if (m_behind.empty())
            return {};
        QString url = std::move(m_behind.back());
        m_behind.pop_back();
        return url;
    }
    const std::uint32_t length = m_lengths.back();
    m_lengths.pop_back();
    // An empty URL has a length but no bytes, and there may be no block to look at.
    if (length == 0)
        return {};
    m_bytes -= length;
    Block &block = m_blocks.back();
    block.used -= length;
    const QString url = QString::fromUtf8(block.data.get() + block.used, length);
    // Bytes before m_frontOffset in the first block are already taken, so a sole block is empty at
    // that offset, not at 0.
    if (block.used == (m_blocks.size() == 1 ? m_frontOffset : 0)) {
        m_blocks.pop_back();
        if (m_blocks.empty())
            m_frontOffset = 0;
    }
    return url;
}

QString URLList::takeFirst()
{
    if (m_lengths.empty())
        return {};
    const std::uint32_t length = m_lengths.front();
    m_lengths.pop_front();
    if (length == 0)
        return {};
    m_bytes -= length;
    // Each block is dropped once its last URL is taken, so the first one
    // holds the oldest URL.
    Block *block = &m_blocks.front();
    const QString url = QString::fromUtf8(block->data.get() + m_frontOffset, length);
    m_frontOffset += length;
    if (m_frontOffset == block->used && (m_blocks.size() > 1 || m_lengths.empty())) {
        m_blocks.pop_front();
        m_frontOffset = 0;
    }
    return url;
}

void URLList::clear()
{
    m_blocks.clear();
    m_lengths.clear();
    m_frontOffset = 0;
    m_bytes = 0;
    m_behind.clear();
}

QStringList URLList::takeAll()
{
    QStringList urls;
    urls.reserve(size());
    while (!m_lengths.empty())
        urls.append(takeFirst());
    // Read from the back, the order in which takeLast() would give them.
    while (!m_behind.empty()) {
        urls.append(std::move(m_behind.back()));
        m_behind.pop_back();
    }
    clear();
    return urls;
}
