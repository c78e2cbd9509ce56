/*
 * Checks how typed values are turned into XML text and back through TransportManager. The helpers
 * below form the usual path: Save gives text, parse turns it into a document,
 * DecodeTransportableItem builds the value, and a cast gives the concrete type. The tests pin the
 * lenient reading of scalars, the order and case rules of lists and dictionaries, and what happens
 * to unknown elements. They also fix which input gives a null result and which raises an
 * exception. One test registers a decoder of its own under a name the built-in types do not use.
 */
#include <gtest/gtest.h>

#include <limits>

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include "core/TransportManager.h"
#include "core/TransportableArray.h"
#include "core/TransportableBinary.h"
#include "core/TransportableBoolean.h"
#include "core/TransportableColor.h"
#include "core/TransportableDictionary.h"
#include "core/TransportableDouble.h"
#include "core/TransportableFolderItem.h"
#include "core/TransportableInteger.h"
#include "core/TransportableString.h"
#include "platform/RuntimeException.h"
#include "platform/RuntimeExceptionPlus.h"

namespace
{
// A fatal ASSERT cannot be used in a function that returns a value, so broken XML is recorded as a
// failure and the test goes on with whatever the document holds.
QDomDocument parse(const QString &xml)
{
    QDomDocument doc;
    EXPECT_TRUE(doc.setContent(xml)) << xml.toStdString();
    return doc;
}

TransportableItemPtr decode(const QString &xml)
{
    return TransportManager::DecodeTransportableItem(parse(xml));
}

// Gives null both for a null item and for one of another type. Where a test follows the result
// without checking it first, a wrong type ends in a null dereference instead of a failed check.
template<typename T>
std::shared_ptr<T> as(const TransportableItemPtr &item)
{
    return std::dynamic_pointer_cast<T>(item);
}

// Goes through the saved text rather than the XML tree, so escaping and number formatting are
// covered too.
TransportableItemPtr roundTrip(const TransportableItemPtr &item)
{
    return decode(TransportManager::Save(item));
}
} // namespace

TEST(Transportable, ScalarsRoundTripThroughSavedText)
{
    // Far above 2^53, where a double can no longer hold every integer, so a detour through
    // floating point would change the value.
    const qint64 big = std::numeric_limits<qint64>::max() - 6;
    // The values are picked to lose something under careless formatting: 0.1 has no exact binary
    // form, 1781234567.125 needs 13 digits, and the binary ends in a NUL followed by x, with the
    // length given so that the NUL is kept. The colour has 0 as its fourth part because that part
    // is not written.
    const QList<TransportableItemPtr> values {
        std::make_shared<TransportableString>(QString()),
        std::make_shared<TransportableString>(QStringLiteral("a <b> & \"c\" 'd' €\n line")),
        std::make_shared<TransportableInteger>(-42),
        std::make_shared<TransportableInteger>(big),
        std::make_shared<TransportableDouble>(0.5),
        std::make_shared<TransportableDouble>(1781234567.125),
        std::make_shared<TransportableDouble>(0.1),
        std::make_shared<TransportableBoolean>(false),
        std::make_shared<TransportableBoolean>(true),
        std::make_shared<TransportableColor>(RGBColor {255, 0, 128, 0}),
        std::make_shared<TransportableBinary>(QByteArray(200, '\xfe') + QByteArray("\0x", 2)),
    };
    for (const TransportableItemPtr &value : values) {
        const TransportableItemPtr back = roundTrip(value);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Type(), value->Type());
        // Comparing saved text lets one loop serve all types. It would miss a loss that occurs
        // equally on both writes, hence the direct value checks after the loop.
        EXPECT_EQ(TransportManager::Save(back), TransportManager::Save(value));
    }
    EXPECT_EQ(as<TransportableInteger>(roundTrip(std::make_shared<TransportableInteger>(big)))->Value, big);
    EXPECT_EQ(as<TransportableDouble>(roundTrip(std::make_shared<TransportableDouble>(0.1)))->Value, 0.1);
}

