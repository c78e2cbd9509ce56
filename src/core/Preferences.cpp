#include "Preferences.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "FileCommands.h"
#include "TransportManager.h"
#include "TransportableBoolean.h"
#include "TransportableDictionary.h"
#include "TransportableDouble.h"
#include "TransportableInteger.h"
#include "TransportableString.h"
#include "XMLTools.h"
#include "platform/RuntimeException.h"
#include "platform/RuntimeExceptionPlus.h"
#include "platform/SpecialFolders.h"

namespace
{
const QString kApplicationIdentifier = QStringLiteral("com.quenbysoft.velmorix");
const QString kDataFolderName = QStringLiteral("Velmora");
constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kPrivateFolder = kPrivateFile | QFileDevice::ExeOwner;

struct Store {
    std::shared_ptr<TransportableDictionary> dict;
    qint64 lastError = 0;
    Preferences::Reporter reporter;
    bool told = false; // the user heard about a moved file this run
    bool saveBlocked = false; // an unreadable file could not be moved aside
};

Store &store()
{
    static Store s;
    return s;
}

// Thrown for a settings file whose content cannot be used.
VELMORA_DECLARE_EXCEPTION(UnreadableSettingsException);

// Settings of any real use are a few kilobytes; a file past this is not ours,
// and reading it whole would cost many times its size in memory.
constexpr qint64 kMaxSettingsFileBytes = 4 * 1024 * 1024;
// Each level of values is two elements deep (an "item" and its value).
constexpr int kMaxSettingsElementDepth = 2 * TransportManager::kMaxNestingDepth + 8;

// The file's bytes. Only a regular file is read, so that a FIFO or a device
// at the path cannot block start-up, and only up to the size limit.
QByteArray readBytes(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw IOException(QStringLiteral("Can't open '%1': %2").arg(path, qt_error_string(errno)), errno);
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw IOException(QStringLiteral("Can't open '%1': %2").arg(path, file.errorString()), file.error());
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        throw UnreadableSettingsException(QStringLiteral("it is not a regular file"));
    if (st.st_size > kMaxSettingsFileBytes)
        throw UnreadableSettingsException(
            QStringLiteral("it is larger than %1 MB").arg(kMaxSettingsFileBytes / (1024 * 1024)));
    const QByteArray bytes = file.read(kMaxSettingsFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw IOException(QStringLiteral("Can't read '%1': %2").arg(path, file.errorString()), file.error());
    if (bytes.size() > kMaxSettingsFileBytes)
        throw UnreadableSettingsException(
            QStringLiteral("it is larger than %1 MB").arg(kMaxSettingsFileBytes / (1024 * 1024)));
    return bytes;
}

std::shared_ptr<TransportableDictionary> readFile(const QString &path)
{
    const QByteArray bytes = readBytes(path);
    QDomDocument document;
    QString message;
    // The file is UTF-8 whatever its declaration says.
    if (!XMLTools::ParseDocument(QString::fromUtf8(bytes), kMaxSettingsElementDepth, document, &message))
        throw XmlException(message);
    const TransportableItemPtr item = TransportManager::DecodeTransportableItem(document);
    // A value nobody knows at the top would leave nothing of the file.
    if (!item)
        throw UnreadableSettingsException(QStringLiteral("it holds no settings Velmora knows"));
    if (item->Type() != 6)
        throw UnreadableSettingsException(QStringLiteral("it holds no dictionary"));
    return std::static_pointer_cast<TransportableDictionary>(item);
}

// A name beside the file that nothing uses yet.
QString asideName(const QString &path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString candidate = path + QStringLiteral(".unreadable-") + stamp;
    for (int n = 2; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n)
        candidate = path + QStringLiteral(".unreadable-") + stamp + u'-' + QString::number(n);
    return candidate;
}

void tell(const QString &title, const QString &text)
{
    Store &s = store();
    if (s.told)
        return;
    s.told = true;
    RuntimeExceptionPlus::DebugLog(title + QStringLiteral(": ") + text);
    if (s.reporter)
        s.reporter(title, text);
}

void moveAside(const QString &path, const RuntimeException &ex)
{
    const QString aside = asideName(path);
    const QString title = QStringLiteral("Your settings could not be read");
    // The parser's detail is for the debug log; the user gets a plain sentence.
    RuntimeExceptionPlus::DebugLog(QStringLiteral("Preferences.Load: ") + path + QStringLiteral(": ") + ex.message());
    if (QFile::rename(path, aside) || QFile::copy(path, aside)) {
        if (QFileInfo::exists(path))
            QFile::remove(path); // copied, so the original is kept under the new name
        tell(title,
            QStringLiteral("The settings file \"%1\" could not be read. It has been kept as \"%2\", and Velmora "
                           "goes on with its default settings.")
                .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(aside)));
        return;
    }
    // Never write over a file we could not keep.
    store().saveBlocked = true;
    tell(title,
        QStringLiteral("The settings file \"%1\" could not be read and could not be moved aside to \"%2\". "
                       "Velmora goes on with its default settings and will not change that file.")
            .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(aside)));
}

