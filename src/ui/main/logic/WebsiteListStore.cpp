#include "WebsiteListStore.h"

#include "core/TransportableDictionary.h"
#include "core/TransportableFolderItem.h"
#include "core/TransportableString.h"

namespace WebsiteListStore
{
QList<Row> read(const TransportableItemPtr &value, bool *wrongKind)
{
    if (wrongKind)
        *wrongKind = false;
    QList<Row> rows;
    if (!value)
        return rows;
    const auto dictionary = std::dynamic_pointer_cast<TransportableDictionary>(value);
    if (!dictionary) {
        if (wrongKind)
            *wrongKind = true;
        return rows;
    }
    for (qint64 i = 0; i < dictionary->Count(); ++i) {
        Row row;
        row.text = dictionary->Key(i);
        if (const auto file = std::dynamic_pointer_cast<TransportableFolderItem>(dictionary->ValueAt(i))) {
            row.hasFile = true;
            row.file = file->Value;
        }
        // Each entry goes directly below the header: the last read ends on top.
        rows.prepend(row);
    }
    return rows;
}

TransportableItemPtr write(const QList<Row> &rows)
{
    auto dictionary = std::make_shared<TransportableDictionary>();
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        const Row &row = rows.at(i);
        // A row whose file was gone keeps its place as a row without one.
        if (row.hasFile && !row.file.isEmpty())
            dictionary->AppendValue(row.text, std::make_shared<TransportableFolderItem>(row.file));
        else
            dictionary->AppendValue(row.text, std::make_shared<TransportableString>(QStringLiteral(" ")));
    }
    return dictionary;
}
} // namespace WebsiteListStore