TEST(Transportable, WorkedExampleTreeAndOrder)
{
    auto dict = std::make_shared<TransportableDictionary>();
    dict->SetValue(QStringLiteral("Max_Connections"), std::make_shared<TransportableInteger>(8));
    dict->SetValue(QStringLiteral("Check_Version"), std::make_shared<TransportableBoolean>(true));
    auto list = std::make_shared<TransportableArray>();
    list->Append(std::make_shared<TransportableString>(QStringLiteral("sid")));
    list->Append(std::make_shared<TransportableString>(QStringLiteral("pid")));
    dict->SetValue(QStringLiteral("Var_Strip_List"), list);

    const QString text = TransportManager::Save(dict);
    // Entries appear in the order they were set, with the keys spelled as given, a true boolean as
    // 1, and no whitespace between the elements.
    EXPECT_TRUE(text.contains(
        QStringLiteral("<TransportableItem><dictionary><item><key>Max_Connections</key><integer>8</integer></item>"
                       "<item><key>Check_Version</key><boolean>1</boolean></item>"
                       "<item><key>Var_Strip_List</key><array><string>sid</string><string>pid</string></array></item>"
                       "</dictionary></TransportableItem>")))
        << text.toStdString();

    const auto back = as<TransportableDictionary>(decode(text));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->Count(), 3);
    EXPECT_EQ(back->Key(0), QStringLiteral("Max_Connections"));
    EXPECT_EQ(back->Key(2), QStringLiteral("Var_Strip_List"));
    // Lookup ignores case although Key returns the stored spelling. 4 is the type number of a
    // boolean.
    EXPECT_EQ(back->Value(QStringLiteral("check_version"))->Type(), 4);
    const auto backList = as<TransportableArray>(back->Value(QStringLiteral("VAR_STRIP_LIST")));
    ASSERT_TRUE(backList);
    EXPECT_EQ(backList->Count(), 2);
    EXPECT_TRUE(backList->HasString(QStringLiteral("PID")));
}

TEST(Transportable, ScalarReadingRules)
{
    struct Case {
        const char *xml;
        qint64 integer;
    };
    // The longest leading number counts and the rest is dropped, so 12abc is 12 and abc is 0.
    // Fractions are cut toward zero, exponents are understood, and values past the 64-bit range
    // stop at its end. 9007199254740993 is 2^53 + 1, which a double would turn into
    // 9007199254740992.
    const Case integers[] = {
        {"<integer>12abc</integer>", 12},
        {"<integer>-3.9</integer>", -3},
        {"<integer>abc</integer>", 0},
        {"<integer/>", 0},
        {"<integer>9007199254740993</integer>", 9007199254740993LL},
        {"<integer>-9223372036854775808</integer>", std::numeric_limits<qint64>::min()},
        {"<integer>99999999999999999999</integer>", std::numeric_limits<qint64>::max()},
        {"<integer>1e3</integer>", 1000},
    };
    for (const Case &c : integers)
        EXPECT_EQ(as<TransportableInteger>(decode(QString::fromUtf8(c.xml)))->Value, c.integer) << c.xml;

    EXPECT_DOUBLE_EQ(as<TransportableDouble>(decode(QStringLiteral("<double>2.5e-1 x</double>")))->Value, 0.25);
    EXPECT_EQ(as<TransportableDouble>(decode(QStringLiteral("<double>x</double>")))->Value, 0.0);

    struct BoolCase {
        const char *xml;
        bool value;
    };
    // Of these texts only 1 means true; the word true does not. Element names match in any case.
    const BoolCase booleans[] = {
        {"<boolean>1</boolean>", true},
        {"<boolean>true</boolean>", false},
        {"<boolean/>", false},
        {"<Boolean>1</Boolean>", true},
    };
    for (const BoolCase &c : booleans)
        EXPECT_EQ(as<TransportableBoolean>(decode(QString::fromUtf8(c.xml)))->Value, c.value) << c.xml;

    EXPECT_EQ(as<TransportableString>(decode(QStringLiteral("<STRING/>")))->Value, QString());
}

