// The toolbar wrappers, inert on this platform, and their class-wide logic.

#include <gtest/gtest.h>

#include "crawl/MessageReceiver.h"
#include "platform/RuntimeException.h"
#include "ui/controls/HIToolbar.h"
#include "ui/controls/HIToolbarItem.h"
#include "ui/controls/HIToolbarModule.h"
#include "ui/controls/SearchFieldToolbarItem.h"
#include "ui/controls/TBCocoaSearchField.h"

namespace
{
// Stands in for the window a search field reports to. It keeps the name and text of each message
// in the order of arrival.
class Receiver final : public MessageReceiver
{
public:
    QVariant ReceiveMessage(const QString &name, const QVariant &value) override
    {
        received << qMakePair(name, value.toString());
        return QStringLiteral("ignored");
    }
    void SendErrorURL(const QString &, const QString &, qint64, const QString &) override { }
    QList<QPair<QString, QString>> received;
};

TEST(SearchField, SendsItsTextAsItIs)
{
    Receiver window;
    TBCocoaSearchField field(0, 0, 261, 24);
    EXPECT_EQ(field.width(), 261);
    // No receiver is set yet, so the action has to raise instead of dropping the message silently.
    // This call adds nothing to the three messages counted below.
    EXPECT_THROW(field.Event_Action(), NilObjectException);
    field.w = &window;
    field.Event_Action();
    // The spaces at both ends would show up any trimming between the field and its receiver.
    field.setStringValue(QStringLiteral("  two words "));
    field.Event_Action();
    // The same text is sent a second time: an unchanged text is not held back, which makes three
    // messages in all.
    field.Event_Action();
    ASSERT_EQ(window.received.size(), 3);
    EXPECT_EQ(window.received.at(0), qMakePair(QStringLiteral("SearchField"), QString()));
    EXPECT_EQ(window.received.at(1).second, QStringLiteral("  two words "));
    EXPECT_TRUE(field.IsEventImplemented(QStringLiteral("action")));
    EXPECT_FALSE(field.IsEventImplemented(QStringLiteral("TextDidChange")));
}

// Platform calls that record what the class-wide logic asked.
struct FakePlatform {
    QStringList calls;
    quint32 eventClass = 0;
    quint32 eventKind = 0;
    // A nonzero status is a failure to the caller, yet the fake still fills the buffer and logs
    // the call.
    qint32 getStatus = 0;
    qint32 setStatus = 0;
    quint32 key = 0;
    // Stored before setStatus is returned, so a test can pick up the written value even when the
    // call reports a failure.
    qint64 lastSetValue = 0;
    QStringList logs;

    // The lambdas capture this, so the fake has to outlive the installed calls. The fixture sees
    // to that by resetting the class in TearDown, before its platform member is destroyed.
    SearchFieldToolbarItem::PlatformCalls make()
    {
        SearchFieldToolbarItem::PlatformCalls c;
        c.GetEventClass = [this](qint64) { return eventClass; };
        c.GetEventKind = [this](qint64) { return eventKind; };
        // The width of the write depends on the parameter: four bytes for HssH, eight for the
        // others. Mixing them up would overrun the caller's buffer or leave half of it unset.
        c.GetEventParameter = [this](qint64, quint32 name, quint32, qint64, void *buffer) {
            calls << QStringLiteral("get ") + SearchFieldToolbarItem::UIntToOSType(name);
            if (name == SearchFieldToolbarItem::OSTypeToUInt(QStringLiteral("HssH")))
                *static_cast<quint32 *>(buffer) = key;
            else
                *static_cast<qint64 *>(buffer) = 77;
            return getStatus;
        };
        c.SetEventParameter = [this](qint64, quint32 name, quint32, qint64, const void *value) {
            calls << QStringLiteral("set ") + SearchFieldToolbarItem::UIntToOSType(name);
            // Reads eight bytes whatever the parameter's name, so the code under test has to pass
            // a 64-bit value.
            lastSetValue = *static_cast<const qint64 *>(value);
            return setStatus;
        };
        c.CallNextEventHandler = [this](qint64, qint64) {
            calls << QStringLiteral("next");
            return 0;
        };
        c.NewEventHandlerUPP = [this] {
            calls << QStringLiteral("upp");
            return qint64(1);
        };
        // Logs the two class identifiers and how many event types were asked for, not the types
        // themselves.
        c.HIObjectRegisterSubclass = [this](const QString &cls, const QString &base, qint64,
                                         const QList<QPair<quint32, quint32>> &types) {
            calls << cls + u' ' + base + u' ' + QString::number(types.size());
            return 0;
        };
        c.HIToolbarItemSetLabel = [this](qint64) { calls << QStringLiteral("label"); };
        c.HIToolbarItemSetEnabled = [this](qint64, bool) { calls << QStringLiteral("enabled"); };
        c.systemLog = [this](const QString &text) { logs << text; };
        c.debugLog = [this](const QString &text) { logs << text; };
        return c;
    }
};

class ToolbarItemClass : public ::testing::Test
{
protected:
    // The registration and the item registry are class-wide, so they are cleared first. Otherwise
    // a test would depend on what ran before it in the same process.
    void SetUp() override
    {
        SearchFieldToolbarItem::resetForTesting();
        SearchFieldToolbarItem::setPlatformCalls(platform.make());
    }
    void TearDown() override { SearchFieldToolbarItem::resetForTesting(); }

