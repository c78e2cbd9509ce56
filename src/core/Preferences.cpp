#include "Preferences.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QStringDecoder>

#include "FileCommands.h"
#include "StoredFiles.h"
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

struct Store {
    std::shared_ptr<TransportableDictionary> dict;
    qint64 lastError = 0;
    Preferences::Reporter reporter;
    bool told = false; // the user heard about a moved file this run
    bool saveBlocked = false; // an unreadable file could not be moved aside
    QString folderProblem; // why the settings folder made this run is not usable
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

struct ReadSettings {
    std::shared_ptr<TransportableDictionary> dict;
    // What was read past: values that could not be read, bytes that were not
    // UTF-8. The file keeps them; the store does not.
    QStringList leftOut;
};

// The file's settings. Only a regular file is read, so that a FIFO or a
// device at the path cannot block start-up, and only up to the size limit.
ReadSettings readFile(const QString &path)
{
    const StoredFiles::Contents contents = StoredFiles::read(path, kMaxSettingsFileBytes);
    if (!contents.problem.isEmpty())
        throw UnreadableSettingsException(contents.problem);
    if (contents.tooLarge)
        throw UnreadableSettingsException(
            QStringLiteral("it is larger than %1 MB").arg(kMaxSettingsFileBytes / (1024 * 1024)));
    ReadSettings read;
    // The file is UTF-8 whatever its declaration says.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(contents.bytes);
    if (decoder.hasError())
        read.leftOut.append(QStringLiteral("text that is not UTF-8 (it reads as \uFFFD)"));
    QDomDocument document;
    QString message;
    if (!XMLTools::ParseDocument(text, kMaxSettingsElementDepth, document, &message))
        throw XmlException(message);
    const TransportManager::LenientReading lenient;
    const TransportableItemPtr item = TransportManager::DecodeTransportableItem(document);
    // A value nobody knows at the top would leave nothing of the file.
    if (!item)
        throw UnreadableSettingsException(QStringLiteral("it holds no settings Velmora knows"));
    if (item->Type() != 6)
        throw UnreadableSettingsException(QStringLiteral("it holds no dictionary"));
    read.dict = std::static_pointer_cast<TransportableDictionary>(item);
    read.leftOut += lenient.leftOut();
    return read;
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
    const QString title = QStringLiteral("Your settings could not be read");
    // The parser's detail is for the debug log; the user gets a plain sentence.
    RuntimeExceptionPlus::DebugLog(QStringLiteral("Preferences.Load: ") + path + QStringLiteral(": ") + ex.message());
    QString aside;
    if (StoredFiles::moveAside(path, QStringLiteral("unreadable"), &aside)) {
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

// Some of the file was read past: the next save would lose it, so the file as
// it was is kept beside it first.
void keepWhatWasLeftOut(const QString &path, const QStringList &leftOut)
{
    const QString title = QStringLiteral("Some of your settings could not be read");
    RuntimeExceptionPlus::DebugLog(QStringLiteral("Preferences.Load: ") + path + QStringLiteral(": left out ") +
        leftOut.join(QStringLiteral("; ")));
    QString copy;
    if (StoredFiles::keepCopy(path, QStringLiteral("damaged"), &copy)) {
        tell(title,
            QStringLiteral("Velmora left out what it could not read in the settings file \"%1\" (%2) and goes on "
                           "with the rest. The file as it was is kept as \"%3\".")
                .arg(QDir::toNativeSeparators(path), leftOut.join(QStringLiteral("; ")),
                    QDir::toNativeSeparators(copy)));
        return;
    }
    store().saveBlocked = true;
    tell(title,
        QStringLiteral("Velmora left out what it could not read in the settings file \"%1\" (%2). No copy of the "
                       "file could be made, so Velmora will not change it.")
            .arg(QDir::toNativeSeparators(path), leftOut.join(QStringLiteral("; "))));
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
        ReadSettings read;
        try {
            read = readFile(path);
        } catch (RuntimeException &ex) {
            s.lastError = -1;
            moveAside(path, ex);
            return;
        }
        s.dict = read.dict;
        if (!read.leftOut.isEmpty())
            keepWhatWasLeftOut(path, read.leftOut);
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
    QString problem = s.folderProblem;
    if (problem.isEmpty() && StoredFiles::writePrivate(path, text.toUtf8(), &problem)) {
        s.lastError = 0;
        return;
    }
    s.lastError = -1;
    const QString explanation =
        QStringLiteral("Velmora could not save your settings to \"%1\": %2. The changes made since they were last "
                       "saved are lost when Velmora quits.")
            .arg(QDir::toNativeSeparators(path), problem);
    RuntimeExceptionPlus::DebugLog(QStringLiteral("Preferences.Save: ") + explanation);
    if (s.reporter)
        s.reporter(QStringLiteral("Your settings could not be saved"), explanation);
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
    QString problem;
    if (!QFileInfo::exists(folder) && !StoredFiles::makePrivateFolder(folder, &problem)) {
        // A save into it fails with the reason; reading goes on as before.
        store().folderProblem = QStringLiteral("the folder \"%1\" could not be made private (%2)")
                                    .arg(QDir::toNativeSeparators(folder), problem);
        RuntimeExceptionPlus::DebugLog(QStringLiteral("Preferences: ") + store().folderProblem);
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
    s.folderProblem.clear();
}
} // namespace Preferences