TEST(Transportable, ColorsClampAndFillMissingParts)
{
    struct Case {
        const char *text;
        RGBColor color;
    };
    // Parts outside 0 to 255 are clamped, so 300 becomes 255 and -5 becomes 0. Missing parts
    // become 0, and a fourth part in the text is ignored.
    const Case cases[] = {
        {"255,0,128", {255, 0, 128, 0}},
        {"1,2,3,4", {1, 2, 3, 0}},
        {"300,-5,7", {255, 0, 7, 0}},
        {"10,20", {10, 20, 0, 0}},
        {"", {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        const auto color =
            as<TransportableColor>(decode(QStringLiteral("<color>") + QString::fromUtf8(c.text) + u"</color>"));
        ASSERT_TRUE(color);
        EXPECT_EQ(color->Value, c.color) << c.text;
    }
    // The fourth part, 90, is not written, so it comes back as 0 after a round trip.
    const auto written = TransportManager::Save(std::make_shared<TransportableColor>(RGBColor {255, 0, 128, 90}));
    EXPECT_TRUE(written.contains(QStringLiteral("<color>255,0,128</color>")));
}

TEST(Transportable, FileValuesHoldAbsolutePathsThatStillExist)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Mein Profil é.db"));
    QFile file(path);
    // The file has to exist on disk, because decoding checks for it and otherwise gives an item
    // without a file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    const auto item = std::make_shared<TransportableFolderItem>(path);
    const QString saved = TransportManager::Save(item);
    // The path is stored as Base64 of its UTF-8 bytes. The first 20 characters stand for 15 bytes,
    // fewer than the file name alone has, so padding at the end cannot affect the comparison.
    EXPECT_TRUE(saved.contains(QString::fromLatin1(path.toUtf8().toBase64().left(20))));
    EXPECT_EQ(as<TransportableFolderItem>(decode(saved))->Value, path);

    QFile::remove(path);
    // A vanished file still decodes to an item, not to null; hasFile tells the two cases apart.
    const auto missing = as<TransportableFolderItem>(decode(saved));
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->hasFile());
    // A value without a file writes no element, so the map leaves its key out.
    EXPECT_TRUE(missing->AsXMLElement().isNull());
    auto dict = std::make_shared<TransportableDictionary>();
    dict->SetValue(QStringLiteral("site"), missing);
    dict->SetValue(QStringLiteral("other"), std::make_shared<TransportableString>(QStringLiteral("x")));
    EXPECT_EQ(as<TransportableDictionary>(roundTrip(dict))->Count(), 1);
    EXPECT_FALSE(as<TransportableFolderItem>(decode(QStringLiteral("<file/>")))->hasFile());
}

TEST(Transportable, LongBinaryIsWrittenInLinesOf76)
{
    // 300 bytes give 400 Base64 characters: five lines of 76 and a last one of 20. The loop leaves
    // out the last line because it may be shorter.
    const QByteArray bytes(300, 'x');
    const QDomElement element = TransportableBinary(bytes).AsXMLElement();
    const QStringList lines = element.text().split(u'\n');
    ASSERT_GT(lines.size(), 1);
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines.at(i).size(), 76);
    // The reader has to skip the line breaks that the writer put in.
    EXPECT_EQ(TransportManager::FromBase64Lines(element.text()), bytes);
}

TEST(Transportable, DecoderShapesAndUnknownNames)
{
    const QString dictXml = QStringLiteral("<dictionary><item><key>a</key><string>1</string></item></dictionary>");
    // The wrapper element is optional, and a declaration, comments and whitespace around the
    // content are passed over.
    const QStringList shapes {
        QString(QStringLiteral("<TransportableItem>") + dictXml + u"</TransportableItem>"),
        dictXml,
        QString(QStringLiteral("<?xml version=\"1.0\"?>\n<!-- hand edited -->\n<TransportableItem>\n  ") + dictXml +
            QStringLiteral("\n</TransportableItem>\n")),
    };
    for (const QString &xml : shapes) {
        const auto dict = as<TransportableDictionary>(decode(xml));
        ASSERT_TRUE(dict) << xml.toStdString();
        EXPECT_EQ(dict->Count(), 1);
    }
    // The bare root element decodes as well as the document.
    const QDomDocument doc = parse(QStringLiteral("<TransportableItem>") + dictXml + u"</TransportableItem>");
    EXPECT_TRUE(as<TransportableDictionary>(TransportManager::DecodeTransportableItem(doc.documentElement())));

    // An unknown element or a null node gives null without an exception, unlike the malformed
    // input in ErrorsCarryTheDecoderLocation.
    EXPECT_FALSE(decode(QStringLiteral("<unknown>1</unknown>")));
    EXPECT_FALSE(TransportManager::DecodeTransportableItem(QDomNode()));

    const auto list =
        as<TransportableArray>(decode(QStringLiteral("<array><string>a</string><blob/><string>b</string></array>")));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->Count(), 3);
    // The unknown element keeps its place as a null entry, so b stays at index 2. Saving leaves
    // the null out, and after another round trip b would be at index 1.
    EXPECT_FALSE(list->Item(1));
    EXPECT_TRUE(TransportManager::Save(list).contains(QStringLiteral("<array><string>a</string><string>b</string>")));
}

