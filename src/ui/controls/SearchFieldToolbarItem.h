#pragma once

// A search field in the native window toolbar of Apple's platform, through a
// toolbar-item subclass registered once per process, whose construct,
// initialise, destruct and custom-view events it answers, with the live
// items in a registry keyed by an integer.
//
// Here the instance is inert: its computed properties read empty, 0 or false
// and ignore writes, its methods do nothing and it raises no event. The
// class-wide part runs on whatever platform calls are installed; none are
// installed on this platform, and a call that is missing raises
// FunctionNotFoundException.

#include <functional>

#include <QHash>
#include <QString>

#include "platform/RuntimeException.h"

class MacMenu;
class QWidget;

VELMORA_DECLARE_EXCEPTION(FunctionNotFoundException);

class SearchFieldToolbarItem
{
public:
    // The platform's toolbar calls, by the names it knows them under.
    struct PlatformCalls {
        std::function<quint32(qint64 event)> GetEventClass;
        std::function<quint32(qint64 event)> GetEventKind;
        // Reads a parameter into buffer (size bytes); the answer is a status.
        std::function<qint32(qint64 event, quint32 name, quint32 type, qint64 size, void *buffer)> GetEventParameter;
        std::function<qint32(qint64 event, quint32 name, quint32 type, qint64 size, const void *value)>
            SetEventParameter;
        std::function<qint32(qint64 callRef, qint64 event)> CallNextEventHandler;
        std::function<qint64()> NewEventHandlerUPP;
        std::function<qint32(const QString &classId, const QString &baseClassId, qint64 handler,
            const QList<QPair<quint32, quint32>> &eventTypes)>
            HIObjectRegisterSubclass;
        std::function<void(qint64 item)> HIToolbarItemSetLabel;
        std::function<void(qint64 item, bool enabled)> HIToolbarItemSetEnabled;
        // The system log (construct, initialise) and debug log (custom view).
        std::function<void(const QString &text)> systemLog;
        std::function<void(const QString &text)> debugLog;
    };
    static void setPlatformCalls(PlatformCalls calls);
    // Forgets the registration and the registry (tests).
    static void resetForTesting();

    // Status answers to the platform.
    static constexpr qint64 kDone = 0;
    static constexpr qint64 kEventNotHandled = -9874;

    SearchFieldToolbarItem();
    virtual ~SearchFieldToolbarItem() = default;

    virtual void Append(QWidget *) { }
    virtual void Insert(QWidget *, qint64) { }
    virtual MacMenu *Menu() const { return nullptr; }
    virtual void setMenu(MacMenu *) { }
    virtual void SetFocus() { }

    bool CancelButton() const { return false; }
    void setCancelButton(bool) { }
    QString Caption() const { return {}; }
    void setCaption(const QString &) { }
    QString DescriptiveText() const { return {}; }
    void setDescriptiveText(const QString &) { }
    bool Enabled() const { return false; }
    // Reaches the platform only for an item that has a native reference.
    void setEnabled(bool value);
    QString HelpTag() const { return {}; }
    void setHelpTag(const QString &) { }
    qint64 Left() const { return 0; }
    bool OverflowMenuItemEnabled() const { return false; }
    void setOverflowMenuItemEnabled(bool) { }
    bool SearchIcon() const { return false; }
    void setSearchIcon(bool) { }
    qint64 SelLength() const { return 0; }
    void setSelLength(qint64) { }
    qint64 SelStart() const { return 0; }
    void setSelStart(qint64) { }
    QString Text() const { return {}; }
    void setText(const QString &) { }
    qint64 Width() const { return 0; }

    bool HasFocus = false;
    qint64 MaxWidth = 0;
    qint64 MinWidth = 0;

    // Class-wide operations.
    static quint32 OSTypeToUInt(const QString &code);
    static QString UIntToOSType(quint32 value);
    static QHash<qint64, SearchFieldToolbarItem *> &ToolbarItems();
    static void RegisterHIObjectSubclass();
    static bool isSearchFieldRegistered();
    static qint64 HandleSearchFieldToolbarItemCreation(qint64 callRef, qint64 event, qint64 userData);
    static qint64 HandleHIObjectConstruct(qint64 callRef, qint64 event, qint64 userData);
    static qint64 HandleHIObjectInitialize(qint64 callRef, qint64 event, qint64 userData);
    static qint64 HandleHIObjectDestruct(qint64 callRef, qint64 event, qint64 userData);
    static qint64 HandleToolbarItemCreateCustomView(qint64 callRef, qint64 event, qint64 userData);
    static qint64 ForwardCarbonEventToObject(qint64 callRef, qint64 event, qint64 userData);

    // The per-item record whose address the platform hands back as user data.
    struct InstanceRecord {
        qint64 itemRef = 0;
        qint32 key = 0;
    };

    // The native references an item holds on Apple's platform.
    qint64 ToolbarItemRef = 0;
    qint64 HISearchField = 0;

protected:
    virtual qint64 HandleCarbonEvent(qint64, qint64) { return 0; }

private:
    bool Constructed = false;
};
