#include "RecentItems.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "RecentItem.h"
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

Decoded decode(const QByteArray &data)
{
    Decoded result;
    QDataStream in(data);
    in.setByteOrder(QDataStream::BigEndian);
    while (!in.atEnd()) {
        quint8 nameLength = 0;
        in >> nameLength;
        if (in.skipRawData(nameLength) != nameLength) {
            result.truncated = true;
            break;
        }
        qint32 length = 0;
        in >> length;
        if (in.status() != QDataStream::Ok || length < 0 || length > data.size()) {
            result.truncated = true;
            break;
        }
        QByteArray reference(length, Qt::Uninitialized);
        if (in.readRawData(reference.data(), length) != length) {
            result.truncated = true;
            break;
        }
        const QString path = QString::fromUtf8(reference);
        if (resolves(path))
            result.files.append(path);
    }
    return result;
}

void LoadItems()
{
    try {
        QFile file(FilePath());
        if (!file.exists() || !file.open(QIODevice::ReadOnly))
            return;
        const QByteArray data = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw IOException(file.errorString(), int(file.error()));
        const Decoded decoded = decode(data);
        if (decoded.truncated)
            RuntimeExceptionPlus::DebugLog(QStringLiteral("Recent items file ends inside an entry; kept the ") +
                QString::number(decoded.files.size()) + QStringLiteral(" entries before it"));
        MenuItem *submenu = MenuDispatcher::findItem(QStringLiteral("FileOpenRecent"));
        for (const QString &path : decoded.files) {
            auto *item = new RecentItem(path, true);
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
        // A first run may find no preferences folder yet.
        QDir().mkpath(SpecialFolders::preferences());
        QSaveFile file(FilePath());
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(encode(Files()));
        if (!file.commit())
            throw IOException(file.errorString(), int(file.error()));
    } catch (RuntimeException &e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("RecentItems.SaveItems"));
    }
}
} // namespace RecentItems