TEST(Transportable, DictionaryEntries)
{
    // Same key twice in different case: one key, last value. Empty key: skipped.
    const auto dict = as<TransportableDictionary>(
        decode(QStringLiteral("<dictionary><item><key>Timeout</key><integer>1</integer></item>"
                              "<item><KEY>TIMEOUT</KEY><integer>2</integer></item>"
                              "<item><key></key><integer>3</integer></item>"
                              "<item><key>gone</key><mystery/></item></dictionary>")));
    ASSERT_TRUE(dict);
    // Four items leave two keys: Timeout and TIMEOUT merge, the empty key is dropped, and gone
    // stays despite its unknown value.
    EXPECT_EQ(dict->Count(), 2);
    // The first spelling of the key stays even though the second entry supplied the value.
    EXPECT_EQ(dict->Key(0), QStringLiteral("Timeout"));
    EXPECT_EQ(as<TransportableInteger>(dict->Value(QStringLiteral("timeout")))->Value, 2);
    EXPECT_TRUE(dict->HasKey(QStringLiteral("GONE")));
    // A value nobody knows is no plain value, and is written back as it was.
    ASSERT_TRUE(dict->Value(QStringLiteral("gone")));
    EXPECT_EQ(dict->Value(QStringLiteral("gone"))->Type(), 0);
    // An absent key gives null, whereas an index past the end throws, as Key(2) does below with
    // two entries.
    EXPECT_FALSE(dict->Value(QStringLiteral("absent")));
    EXPECT_EQ(as<TransportableDictionary>(roundTrip(dict))->Count(), 2);
    EXPECT_TRUE(TransportManager::Save(dict).contains(QStringLiteral("<item><key>gone</key><mystery/></item>")));
    EXPECT_THROW(dict->Key(2), OutOfBoundsException);
}

TEST(Transportable, ErrorsCarryTheDecoderLocation)
{
    // An item without a key, a wrapper without content, and the first fault again one level down
    // inside a list.
    const char *const bad[] = {
        "<dictionary><item><string>x</string></item></dictionary>",
        "<TransportableItem/>",
        "<array><dictionary><item/></dictionary></array>",
    };
    for (const char *xml : bad) {
        // EXPECT_THROW would not give access to the exception, and the recorded trace is what
        // matters here.
        try {
            decode(QString::fromUtf8(xml));
            ADD_FAILURE() << "no error for " << xml;
        } catch (const NilObjectException &ex) {
            EXPECT_TRUE(RuntimeExceptionPlus::stackTrace(ex).contains(
                QStringLiteral("TransportManager.DecodeTransportableItem")))
                << xml;
        }
    }
    EXPECT_THROW(TransportManager::Save(nullptr), NilObjectException);
}

// Reading and writing each stop at the named depth with an error instead of
// exhausting the stack.
TEST(Transportable, NestingIsBoundedBothWays)
{
    const auto nested = [](int depth) -> QString {
        return QStringLiteral("<array>").repeated(depth) + QStringLiteral("</array>").repeated(depth);
    };
    EXPECT_TRUE(as<TransportableArray>(decode(nested(TransportManager::kMaxNestingDepth))));
    try {
        // One level more than the accepted depth is enough, which pins the exact border for
        // reading.
        decode(nested(TransportManager::kMaxNestingDepth + 1));
        ADD_FAILURE() << "no error one level too deep";
    } catch (const TransportManager::NestingTooDeepException &ex) {
        EXPECT_TRUE(RuntimeExceptionPlus::stackTrace(ex).contains(u"TransportManager.DecodeTransportableItem"));
    }
    // A failed decode leaves the count of levels where it was.
    EXPECT_TRUE(as<TransportableArray>(decode(nested(TransportManager::kMaxNestingDepth))));

    auto top = std::make_shared<TransportableDictionary>();
    // Points to the innermost map throughout, so the static casts below hold. The map on top is
    // level 1 and each step adds two. With a limit of 5, two steps reach 5; with a limit of 6,
    // integer division again gives two steps and level 5.
    TransportableItemPtr inner = top;
    // Each step nests a list and a map: the deepest value that may be written.
    for (int step = 0; step < (TransportManager::kMaxNestingDepth - 1) / 2; ++step) {
        auto list = std::make_shared<TransportableArray>();
        std::static_pointer_cast<TransportableDictionary>(inner)->SetValue(QStringLiteral("k"), list);
        auto map = std::make_shared<TransportableDictionary>();
        list->Append(map);
        inner = map;
    }
    EXPECT_NO_THROW(roundTrip(top));
    // Two more lists rather than one, so the limit is passed whether it is odd or even: from level
    // 5 this reaches 7, above a limit of 5 as well as 6.
    auto deeper = std::make_shared<TransportableArray>();
    deeper->Append(std::make_shared<TransportableArray>());
    std::static_pointer_cast<TransportableDictionary>(inner)->SetValue(QStringLiteral("k"), deeper);
    EXPECT_THROW(TransportManager::Save(top), TransportManager::NestingTooDeepException);
}

