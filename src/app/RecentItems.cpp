#include "RecentItems.h"

#include <cstring>

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include "AppHooks.h"
#include "RecentItem.h"
#include "core/StoredFiles.h"
#include "platform/RuntimeException.h"
#include "platform/RuntimeExceptionPlus.h"
#include "platform/SpecialFolders.h"
#include "platform/TextCompare.h"
#include "platform/gui/MenuDispatcher.h"

namespace
{
// The name field's length is one byte.
constexpr int kMaxNameBytes = 255;

QByteArray nameBytes(const QString &file)
{
    QString name = QFileInfo(file).fileName();
    QByteArray bytes = name.toUtf8();
    // Cut at a character boundary so the name stays valid UTF-8.
    while (bytes.size() > kMaxNameBytes) {
        name.chop(1);
        bytes = name.toUtf8();
    }
    return bytes;
}

bool resolves(const QString &path)
{
    return !path.isEmpty() && QDir::isAbsolutePath(path);
}

// The largest entry and the largest file kMaxItems entries can make; more is
// read no further.
constexpr qsizetype kMaxEntryBytes = 1 + kMaxNameBytes + 4 + RecentItems::kMaxReferenceBytes;
constexpr qint64 kMaxFileBytes = qint64(RecentItems::kMaxItems) * kMaxEntryBytes;

bool saveBlocked = false; // an unreadable file could not be moved aside

// The entry at pos when it is one the writer makes: a path of at most
// kMaxReferenceBytes whose last part is the name, or begins with it when the
// name was cut to fit its length byte. Sets next past the entry. Costs at
// most one scan of kMaxReferenceBytes, so trying every position of a file
// of at most kMaxFileBytes stays bounded.
bool entryAt(const QByteArray &data, qsizetype pos, QByteArray &reference, qsizetype &next)
{
    const qsizetype size = data.size();
    const qsizetype nameLength = quint8(data.at(pos));
    const qsizetype lengthAt = pos + 1 + nameLength;
    if (lengthAt + 4 > size)
        return false;
    const qint32 length = qFromBigEndian<qint32>(data.constData() + lengthAt);
    if (length < 0 || length > RecentItems::kMaxReferenceBytes || lengthAt + 4 + length > size)
        return false;
    const QByteArrayView name(data.constData() + pos + 1, nameLength);
    const char *path = data.constData() + lengthAt + 4;
    const auto *slash = static_cast<const char *>(memrchr(path, '/', size_t(length)));
    const QByteArrayView last = slash ? QByteArrayView(slash + 1, path + length) : QByteArrayView(path, length);
    // A cut name lost at most one character of four bytes.
    if (last != name && !(nameLength > kMaxNameBytes - 4 && last.startsWith(name)))
        return false;
    reference = QByteArray(path, length);
    next = lengthAt + 4 + length;
    return true;
}

void tell(const QString &text)
{
    RuntimeExceptionPlus::DebugLog(u"RecentItems: " + text);
    if (AppHooks::hooks().message)
        AppHooks::hooks().message(text);
}

void moveAside(const QString &path, const QString &problem)
{
    QString aside;
    if (StoredFiles::moveAside(path, QStringLiteral("unreadable"), &aside)) {
        tell(QStringLiteral("The list of recent sites could not be read from \"%1\" (%2). The file has been moved to "
                            "\"%3\", and Velmora starts with an empty list.")
                 .arg(QDir::toNativeSeparators(path), problem, QDir::toNativeSeparators(aside)));
        return;
    }
    saveBlocked = true; // never write over what we could not keep
    tell(QStringLiteral("The list of recent sites could not be read from \"%1\" (%2). Velmora starts with an empty "
                        "list and leaves that file as it is.")
             .arg(QDir::toNativeSeparators(path), problem));
}

void keepDamagedCopy(const QString &path, qsizetype kept)
{
    QString copy;
    if (StoredFiles::keepCopy(path, QStringLiteral("damaged"), &copy)) {
        tell(QStringLiteral("The list of recent sites in \"%1\" was damaged. Velmora kept the %2 sites it could read, "
                            "and a copy of the file as \"%3\".")
                 .arg(QDir::toNativeSeparators(path))
                 .arg(kept)
                 .arg(QDir::toNativeSeparators(copy)));
        return;
    }
    saveBlocked = true;
    tell(QStringLiteral("The list of recent sites in \"%1\" was damaged, and no copy of it could be made. Velmora "
                        "kept the %2 sites it could read and leaves that file as it is.")
             .arg(QDir::toNativeSeparators(path))
             .arg(kept));
}

void removeEntry(RecentItem *item)
{
    item->close();
    item->deleteLater();
}
} // namespace