    // The event reference passed on is 0; the handler learns class and kind by asking the fake, so
    // both must be set before the call. userData carries the record's address, or 0 when there is
    // none.
    qint64 dispatch(const char *eventClass, quint32 kind, qint64 userData)
    {
        platform.eventClass = SearchFieldToolbarItem::OSTypeToUInt(QLatin1String(eventClass));
        platform.eventKind = kind;
        return SearchFieldToolbarItem::HandleSearchFieldToolbarItemCreation(0, 0, userData);
    }

    FakePlatform platform;
};

TEST_F(ToolbarItemClass, FourCharacterCodesRoundTrip)
{
    // The first character lands in the highest byte: "hiob" is 0x68, 0x69, 0x6F, 0x62 and so
    // 0x68696F62. Upper and lower case differ, as in "HssH".
    const struct {
        const char *code;
        quint32 value;
    } codes[] = {{"hiob", 0x68696F62}, {"tbit", 0x74626974}, {"hioi", 0x68696F69}, {"void", 0x766F6964},
        {"HssH", 0x48737348}, {"magn", 0x6D61676E}, {"ctrl", 0x6374726C}};
    for (const auto &c : codes) {
        EXPECT_EQ(SearchFieldToolbarItem::OSTypeToUInt(QLatin1String(c.code)), c.value) << c.code;
        EXPECT_EQ(SearchFieldToolbarItem::UIntToOSType(c.value), QLatin1String(c.code)) << c.code;
    }
}

TEST_F(ToolbarItemClass, RegistersOnceAndDispatchesByClassAndKind)
{
    SearchFieldToolbarItem::RegisterHIObjectSubclass();
    // The second call must reach the platform no more: the log below holds one handler creation
    // and one subclass registration.
    SearchFieldToolbarItem::RegisterHIObjectSubclass();
    EXPECT_EQ(platform.calls,
        (QStringList {QStringLiteral("upp"),
            QStringLiteral("com.quenbysoft.brimlet.maintoolbar.searchfield com.apple.hitoolbaritem 4")}));
    // A known class with an unknown kind, a kind that belongs to the other class and an unknown
    // class are each declined, which leaves the event to other handlers.
    EXPECT_EQ(dispatch("hiob", 4, 0), SearchFieldToolbarItem::kEventNotHandled);
    EXPECT_EQ(dispatch("tbit", 1, 0), SearchFieldToolbarItem::kEventNotHandled);
    EXPECT_EQ(dispatch("abcd", 1, 0), SearchFieldToolbarItem::kEventNotHandled);
    EXPECT_EQ(SearchFieldToolbarItem::ForwardCarbonEventToObject(0, 0, 5), SearchFieldToolbarItem::kEventNotHandled);
}

TEST_F(ToolbarItemClass, ItemLifeCycleThroughTheRegistry)
{
    dispatch("hiob", 1, 0); // construct: the record's address goes back to the platform
    // Copied now because the later tbit event overwrites lastSetValue with the control's number.
    const qint64 record = platform.lastSetValue;
    ASSERT_NE(record, 0);
    // The 32-bit key is taken as signed: 0x80000000 becomes -2147483648, the key the item is
    // registered under below. An unsigned reading would look for 2147483648 and miss the item.
    platform.key = 0x80000000u;
    EXPECT_EQ(dispatch("hiob", 2, record), SearchFieldToolbarItem::kDone);
    SearchFieldToolbarItem item;
    item.HISearchField = 4242;
    // The registry holds the address of a local item, so the entry has to be gone before the test
    // returns; the destroy event below removes it.
    SearchFieldToolbarItem::ToolbarItems().insert(-2147483648LL, &item);
    EXPECT_EQ(dispatch("tbit", 6, record), SearchFieldToolbarItem::kDone);
    EXPECT_EQ(platform.lastSetValue, 4242);
    EXPECT_EQ(dispatch("hiob", 3, record), SearchFieldToolbarItem::kDone);
    EXPECT_TRUE(SearchFieldToolbarItem::ToolbarItems().isEmpty());
    // Destroying without a record is accepted and counts as done.
    EXPECT_EQ(dispatch("hiob", 3, 0), SearchFieldToolbarItem::kDone);
    // The log ends with the ctrl write, so neither destroy event made a platform call.
    EXPECT_EQ(platform.calls,
        (QStringList {QStringLiteral("get hioi"), QStringLiteral("set hioi"), QStringLiteral("next"),
            QStringLiteral("get HssH"), QStringLiteral("label"), QStringLiteral("set ctrl")}));
}

TEST_F(ToolbarItemClass, FailedParameterCallsAreLoggedAndPassed)
{
    // Both calls fail at once, to show that the first failure does not keep the second call from
    // being made.
    platform.getStatus = -50;
    platform.setStatus = -9;
    EXPECT_EQ(dispatch("hiob", 1, 0), SearchFieldToolbarItem::kDone);
    EXPECT_EQ(platform.logs,
        (QStringList {QStringLiteral("GetEventParameter failed with error -50."),
            QStringLiteral("SetEventParameter failed with error -9.")}));
    // The record was made despite the failures, and its address was noted by the fake. This
    // destroys it.
    dispatch("hiob", 3, platform.lastSetValue);
}

TEST(ToolbarItemInert, ReadsEmptyAndReachesNoPlatform)
{
    // This test does not use the fixture, so it drops calls another test may have installed.
    SearchFieldToolbarItem::resetForTesting();
    SearchFieldToolbarItem item;
    item.MaxWidth = 300;
    item.MinWidth = 150;
    item.setText(QStringLiteral("query"));
    item.setCaption(QStringLiteral("Filter Results"));
    item.setSelStart(3);
    item.setEnabled(true); // no native reference: no platform call
    // The setters are accepted, but text, caption, selection and enabled state read as empty.
    // MaxWidth is a plain field and keeps its value.
    EXPECT_TRUE(item.Text().isEmpty());
    EXPECT_TRUE(item.Caption().isEmpty());
    EXPECT_EQ(item.SelStart(), 0);
    EXPECT_FALSE(item.Enabled());
    EXPECT_EQ(item.MaxWidth, 300);
    // A nonzero reference sends setEnabled on to the platform, where no function is installed, so
    // it throws.
    item.ToolbarItemRef = 9;
    EXPECT_THROW(item.setEnabled(true), FunctionNotFoundException);
}

TEST(NativeToolbar, KeepsIdentifiersAndRaisesItsOwnEvents)
{
    HIToolbar toolbar;
    EXPECT_EQ(toolbar.Count(), 0);
    EXPECT_FALSE(toolbar.Create(nullptr, QStringLiteral("a"), QStringLiteral("b")));
    EXPECT_EQ(toolbar.Handle(), 0);
    EXPECT_EQ(toolbar.Parent(), nullptr);
    toolbar.RegisterToolbarItem(QStringLiteral("Search"));
    // Identifiers are compared without regard to case, so this one is a duplicate. AppendItem does
    // not register its identifier either, and the count stays 1.
    toolbar.RegisterToolbarItem(QStringLiteral("SEARCH"));
    toolbar.AppendItem(QStringLiteral("Other"));
    EXPECT_EQ(toolbar.Count(), 1);
    EXPECT_EQ(toolbar.IndexOf(QStringLiteral("search")), 0);
    EXPECT_EQ(toolbar.IndexOf(QStringLiteral("Other")), -1);
    EXPECT_THROW(toolbar.Item(1), OutOfBoundsException);
    EXPECT_TRUE(toolbar.GetDefaultItems().isEmpty());
    EXPECT_FALSE(toolbar.CreateItem(nullptr));

    QList<qint64> errors;
    QStringList events;
    toolbar.Error = [&errors](qint64 status) { errors << status; };
    toolbar.DisplayModeChanged = [&events] { events << QStringLiteral("mode"); };
    toolbar.ItemRemoved = [&events] { events << QStringLiteral("removed"); };
    // The handler fills the list it is given; until it is set, GetDefaultItems answers an empty
    // list.
    toolbar.DefaultItems = [](QStringList &items) { items << QStringLiteral("Search"); };
    // Status 0 is passed to the Error handler too; it is not filtered out as a success.
    toolbar.HandleError(0);
    // Six kinds give two events, removed before mode. The remaining kinds reach none of the
    // handlers set here.
    for (qint64 kind : {1, 4, 6, 7, 10, -1})
        toolbar.TriggerEvent(kind);
    EXPECT_EQ(errors, (QList<qint64> {0}));
    EXPECT_EQ(events, (QStringList {QStringLiteral("removed"), QStringLiteral("mode")}));
    EXPECT_EQ(toolbar.GetDefaultItems(), QStringList {QStringLiteral("Search")});
    EXPECT_EQ(HIToolbarModule::IndexOf(&toolbar), -1);
    // Destroy has to bear being called on a toolbar that was never created, and being called
    // again.
    toolbar.Destroy();
    toolbar.Destroy();
}

TEST(NativeToolbar, ItemsKeepHelpTextsAndNoFlags)
{
    HIToolbarItem item(QStringLiteral("Search"));
    EXPECT_TRUE(item.Identifier().isEmpty());
    item.setHelpTag(QStringLiteral("short"));
    item.setLongHelpTag(QStringLiteral("long"));
    EXPECT_EQ(item.HelpTag(), QStringLiteral("short"));
    EXPECT_EQ(item.LongHelpTag(), QStringLiteral("long"));
    item.setCantBeRemoved(true);
    item.setSelected(true);
    // The flags have no native item to live in and read false after being set, while the help
    // texts are kept by the object.
    EXPECT_FALSE(item.CantBeRemoved());
    EXPECT_FALSE(item.Selected());
    EXPECT_EQ(item.kSelected(), 128);
    EXPECT_EQ(item.kItemIsSeparator(), 8);
}
} // namespace
