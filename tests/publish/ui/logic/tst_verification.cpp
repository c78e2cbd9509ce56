// The verification-file name repair: which names are repaired, the copy it
// hands back, and what it says when it cannot make one.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "QtPrinters.h"
#include "TestSupport.h"
#include "publish/ui/logic/Trevik_Resources.h"

namespace
{
// Writes the file and answers its path.
QString write(const QString &path, const QByteArray &content)
{
    TestSupport::writeFile(path, content);
    return path;
}

using TestSupport::readFile;

// Gives a test its own PrivateHome, a download folder and a message log. The log is not cleared
// between calls, so a test that repairs several times checks the running count as well as the last
// text.
class Repair : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home = std::make_unique<TestSupport::PrivateHome>();
        ASSERT_TRUE(downloads.isValid());
    }
    void TearDown() override { home.reset(); }

    // The callback stores the text handed to it instead of showing it, so an empty messages list
    // means the repair stayed silent.
    QString repair(const QString &file)
    {
        return Trevik_Resources::GetCorrectVerificationFile(file, [this](const QString &text) { messages << text; });
    }
    QString download(const QString &name, const QByteArray &content = "google-site-verification: x")
    {
        return write(downloads.filePath(name), content);
    }

    std::unique_ptr<TestSupport::PrivateHome> home;
    QTemporaryDir downloads;
    QStringList messages;
};
} // namespace

TEST(VerificationNames, Repair)
{
    // A dash, one digit, any one character and a lower-case html or xml form the part that counts,
    // and something must stand before it. In google1234-1-2.html the "-1" is followed by "-2.html"
    // and does not fit, so "-2" goes; in a-1.html-2.html the first fit wins and the later number
    // stays.
    const struct {
        const char *name;
        const char *repaired; // empty: no repair
    } cases[] = {
        {"google1234.html", ""},
        {"google1234-1.html", "google1234.html"},
        {"verify1234-2.xml", "verify1234.xml"},
        {"google1234-12.html", ""},
        {"google1234-1.htm", ""},
        {"-1.html", ""},
        {"my-site-google1234-1.html", "my-site-google1234.html"},
        {"google1234-1-2.html", "google1234-1.html"},
        {"a-1.html-2.html", "a.html-2.html"},
        {"a-1_html", "a_html"},
        {"google1234-1.HTML", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Trevik_Resources::RepairedName(QString::fromUtf8(c.name)), QString::fromUtf8(c.repaired)) << c.name;
}

TEST_F(Repair, ANameWithoutANumberIsPublishedAsItIs)
{
    const QString file = download(u"google1234.html"_qs);
    EXPECT_EQ(repair(file), file);
    EXPECT_EQ(repair(QString()), QString());
    // The name would qualify for a repair, but no such file exists. The answer is then empty and
    // no message is given, unlike the failures further down, which do report.
    EXPECT_EQ(repair(downloads.filePath(u"gone-1.html"_qs)), QString());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Trevik_Resources::VerificationFolder())) << "no work folder was made";
}

TEST_F(Repair, ACopyUnderTheRepairedNameTwice)
{
    const QString file = download(u"google1234-1.html"_qs, "first");
    const QString copy = repair(file);
    EXPECT_EQ(QFileInfo(copy).fileName(), u"google1234.html"_qs);
    EXPECT_EQ(QFileInfo(copy).absolutePath(), Trevik_Resources::VerificationFolder());
    EXPECT_EQ(readFile(copy), QByteArray("first"));
    EXPECT_EQ(readFile(file), QByteArray("first")) << "the user's file stays as it was";
    // The struct keyword is needed because the function stat has the same name and would hide the
    // type.
    struct stat folder {
    };
    ASSERT_EQ(::stat(QFile::encodeName(Trevik_Resources::VerificationFolder()).constData(), &folder), 0);
    // The mask drops the file type bits from st_mode and leaves the permissions, which must give
    // access to the owner alone.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);

    // A second download of another file of that name replaces the leftover.
    write(file, "second");
    EXPECT_EQ(repair(file), copy);
    EXPECT_EQ(readFile(copy), QByteArray("second"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(Repair, SaysWhyWhenNoCopyCanBeMade)
{
    const QString file = download(u"google1234-1.html"_qs);
    const QString folder = Trevik_Resources::VerificationFolder();

    // The work folder's name is taken by a file.
    write(folder, "in the way");
    EXPECT_EQ(repair(file), QString());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.last().startsWith(u"Could not create temporary file.\n\nA temporary file could not be "
                                           u"created because the system reported an error. "_qs))
        << messages.last().toStdString();
    // The blocking file has to go first, or mkpath could not create folders beneath that same
    // name.
    QFile::remove(folder);

    // A leftover that can be neither deleted nor moved aside.
    ASSERT_TRUE(QDir().mkpath(folder + u"/google1234.html/inside"_qs));
    // Both names are held by folders with something inside, so neither a plain delete nor a rename
    // onto the second name can succeed. Without the inner folder an empty directory might give way
    // and the failure would not occur.
    ASSERT_TRUE(QDir().mkpath(folder + u"/google1234.html1/inside"_qs));
    EXPECT_EQ(repair(file), QString());
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages.last().startsWith(u"Unable to publish verification file because a proper verification file "
                                           u"could not be created.\n\nIn order to fix this"_qs));
    EXPECT_TRUE(messages.last().endsWith(u"The name provided is invalid. The name may be in use by another file in "
                                         u"the same directory or contain invalid characters. Please specify a "
                                         u"different name."_qs))
        << messages.last().toStdString();
    // A leftover that cannot be deleted is moved aside, and the repair goes on.
    QDir(folder + u"/google1234.html1"_qs).removeRecursively();
    EXPECT_EQ(QFileInfo(repair(file)).fileName(), u"google1234.html"_qs);
    // The inner folder turns up under the name with the 1 appended, which shows that the leftover
    // was renamed with its content and not deleted.
    EXPECT_TRUE(QFileInfo(folder + u"/google1234.html1/inside"_qs).isDir());

    // A "file" that cannot be read.
    const QString unreadable = downloads.filePath(u"verify9-3.xml"_qs);
    // A folder exists under the name, so the missing-file case does not apply, yet it cannot be
    // read as a file. Unlike removed read permission, this also fails for root.
    ASSERT_TRUE(QDir().mkpath(unreadable));
    EXPECT_EQ(repair(unreadable), QString());
    ASSERT_EQ(messages.size(), 3);
    EXPECT_TRUE(messages.last().startsWith(u"Unable to copy verification file.\n\n"_qs))
        << messages.last().toStdString();
    // The reason in the message must come from a real error, not from an error number that was
    // still zero.
    EXPECT_FALSE(messages.last().contains(u"Unknown error: 0"_qs));
}
