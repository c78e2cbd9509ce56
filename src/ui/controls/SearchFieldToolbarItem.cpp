/*
 * Answers native toolbar events for one toolbar-item class, with its platform calls, registration
 * flag and item registry held in a single static state. Calls must be installed before anything is
 * registered or handled. RegisterHIObjectSubclass names four event types, and
 * HandleSearchFieldToolbarItemCreation routes each to its own handler. Construct allocates an
 * InstanceRecord and sends its address out in the event; initialise fills in the key, custom view
 * uses that key to find the item, and destruct frees the record.
 */
#include "SearchFieldToolbarItem.h"

#include <QtEndian>

#include "platform/RuntimeExceptionPlus.h"

namespace
{
const QString kClassId = QStringLiteral("com.quenbysoft.brimlet.maintoolbar.searchfield");
const QString kBaseClassId = QStringLiteral("com.apple.hitoolbaritem");

struct ClassState {
    SearchFieldToolbarItem::PlatformCalls calls;
    bool registered = false;
    // Plain pointers: removing an entry, or clearing the state, leaves the item itself alive.
    QHash<qint64, SearchFieldToolbarItem *> registry;
};

ClassState &state()
{
    static ClassState s;
    return s;
}

// Hands back a reference to the stored function, so check and call fit in one expression, and an
// empty slot is reported by name.
template<typename F>
const F &need(const F &call, const char *name)
{
    if (!call)
        throw FunctionNotFoundException(QLatin1String("Function not found: ") + QLatin1String(name));
    return call;
}

quint32 code(const char *text)
{
    return SearchFieldToolbarItem::OSTypeToUInt(QLatin1String(text));
}

// Unlike the calls fetched through need(), a log that is not installed does not throw.
void systemLog(const QString &text)
{
    if (state().calls.systemLog)
        state().calls.systemLog(text);
    else
        RuntimeExceptionPlus::DebugLog(text);
}

QString failed(const char *call, qint32 status)
{
    return QLatin1String(call) + QStringLiteral(" failed with error ") + QString::number(status) + u'.';
}

// Reads one parameter of the event; a failure is logged and leaves it zero.
template<typename T>
void readParameter(qint64 event, const char *name, const char *type, T &value)
{
    // The size comes from the caller's variable, so its type decides how many bytes may be
    // written: 8 for an item reference, 4 for a key.
    const qint32 got = need(state().calls.GetEventParameter, "GetEventParameter")(
        event, code(name), code(type), qint64(sizeof(value)), &value);
    if (got != 0) {
        systemLog(failed("GetEventParameter", got));
        value = 0;
    }
}

SearchFieldToolbarItem::InstanceRecord *record(qint64 userData)
{
    return reinterpret_cast<SearchFieldToolbarItem::InstanceRecord *>(userData);
}
} // namespace

void SearchFieldToolbarItem::setPlatformCalls(PlatformCalls calls)
{
    state().calls = std::move(calls);
}

void SearchFieldToolbarItem::resetForTesting()
{
    // Installed platform calls are dropped as well, so a test has to install them again.
    state() = ClassState();
}

SearchFieldToolbarItem::SearchFieldToolbarItem() = default;

void SearchFieldToolbarItem::setEnabled(bool value)
{
    if (ToolbarItemRef == 0)
        return;
    need(state().calls.HIToolbarItemSetEnabled, "HIToolbarItemSetEnabled")(ToolbarItemRef, value);
}

quint32 SearchFieldToolbarItem::OSTypeToUInt(const QString &text)
{
    // Padding or cutting to four bytes keeps the read below within the buffer: "hiob" gives
    // 0x68696F62 and "ab" gives 0x61620000.
    const QByteArray bytes = text.toLatin1().leftJustified(4, '\0', true);
    return qFromBigEndian<quint32>(bytes.constData());
}

QString SearchFieldToolbarItem::UIntToOSType(quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    // The explicit length keeps zero bytes, so the text has four characters even for value 0.
    return QString::fromLatin1(bytes, 4);
}

QHash<qint64, SearchFieldToolbarItem *> &SearchFieldToolbarItem::ToolbarItems()
{
    return state().registry;
}

bool SearchFieldToolbarItem::isSearchFieldRegistered()
{
    return state().registered;
}