TEST(Transportable, ListOperations)
{
    TransportableArray list;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_THROW(list.Remove(0), OutOfBoundsException);
    EXPECT_THROW(list.Item(-1), OutOfBoundsException);
    list.Append(std::make_shared<TransportableInteger>(1));
    // Null entries are allowed and count as entries; HasString has to get past this one to find b.
    list.Append(nullptr);
    list.Append(std::make_shared<TransportableString>(QStringLiteral("b")));
    auto nested = std::make_shared<TransportableArray>();
    nested->Append(std::make_shared<TransportableString>(QStringLiteral("deep")));
    list.Append(nested);
    // The search covers the list's own strings and does not enter nested lists.
    EXPECT_FALSE(list.HasString(QStringLiteral("deep")));
    EXPECT_TRUE(list.HasString(QStringLiteral("B")));
    list.Remove(0);
    // Removing the integer moved the null from index 1 to 0.
    EXPECT_FALSE(list.Item(0));
    list.SetItem(0, std::make_shared<TransportableBoolean>(true));
    EXPECT_EQ(list.Item(0)->Type(), 4);
    // Three entries are left, so 3 is the first index out of range; SetItem replaces entries and
    // does not append.
    EXPECT_THROW(list.SetItem(3, nullptr), OutOfBoundsException);
}

TEST(Transportable, RegisteredClassesDecodeByName)
{
    // Stands for a program class that plugs into the format: a constructor reads the node,
    // AsXMLElement writes it, and a registered function connects the element name to the
    // constructor.
    class Account final : public TransportableItem
    {
    public:
        explicit Account(const QDomNode &node) : name(node.toElement().text()) { }
        QDomElement AsXMLElement() const override
        {
            QDomElement e = TransportManager::NewXMLElement(QStringLiteral("AccountItem"));
            e.appendChild(TransportManager::NewXMLText(name));
            return e;
        }
        qint64 Type() const override { return 0; }
        QString name;
    };
    // The name is matched without regard to case, as the lower-case accountitem element below
    // shows.
    TransportManager::RegisterDecoder(
        QStringLiteral("AccountItem"), [](const QDomNode &node) { return std::make_shared<Account>(node); });
    // Built-in names cannot be taken over.
    TransportManager::RegisterDecoder(QStringLiteral("string"), [](const QDomNode &) { return nullptr; });

    const auto dict = as<TransportableDictionary>(
        decode(QStringLiteral("<dictionary><item><key>acc</key><accountitem>ftp.example.org</accountitem></item>"
                              "<item><key>s</key><string>x</string></item></dictionary>")));
    ASSERT_TRUE(dict);
    const auto account = std::dynamic_pointer_cast<Account>(dict->Value(QStringLiteral("acc")));
    ASSERT_TRUE(account);
    EXPECT_EQ(account->name, QStringLiteral("ftp.example.org"));
    // Had the second registration replaced the built-in decoder, this value would be null.
    EXPECT_TRUE(dict->Value(QStringLiteral("s")));
    // Written under the name the class chooses, not the spelling that was read.
    EXPECT_TRUE(TransportManager::Save(dict).contains(QStringLiteral("<AccountItem>ftp.example.org</AccountItem>")));
}
