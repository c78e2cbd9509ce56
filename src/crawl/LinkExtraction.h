#pragma once

// Finds the links of one fetched page: the text half of the crawl thread's
// FindLinks. It does not build a document tree: it walks the text from one
// "<" to the next, looks at the tag's name and runs the expression that the
// tag table keeps for that name on the tag's own text; the expression's second
// group is the link. Pure: text in, the page's links out. The crawl thread
// hands the links to the link table, counts them, commits and records a meta
// refresh with 303.
//
// Departures from a literal reading, and why:
// - A link with "=" but no "?" is cut after its first blank (an unquoted value
//   that ran on into the next attribute); one without any blank is kept whole
//   rather than cut to nothing.
// - A relative base tag is resolved against the page's address (an absolute
//   one is taken as it is), so that the page's links do not stay relative.
// - A tag longer than kMaxTagLength is searched on its first kMaxTagLength
//   characters only, and no match may take more than kMatchStepsPerChar
//   backtracking steps (as the expression engine counts them) for each
//   character of the tag it runs on; a tag whose match would take longer
//   yields no link. So runaway backtracking cannot make a page slow.
// - The link is read as HTML quotes attribute values: a value after a quote
//   runs to the same quote (so it may hold the other one and ">"), an
//   unquoted value ends at white space or ">". So a tag ends at the first ">"
//   outside a quoted value, not at the first ">" (a quoted value still open
//   after kMaxTagLength characters ends its tag at the first ">", as before).
// - A comment ("<!--" to "-->") is passed over whole: a link inside it is
//   not followed, and one after it is. A "<!--" that is never closed hides
//   nothing.

#include <atomic>

#include <QHash>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QString>

namespace LinkExtraction
{
// Tags this long are searched on their start only: an expression with ".*" may
// take time quadratic in the text it runs on.
inline constexpr qsizetype kMaxTagLength = 8 * 1024;
// The backtracking steps a match may take for each character of a tag.
inline constexpr qsizetype kMatchStepsPerChar = 16;

// The tag table compiled once: tag name (any case) to the expression whose
// second group is the link, matched without regard to case, "." matching line
// ends too.
class TagTable final
{
public:
    TagTable() = default;
    explicit TagTable(const QHash<QString, QString> &tagsToScan);
    // Adds or replaces the expression of a tag. An invalid expression leaves
    // the tag out and is noted in the debug log.
    void add(const QString &tagName, const QString &expression);
    // The compiled expression for a tag name, or nullptr; for a tag text of
    // `length` characters, with a step limit that fits that length.
    const QRegularExpression *find(QStringView tagName, qsizetype length = kMaxTagLength) const;
    bool isEmpty() const { return m_expressions.isEmpty(); }

    // Tags are sorted by length into classes of powers of two from this size
    // up; each class has its expression compiled with its own step limit.
    static constexpr qsizetype kShortestClass = 64;

private:
    struct Compiled {
        QString tagName;
        // One per length class, the shortest first.
        QList<QRegularExpression> byLength;
    };
    QList<Compiled> m_expressions;
};

struct FoundLink {
    QString url; // resolved against the base tag or the page's address
    qint64 position = 0; // 1-based position of the tag's "<" in the page content
};

struct PageLinks {
    // The links for the link table, in page order.
    QList<FoundLink> links;
    // Links that reached the insertion step, "#" anchors included: the
    // thread's work count.
    qint64 counted = 0;
    // A meta refresh ended the walk: the page is recorded with 303.
    bool refresh = false;
    // The refresh tag's resolved link (empty when it was a "#" anchor).
    QString refreshTarget;
    // The stop flag ended the walk before the page's end.
    bool stopped = false;
};

// The page's address is the address that answered (actualURL), or the
// requested one (OriginalURL) when that is empty.
QString pageAddress(const QString &actualURL, const QString &originalURL);

// The links of one page. `stop` is read before every tag.
PageLinks FindLinks(
    const QString &content, const QString &pageAddress, const TagTable &tags, const std::atomic<bool> *stop = nullptr);
} // namespace LinkExtraction