void SearchFieldToolbarItem::RegisterHIObjectSubclass()
{
    ClassState &s = state();
    if (s.registered)
        return;
    // Pairs of event class and kind. They match the branches of
    // HandleSearchFieldToolbarItemCreation; a pair added here needs a branch there.
    const QList<QPair<quint32, quint32>> types {
        {code("hiob"), 1}, {code("hiob"), 2}, {code("hiob"), 3}, {code("tbit"), 6}};
    // A missing call throws before the flag is set, so registration can be tried again later.
    const qint64 handler = need(s.calls.NewEventHandlerUPP, "NewEventHandlerUPP")();
    need(s.calls.HIObjectRegisterSubclass, "HIObjectRegisterSubclass")(kClassId, kBaseClassId, handler, types);
    // Registered once whatever the call said; no second try in this process.
    s.registered = true;
}

qint64 SearchFieldToolbarItem::HandleSearchFieldToolbarItemCreation(qint64 callRef, qint64 event, qint64 userData)
{
    const ClassState &s = state();
    const QString eventClass = UIntToOSType(need(s.calls.GetEventClass, "GetEventClass")(event));
    const quint32 kind = need(s.calls.GetEventKind, "GetEventKind")(event);
    if (eventClass == QLatin1String("hiob")) {
        if (kind == 1)
            return HandleHIObjectConstruct(callRef, event, userData);
        if (kind == 2)
            return HandleHIObjectInitialize(callRef, event, userData);
        if (kind == 3)
            return HandleHIObjectDestruct(callRef, event, userData);
        return kEventNotHandled;
    }
    if (eventClass == QLatin1String("tbit") && kind == 6)
        return HandleToolbarItemCreateCustomView(callRef, event, userData);
    return kEventNotHandled;
}

qint64 SearchFieldToolbarItem::HandleHIObjectConstruct(qint64, qint64 event, qint64)
{
    const ClassState &s = state();
    qint64 itemRef = 0;
    readParameter(event, "hioi", "hiob", itemRef);
    // Nothing here keeps the pointer: the address sent in the event is the way back to the record,
    // and HandleHIObjectDestruct deletes it.
    auto *instance = new InstanceRecord;
    instance->itemRef = itemRef;
    const qint64 address = reinterpret_cast<qint64>(instance);
    // Same parameter name as the read above, but typed "void": the value sent is the pointer, not
    // the record's contents.
    const qint32 set = need(s.calls.SetEventParameter, "SetEventParameter")(
        event, code("hioi"), code("void"), qint64(sizeof(address)), &address);
    if (set != 0)
        systemLog(failed("SetEventParameter", set));
    return kDone;
}

qint64 SearchFieldToolbarItem::HandleHIObjectInitialize(qint64 callRef, qint64 event, qint64 userData)
{
    const ClassState &s = state();
    // The next handler runs first; if it reports an error, key and label stay untouched.
    if (need(s.calls.CallNextEventHandler, "CallNextEventHandler")(callRef, event) != 0)
        return kDone;
    quint32 key = 0;
    readParameter(event, "HssH", "magn", key);
    InstanceRecord *instance = record(userData);
    // Same bits read as signed: 0xFFFFFFFF becomes -1, and the registry is searched with -1
    // widened to 64 bits.
    instance->key = qint32(key);
    need(s.calls.HIToolbarItemSetLabel, "HIToolbarItemSetLabel")(instance->itemRef);
    return kDone;
}

qint64 SearchFieldToolbarItem::HandleHIObjectDestruct(qint64, qint64, qint64 userData)
{
    if (userData == 0)
        return kDone;
    InstanceRecord *instance = record(userData);
    // The key lives in the record, so the entry must go before the delete. An unknown key removes
    // nothing.
    state().registry.remove(qint64(instance->key));
    delete instance;
    return kDone;
}

qint64 SearchFieldToolbarItem::HandleToolbarItemCreateCustomView(qint64, qint64 event, qint64 userData)
{
    ClassState &s = state();
    const qint64 key = record(userData)->key;
    // value() gives null for an unknown key and adds no entry.
    SearchFieldToolbarItem *item = s.registry.value(key);
    if (!item)
        return kEventNotHandled;
    const qint64 view = item->HISearchField;
    const qint32 set = need(s.calls.SetEventParameter, "SetEventParameter")(
        event, code("ctrl"), code("ctrl"), qint64(sizeof(view)), &view);
    if (set != 0) {
        const QString text = failed("SetEventParameter", set);
        s.calls.debugLog ? s.calls.debugLog(text) : RuntimeExceptionPlus::DebugLog(text);
    }
    return kDone;
}

qint64 SearchFieldToolbarItem::ForwardCarbonEventToObject(qint64 callRef, qint64 event, qint64 userData)
{
    // Here the user data is the registry key itself, not a record's address as in the handlers
    // above.
    SearchFieldToolbarItem *item = state().registry.value(userData);
    if (!item)
        return kEventNotHandled;
    return item->HandleCarbonEvent(callRef, event);
}