template<typename T>
const T *storedAs(const QString &key, qint64 type)
{
    Preferences::TestSetup();
    const TransportableItemPtr item = store().dict->Value(key);
    if (!item || item->Type() != type)
        return nullptr;
    return static_cast<const T *>(item.get());
}

void setValue(const QString &key, TransportableItemPtr item)
{
    Preferences::TestSetup();
    store().dict->SetValue(key, std::move(item));
}
} // namespace

namespace Preferences
{
void SetReporter(Reporter reporter)
{
    store().reporter = std::move(reporter);
}

void Load()
{
    Store &s = store();
    QString path;
    try {
        path = GetPreferencesFile();
        if (!FileCommands::FileIsOK(path)) {
            s.lastError = -1;
            return;
        }
        try {
            s.dict = readFile(path);
        } catch (RuntimeException &ex) {
            s.lastError = -1;
            moveAside(path, ex);
        }
    } catch (RuntimeException &ex) {
        RuntimeExceptionPlus::Cascade(ex, QStringLiteral("Preferences.Load"));
    }
}

void Save()
{
    Store &s = store();
    if (!s.dict || s.saveBlocked) {
        s.lastError = -1;
        return;
    }
    QString path;
    try {
        path = GetPreferencesFile();
    } catch (const NilObjectException &) {
        s.lastError = -1;
        return;
    }
    QString text;
    try {
        text = TransportManager::Save(s.dict.get());
    } catch (const TransportManager::NestingTooDeepException &ex) {
        // Written, it could never be read back: keep the file as it is.
        s.lastError = -1;
        RuntimeExceptionPlus::DebugLog(u"Preferences.Save: not written: " + ex.message());
        return;
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        s.lastError = -1;
        return;
    }
    file.setPermissions(kPrivateFile);
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        file.cancelWriting();
        s.lastError = -1;
        RuntimeExceptionPlus::DebugLog(
            QStringLiteral("Preferences.Save: can't write '%1': %2").arg(path, file.errorString()));
        return;
    }
    QFile::setPermissions(path, kPrivateFile);
    s.lastError = 0;
}

QString StringValue(const QString &key, const QString &defaultValue)
{
    const auto *v = storedAs<TransportableString>(key, 1);
    return v ? v->Value : defaultValue;
}

qint64 IntegerValue(const QString &key, qint64 defaultValue)
{
    const auto *v = storedAs<TransportableInteger>(key, 2);
    return v ? v->Value : defaultValue;
}

double DoubleValue(const QString &key, double defaultValue)
{
    const auto *v = storedAs<TransportableDouble>(key, 3);
    return v ? v->Value : defaultValue;
}

bool BooleanValue(const QString &key, bool defaultValue)
{
    const auto *v = storedAs<TransportableBoolean>(key, 4);
    return v ? v->Value : defaultValue;
}

TransportableItemPtr ObjectValue(const QString &key)
{
    TestSetup();
    return store().dict->Value(key);
}

void SetStringValue(const QString &key, const QString &value)
{
    setValue(key, std::make_shared<TransportableString>(value));
}

void SetIntegerValue(const QString &key, qint64 value)
{
    setValue(key, std::make_shared<TransportableInteger>(value));
}

void SetDoubleValue(const QString &key, double value)
{
    setValue(key, std::make_shared<TransportableDouble>(value));
}

void SetBooleanValue(const QString &key, bool value)
{
    setValue(key, std::make_shared<TransportableBoolean>(value));
}

void SetObjectValue(const QString &key, TransportableItemPtr item)
{
    setValue(key, std::move(item));
}

void TestSetup()
{
    Store &s = store();
    if (!s.dict)
        s.dict = std::make_shared<TransportableDictionary>();
}

QString FileName()
{
    return kApplicationIdentifier + QStringLiteral(".xml");
}

QString GetPreferencesFile()
{
    const QString preferences = SpecialFolders::preferences();
    if (preferences.isEmpty())
        throw NilObjectException(QStringLiteral("The system gives no preferences folder."));
    const QString inPreferences = QDir(preferences).filePath(FileName());
    if (FileCommands::FileIsOK(inPreferences))
        return inPreferences;

    const QString data = SpecialFolders::applicationData();
    if (data.isEmpty())
        throw NilObjectException(QStringLiteral("The system gives no application-data folder."));
    const QString folder = QDir(data).filePath(kDataFolderName);
    if (!QFileInfo::exists(folder)) {
        QDir().mkpath(folder);
        QFile::setPermissions(folder, kPrivateFolder);
    }
    return QDir(folder).filePath(FileName());
}

qint64 LastError()
{
    return store().lastError;
}

std::shared_ptr<TransportableDictionary> MyDict()
{
    return store().dict;
}

void ResetForTesting()
{
    Store &s = store();
    s.dict.reset();
    s.lastError = 0;
    s.told = false;
    s.saveBlocked = false;
}
} // namespace Preferences
