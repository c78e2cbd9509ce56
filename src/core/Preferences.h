#pragma once

// The program's one store of user settings: a TransportableDictionary of
// named values kept in memory and in the file "com.quenbysoft.velmorix.xml".
//
// Every typed read names its own default, used when the key is missing or
// holds a value of another kind; setters change memory only; Load replaces
// the whole store when a file exists; Save writes only when asked.
//
// Departures, for safety: Save writes through QSaveFile (a failed write never
// leaves a truncated file), with mode 0600 in a folder of mode 0700, and a
// failed save is reported to the user through the installed reporter, with
// the file and the reason. A file that cannot be read or parsed is not raised
// to the caller: it is moved aside under a new name (never deleted), the user
// is told once, and the store goes on with what it held (defaults at
// start-up). That covers a file with no value anyone knows, one nested too
// deep, and anything at the path that is not a regular file of at most a few
// megabytes (a FIFO would block start-up). A value that cannot be read (a
// broken "All_Presets", say) or text that is not UTF-8 loses only itself: the
// rest is read, a copy of the file as it was is kept beside it, and the user
// is told once. A value of a kind nobody knows is kept and written back as it
// was; an unknown element before the file's value is passed over. A value too
// deeply nested to read back is not written: Save fails and keeps the old
// file. Main thread only; the crawl worker receives the values it needs when
// it is made.

#include <functional>
#include <memory>

#include <QString>

#include "TransportableItem.h"

class TransportableDictionary;

namespace Preferences
{
// Shows the user a notice (title, text); core has no windows, so the
// application installs one that opens a message box. Without one the notice
// goes to the debug log.
using Reporter = std::function<void(const QString &title, const QString &text)>;
void SetReporter(Reporter reporter);

void Load();
void Save();

QString StringValue(const QString &key, const QString &defaultValue);
qint64 IntegerValue(const QString &key, qint64 defaultValue);
double DoubleValue(const QString &key, double defaultValue);
bool BooleanValue(const QString &key, bool defaultValue);
// The stored object itself, of any kind, or null when the key is absent.
TransportableItemPtr ObjectValue(const QString &key);

void SetStringValue(const QString &key, const QString &value);
void SetIntegerValue(const QString &key, qint64 value);
void SetDoubleValue(const QString &key, double value);
void SetBooleanValue(const QString &key, bool value);
// Stores the caller's object itself; later changes to it reach the next Save.
void SetObjectValue(const QString &key, TransportableItemPtr item);

// Makes an empty store when there is none; every getter and setter calls it.
void TestSetup();

// "com.quenbysoft.velmorix.xml".
QString FileName();
// Where the settings file is or will be: the preferences folder when the file
// exists there, else the folder "Velmora" in the application-data folder,
// which is created (mode 0700) when missing. Raises NilObjectException when
// the platform gives no folder.
QString GetPreferencesFile();

// -1 after a failed Load or Save, 0 after a written file.
qint64 LastError();
// The store itself, or null before anything touched it.
std::shared_ptr<TransportableDictionary> MyDict();
// Forgets the store, the last error and the reporter's once-flag (tests).
void ResetForTesting();
} // namespace Preferences