namespace RecentItems
{
QList<RecentItem *> &Items()
{
    static QList<RecentItem *> items;
    return items;
}

QString FilePath()
{
    return QDir(SpecialFolders::preferences()).filePath(QString::fromLatin1(kFileName));
}

QStringList Files()
{
    QStringList files;
    for (const RecentItem *item : std::as_const(Items()))
        files.append(item->File);
    return files;
}

void Add(const QString &file)
{
    if (file.isEmpty())
        return;
    const QString path = QFileInfo(file).absoluteFilePath();
    QList<RecentItem *> &items = Items();
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        if (TextCompare::equals(QFileInfo(items.at(i)->File).absoluteFilePath(), path)) {
            removeEntry(items.takeAt(i));
            break;
        }
    }
    items.insert(0, new RecentItem(path, true));
    while (items.size() > kMaxItems)
        removeEntry(items.takeLast());
}

bool Remove(const QString &file)
{
    const QString path = QFileInfo(file).absoluteFilePath();
    QList<RecentItem *> &items = Items();
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (TextCompare::equals(QFileInfo(items.at(i)->File).absoluteFilePath(), path)) {
            removeEntry(items.takeAt(i));
            return true;
        }
    }
    return false;
}

void ClearMenu()
{
    QList<RecentItem *> &items = Items();
    while (!items.isEmpty())
        removeEntry(items.takeLast());
    SaveItems();
}

bool HasItems()
{
    return !Items().isEmpty();
}

QByteArray encode(const QStringList &files)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::BigEndian);
    for (const QString &file : files) {
        const QByteArray name = nameBytes(file);
        const QByteArray reference = file.toUtf8();
        out << quint8(name.size());
        out.writeRawData(name.constData(), int(name.size()));
        out << qint32(reference.size());
        out.writeRawData(reference.constData(), int(reference.size()));
    }
    return data;
}

Decoded decode(const QByteArray &data, bool cut)
{
    Decoded result;
    QByteArray reference;
    qsizetype next = 0;
    for (qsizetype pos = 0; pos < data.size() && result.files.size() < kMaxItems;) {
        if (!entryAt(data, pos, reference, next)) {
            // Where the reading stopped, an entry may be cut by the limit,
            // not damaged: the rest of a longer list goes quietly.
            if (cut && data.size() - pos < kMaxEntryBytes)
                break;
            // Cut short or changed: look for the next whole entry.
            result.damaged = true;
            ++pos;
            continue;
        }
        const QString path = QString::fromUtf8(reference);
        if (resolves(path))
            result.files.append(path);
        pos = next;
    }
    return result;
}

void LoadItems()
{
    try {
        saveBlocked = false;
        const QString path = FilePath();
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            return;
        const StoredFiles::Contents contents = StoredFiles::read(path, kMaxFileBytes);
        if (!contents.problem.isEmpty()) {
            moveAside(path, contents.problem);
            return;
        }
        const Decoded decoded = decode(contents.bytes, contents.tooLarge);
        if (decoded.damaged)
            keepDamagedCopy(path, decoded.files.size());
        MenuItem *submenu = MenuDispatcher::findItem(QStringLiteral("FileOpenRecent"));
        for (const QString &file : decoded.files) {
            auto *item = new RecentItem(file, true);
            // Same order in the menu as in the list: newest first.
            if (submenu)
                submenu->insert(int(Items().size()), item);
            Items().append(item);
        }
    } catch (RuntimeException &e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("RecentItems.LoadItems"));
    }
}

void SaveItems()
{
    try {
        if (saveBlocked) {
            RuntimeExceptionPlus::DebugLog(QStringLiteral("RecentItems: not saved over the file that was not kept"));
            return;
        }
        // A first run may find no preferences folder yet.
        QString problem;
        if (!StoredFiles::makePrivateFolder(SpecialFolders::preferences(), &problem) ||
            !StoredFiles::writePrivate(FilePath(), encode(Files()), &problem))
            tell(QStringLiteral("The list of recent sites could not be saved to \"%1\": %2.")
                     .arg(QDir::toNativeSeparators(FilePath()), problem));
    } catch (RuntimeException &e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("RecentItems.SaveItems"));
    }
}
} // namespace RecentItems
