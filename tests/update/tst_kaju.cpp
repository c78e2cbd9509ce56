/*
 * Exercises the file work behind an update in a temporary folder for each test: recursive
 * deletion, unpacking archives, naming a compressed file, and the initiater that acts when it is
 * destroyed. Archives are built entry by entry with libarchive, so they can hold paths and links
 * an ordinary tool would not write. Most results are checked by listing the resulting tree and
 * comparing it with the expected one. Replaced UpdateServices callbacks are reset after each test.
 */
#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>

#include <functional>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "QtPrinters.h"
#include "TestSupport.h"
#include "platform/RuntimeExceptionPlus.h"
#include "platform/SpecialFolders.h"
#include "update/Kaju.h"
#include "update/KajuUpdateInitiater.h"
#include "update/KajuZipShell.h"
#include "update/UpdateServices.h"

namespace
{
// Callers pass nested paths without making the folders first, so they rely on
// TestSupport::writeFile to create them.
void writeFile(const QString &path, const QByteArray &bytes = "x")
{
    TestSupport::writeFile(path, bytes);
}

// The paths under root, relative and sorted, links not followed.
QStringList treeOf(const QString &root)
{
    QStringList found;
    const QDir base(root);
    // A std::function, because the lambda has to call itself by name.
    const std::function<void(const QString &)> walk = [&](const QString &folder) {
        // Hidden is needed for names with a leading dot, and System for links whose target is
        // missing; without them leftovers of both kinds would go unnoticed.
        for (const QFileInfo &e :
            QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            // isDir follows links, so a link to a folder also reports true. The isSymLink test
            // keeps such a link without the slash, which tells it from a real folder, and out of
            // the recursion, which could otherwise leave root or run in a circle.
            found << base.relativeFilePath(e.absoluteFilePath()) + (e.isDir() && !e.isSymLink() ? u"/" : u"");
            if (e.isDir() && !e.isSymLink())
                walk(e.absoluteFilePath());
        }
    };
    walk(root);
    // Makes the comparison independent of the order in which the folders were walked.
    found.sort();
    return found;
}

struct ZipItem {
    enum Kind { File, Folder, Link } kind = File;
    // Stored as raw bytes, so names such as a/../../escaped.txt reach the archive without being
    // normalised.
    QByteArray path;
    QByteArray data; // the link's target for a link
};

// A zip archive with the entries exactly as given, hostile names included.
QString makeZip(const QString &file, const QList<ZipItem> &items)
{
    // For each entry the header is written first, then its data, then the next header; closing the
    // archive writes the zip's central directory, without which it could not be read back.
    archive *a = archive_write_new();
    archive_write_set_format_zip(a);
    archive_write_open_filename(a, QFile::encodeName(file).constData());
    for (const ZipItem &item : items) {
        archive_entry *e = archive_entry_new();
        archive_entry_set_pathname(e, item.path.constData());
        if (item.kind == ZipItem::Folder) {
            archive_entry_set_filetype(e, AE_IFDIR);
            archive_entry_set_perm(e, 0755);
        } else if (item.kind == ZipItem::Link) {
            archive_entry_set_filetype(e, AE_IFLNK);
            archive_entry_set_perm(e, 0777);
            archive_entry_set_symlink(e, item.data.constData());
        } else {
            archive_entry_set_filetype(e, AE_IFREG);
            archive_entry_set_perm(e, 0644);
            // Belongs to the header, so it must be set before archive_write_header.
            archive_entry_set_size(e, item.data.size());
        }
        archive_write_header(a, e);
        if (item.kind == ZipItem::File)
            archive_write_data(a, item.data.constData(), size_t(item.data.size()));
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
    return file;
}

// The fixture shares its name with the namespace under test. Inside a TEST_F body plain Kaju means
// this class, which is why the tests write ::Kaju:: for the real one.
class Kaju : public ::testing::Test
{
protected:
    void TearDown() override { UpdateServices::reset(); }
    QString path(const QString &relative) const { return dir.filePath(relative); }
    // Removes itself with its content when the fixture is destroyed, so each test starts with an
    // empty folder.
    QTemporaryDir dir;
};
} // namespace

TEST_F(Kaju, DeleteRecursiveRemovesTheTreeButNeverFollowsALink)
{
    writeFile(path(u"tree/a.txt"_qs));
    writeFile(path(u"tree/sub/deeper/b.txt"_qs));
    writeFile(path(u"tree/.hidden"_qs));
    writeFile(path(u"elsewhere/keep.txt"_qs));
    // Following this link would delete elsewhere/keep.txt; the link itself must go while its
    // target stays.
    ASSERT_TRUE(QFile::link(path(u"elsewhere"_qs), path(u"tree/link-to-folder"_qs)));
    // An existence check reports false for a link without a target. If it were passed over for
    // that reason, tree would not be empty and could not be removed.
    ASSERT_TRUE(QFile::link(path(u"nothing"_qs), path(u"tree/dangling"_qs)));
    ::Kaju::DeleteRecursive(path(u"tree"_qs));
    EXPECT_EQ(treeOf(dir.path()), QStringList({u"elsewhere/"_qs, u"elsewhere/keep.txt"_qs}));

    // A plain file goes; what is absent or empty is no error.
    writeFile(path(u"single"_qs));
    ::Kaju::DeleteRecursive(path(u"single"_qs));
    ::Kaju::DeleteRecursive(path(u"missing"_qs));
    ::Kaju::DeleteRecursive(QString());
    EXPECT_EQ(treeOf(dir.path()), QStringList({u"elsewhere/"_qs, u"elsewhere/keep.txt"_qs}));
}

TEST_F(Kaju, DeleteRecursiveLeavesAReadOnlyFolderAndWhatHoldsIt)
{
    writeFile(path(u"tree/plain.txt"_qs));
    writeFile(path(u"tree/locked/inner.txt"_qs));
    // Deleting an entry needs write permission on the folder that holds it. So inner.txt stays,
    // which keeps locked and then tree from being removed, while plain.txt still goes. This holds
    // for an ordinary user; root is not bound by these bits.
    QFile::setPermissions(path(u"tree/locked"_qs), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    ::Kaju::DeleteRecursive(path(u"tree"_qs));
    EXPECT_EQ(treeOf(dir.path()), QStringList({u"tree/"_qs, u"tree/locked/"_qs, u"tree/locked/inner.txt"_qs}));
    // Gives the write permission back, so that the temporary folder can be removed at the end.
    QFile::setPermissions(
        path(u"tree/locked"_qs), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(Kaju, DeleteDSStoreRecursiveRemovesOnlyThoseFiles)
{
    writeFile(path(u"f/.DS_Store"_qs));
    writeFile(path(u"f/a/.ds_store"_qs));
    writeFile(path(u"f/a/b/.DS_STORE"_qs));
    writeFile(path(u"f/a/keep.txt"_qs));
    // The name merely ends in .DS_Store, so neither this folder nor its file may match.
    writeFile(path(u"f/folder.DS_Store/inside.txt"_qs));
    // A folder with exactly the name looked for; the deletion applies to files, so it stays. The
    // three files above it go whatever their letter case.
    QDir().mkpath(path(u"f/c/.DS_Store"_qs));
    writeFile(path(u"lone/.DS_Store"_qs));
    ::Kaju::DeleteDSStoreRecursive(path(u"f"_qs));
    ::Kaju::DeleteDSStoreRecursive(path(u"lone/.DS_Store"_qs)); // a file, not a folder: nothing
    EXPECT_EQ(treeOf(dir.path()),
        QStringList({u"f/"_qs, u"f/a/"_qs, u"f/a/b/"_qs, u"f/a/keep.txt"_qs, u"f/c/"_qs, u"f/c/.DS_Store/"_qs,
            u"f/folder.DS_Store/"_qs, u"f/folder.DS_Store/inside.txt"_qs, u"lone/"_qs, u"lone/.DS_Store"_qs}));
}

TEST_F(Kaju, TheErrorNamesItsPlace)
{
    const ::Kaju::KajuException e(::Kaju::kErrorImproperFunction(), u"Kaju.UpdateInitiater.ArrayToShellScript"_qs);
    EXPECT_EQ(e.message(), u"This function cannot be used on this platform."_qs);
    // The place given to the constructor becomes the last line of the stack trace, after a CR LF.
    EXPECT_TRUE(RuntimeExceptionPlus::stackTrace(e).endsWith(u"\r\nKaju.UpdateInitiater.ArrayToShellScript"_qs));
    EXPECT_EQ(e.typeName(), u"Kaju.KajuException"_qs);
    EXPECT_EQ(::Kaju::kErrorCantFindLibsFolder(), u"Can\u2019t locate this applications Libs folder."_qs);
    EXPECT_EQ(::Kaju::kErrorMissingUpdateURL(), u"The update URL is missing."_qs);
}

TEST_F(Kaju, ZipShellUnpacksAGoodArchive)
{
    // The link's target counts from the link's own folder, so app/current leads to
    // app/lib/libx.so, which stays inside the destination.
    const QString zip = makeZip(path(u"good.zip"_qs),
        {{ZipItem::Folder, "app/", {}}, {ZipItem::File, "app/velmora", "new program"},
            {ZipItem::File, "app/lib/libx.so", "library"}, {ZipItem::Link, "app/current", "lib/libx.so"}});
    // An existing file with the same path must be overwritten, and one the archive does not name
    // must be left alone.
    writeFile(path(u"out/app/velmora"_qs), "old program");
    writeFile(path(u"out/other.txt"_qs), "stays");

    // Synchronous: no event, and nothing is left pending.
    ::Kaju::ZipShell shell;
    int completed = 0;
    int errors = 0;
    QString destination = path(u"out"_qs);
    // destination is captured by reference, so the same handler serves the second run once the
    // variable is changed. The operation still reads Decompressing here and turns Idle after the
    // handlers have run.
    QObject::connect(&shell, &::Kaju::ZipShell::DecompressCompleted, [&](const QString &archive, const QString &to) {
        ++completed;
        EXPECT_EQ(archive, zip);
        EXPECT_EQ(to, destination);
        EXPECT_EQ(shell.CurrentOperation(), ::Kaju::ZipShell::Decompressing);
    });
    QObject::connect(&shell, &::Kaju::ZipShell::Error, [&] { ++errors; });
    shell.Decompress(zip, path(u"out"_qs));
    // With the default ExecuteMode neither signal is emitted; the caller sees the result in the
    // state and the files.
    EXPECT_EQ(completed + errors, 0);
    EXPECT_EQ(shell.CurrentOperation(), ::Kaju::ZipShell::Idle);
    // A successful run clears both paths again, in contrast to a failed one, which keeps them.
    EXPECT_TRUE(shell.zipFile().isEmpty() && shell.resultFolderItem().isEmpty());
    QFile program(path(u"out/app/velmora"_qs));
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    EXPECT_EQ(program.readAll(), QByteArray("new program"));
    EXPECT_EQ(treeOf(path(u"out"_qs)),
        QStringList({u"app/"_qs, u"app/current"_qs, u"app/lib/"_qs, u"app/lib/libx.so"_qs, u"app/velmora"_qs,
            u"other.txt"_qs}));

    // Asynchronous: the event comes before Decompress returns; a new folder is made.
    shell.ExecuteMode = 1;
    destination = path(u"fresh/out"_qs);
    shell.Decompress(zip, destination);
    EXPECT_TRUE(QFileInfo::exists(path(u"fresh/out/app/velmora"_qs)));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(shell.CurrentOperation(), ::Kaju::ZipShell::Idle);
    EXPECT_EQ(shell.ContentsOf(zip), QString());
}

TEST_F(Kaju, ZipShellRefusesHostileArchives)
{
    // A second temporary folder, apart from the fixture's, so that anything written through the
    // absolute path or the outward link shows up there.
    QTemporaryDir outside;
    const QByteArray absolute = QFile::encodeName(outside.filePath(u"absolute.txt"_qs));
    QList<ZipItem> many;
    // The <= makes kMaxEntries + 1 entries, the smallest number that is too many.
    for (int i = 0; i <= ::Kaju::ZipShell::kMaxEntries; ++i)
        many.append({ZipItem::File, "f" + QByteArray::number(i), {}});
    // Each row must be refused. In the dot dot row a/.. leads back to target/inner and the next ..
    // to target, so the file would land at target/escaped.txt. The link named in points to its own
    // folder, so nothing would leave the target, yet writing through a link is refused all the
    // same.
    const struct {
        const char *what;
        QList<ZipItem> items;
    } cases[] = {
        {"dot dot", {{ZipItem::File, "ok.txt", "x"}, {ZipItem::File, "a/../../escaped.txt", "x"}}},
        {"absolute", {{ZipItem::File, absolute, "x"}}},
        {"a link out", {{ZipItem::Link, "out", QFile::encodeName(outside.path())}, {ZipItem::File, "out/x.txt", "x"}}},
        {"a relative link out", {{ZipItem::Link, "up", "../.."}}},
        {"a write through a link", {{ZipItem::Link, "in", "."}, {ZipItem::File, "in/x.txt", "x"}}},
        {"too many entries", many},
    };
    for (const auto &c : cases) {
        const QString zip = makeZip(path(u"hostile.zip"_qs), c.items);
        // Two levels deep, so that a path climbing out by one still lands inside the test's
        // folder, where the check below finds it.
        const QString target = path(u"target/inner"_qs);
        ::Kaju::ZipShell shell;
        shell.ExecuteMode = 1;
        int errors = 0;
        int completed = 0;
        QObject::connect(&shell, &::Kaju::ZipShell::Error, [&] { ++errors; });
        QObject::connect(&shell, &::Kaju::ZipShell::DecompressCompleted, [&] { ++completed; });
        shell.Decompress(zip, target);
        EXPECT_EQ(errors, 1) << c.what;
        EXPECT_EQ(completed, 0) << c.what;
        EXPECT_FALSE(shell.lastError().isEmpty()) << c.what;
        // After an error the operation is not set back to Idle, so a caller cannot take Idle as
        // the sign that a failed run is over.
        EXPECT_EQ(shell.CurrentOperation(), ::Kaju::ZipShell::Decompressing) << c.what;
        EXPECT_EQ(treeOf(outside.path()), QStringList()) << c.what;
        EXPECT_FALSE(QFileInfo::exists(path(u"target/escaped.txt"_qs)) || QFileInfo::exists(path(u"escaped.txt"_qs)))
            << c.what;
        ::Kaju::DeleteRecursive(path(u"target"_qs));
    }
}

TEST_F(Kaju, ZipShellReportsFailuresAndItsHandlersErrors)
{
    const QString zip = makeZip(path(u"good.zip"_qs), {{ZipItem::File, "a.txt", "x"}});
    writeFile(path(u"not-a-zip.zip"_qs), "plain text");
    // A missing file and a file that is no zip must both end in one Error event, not in an
    // exception.
    for (const QString &archive : {path(u"missing.zip"_qs), path(u"not-a-zip.zip"_qs)}) {
        ::Kaju::ZipShell shell;
        shell.ExecuteMode = 1;
        int errors = 0;
        QObject::connect(&shell, &::Kaju::ZipShell::Error, [&] { ++errors; });
        shell.Decompress(archive, path(u"out"_qs));
        EXPECT_EQ(errors, 1) << archive.toStdString();
    }

    ::Kaju::ZipShell shell;
    shell.ExecuteMode = 1;
    int errors = 0;
    // An exception from a completion handler must not escape Decompress; it is turned into an
    // Error event. By then the archive is already unpacked, so a.txt exists although the run
    // counts as failed.
    QObject::connect(&shell, &::Kaju::ZipShell::DecompressCompleted,
        [](const QString &, const QString &) { throw IOException(u"the handler failed"_qs); });
    QObject::connect(&shell, &::Kaju::ZipShell::Error, [&] { ++errors; });
    // Without a destination it unpacks beside the archive.
    shell.Decompress(zip, QString());
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(QFileInfo::exists(path(u"a.txt"_qs)));
    // The failed run keeps its paths. The result folder shows what the empty destination became:
    // the folder of the archive.
    EXPECT_EQ(shell.zipFile(), zip);
    EXPECT_EQ(shell.resultFolderItem(), dir.path());
    // An empty archive path is the caller's mistake and throws, unlike an archive that cannot be
    // read.
    EXPECT_THROW(shell.Decompress(QString(), QString()), NilObjectException);
}

TEST_F(Kaju, CompressOnlySettlesWhereTheArchiveWouldGo)
{
    writeFile(path(u"F/Site/index.html"_qs));
    // Must exist beforehand: an existing folder as destination receives the item's name plus .zip,
    // whereas G/named.zip does not exist and is taken as the archive's own path.
    QDir().mkpath(path(u"G"_qs));
    const struct {
        QString item;
        QString destination;
        QString archive;
    } cases[] = {
        {path(u"F/Site"_qs), QString(), path(u"F/Site.zip"_qs)},
        {path(u"F/Site/index.html"_qs), path(u"G"_qs), path(u"G/index.html.zip"_qs)},
        {path(u"F/Site"_qs), path(u"G/named.zip"_qs), path(u"G/named.zip"_qs)},
    };
    for (const auto &c : cases) {
        ::Kaju::ZipShell shell;
        int events = 0;
        QObject::connect(&shell, &::Kaju::ZipShell::CompressCompleted, [&] { ++events; });
        shell.Compress(c.item, c.destination);
        // After Compress this holds the path of the archive, not of a folder. The full name is
        // kept, so index.html becomes index.html.zip.
        EXPECT_EQ(shell.resultFolderItem(), c.archive);
        EXPECT_EQ(events, 0);
        EXPECT_EQ(shell.CurrentOperation(), ::Kaju::ZipShell::Idle);
        EXPECT_FALSE(QFileInfo::exists(c.archive));
    }
}

TEST_F(Kaju, TheInitiatersHelpers)
{
    writeFile(path(u"new/velmora"_qs));
    writeFile(path(u"new/.ds_store"_qs));
    writeFile(path(u"new/Read Me $1.txt"_qs));
    writeFile(path(u"new/lib/x.so"_qs));
    // The manifest lists the top level alone, so lib appears without x.so. The executable's name
    // is matched without regard to case, so VELMORA leaves out velmora, and .ds_store is left out
    // too.
    QStringList manifest = ::Kaju::UpdateInitiater::GetManifest(path(u"new"_qs), u"VELMORA"_qs);
    manifest.sort();
    EXPECT_EQ(manifest, QStringList({u"Read Me $1.txt"_qs, u"lib"_qs}));
    EXPECT_EQ(::Kaju::UpdateInitiater::GetManifest(path(u"missing"_qs), u"velmora"_qs), QStringList());

    // The first three numbers and the last one appear in the text; the fourth, 3, does not.
    UpdateServices::services().versionNumbers = [] { return std::array<qint64, 5> {3, 9, 9, 3, 43}; };
    EXPECT_EQ(::Kaju::UpdateInitiater::GetAppVersionForScript(), u"3.9.9 (43)_64-bit"_qs);
    EXPECT_EQ(::Kaju::AppVersionString(), u"3.9.9 (43)"_qs);
    EXPECT_EQ(::Kaju::UpdateInitiater::ShellQuote(u"a \"b\""_qs), u"\"a \"b\"\""_qs);
    // Trailing slashes are dropped, however many there are, and despite the name no quotation
    // marks are added.
    const struct {
        const char *path;
        const char *quoted;
    } paths[] = {{"/opt/velmora/", "/opt/velmora"}, {"/opt/velmora///", "/opt/velmora"}, {"/", ""},
        {"/opt/velmora", "/opt/velmora"}};
    for (const auto &p : paths)
        EXPECT_EQ(::Kaju::UpdateInitiater::ShellPathQuote(QString::fromUtf8(p.path)), QString::fromUtf8(p.quoted));
    // Building the script is refused on this platform, whatever the arguments.
    EXPECT_THROW(
        ::Kaju::UpdateInitiater::ArrayToShellScript({u"a"_qs}, u"NEW_APP_OTHER_NAME"_qs), ::Kaju::KajuException);
}

TEST_F(Kaju, AnArmedInitiaterSaysWhyAndMakesNothing)
{
    TestSupport::PrivateHome home;
    // The folder has to exist before the listing below, or merely creating it later would look
    // like a change.
    QDir().mkpath(SpecialFolders::executable());
    QStringList messages;
    UpdateServices::services().message = [&](const QString &text) { messages << text; };
    writeFile(path(u"new/velmora"_qs));
    writeFile(path(u"new/lib/x.so"_qs));
    const QStringList executableFolder = treeOf(SpecialFolders::executable());
    const QStringList temporary = treeOf(SpecialFolders::temporary());
    {
        ::Kaju::UpdateInitiater armed;
        // Setting the folder arms the initiater. The work is tried in its destructor, so the
        // message comes at the closing brace and the checks must stand after the block.
        armed.ReplacementAppFolder = path(u"new"_qs);
        armed.ReplacementExecutableName = u"velmora"_qs;
    }
    // Exactly one message, made of a fixed opening and the exception's text.
    EXPECT_EQ(messages, QStringList {u"Could not complete update - This function cannot be used on this platform."_qs});
    EXPECT_EQ(treeOf(SpecialFolders::executable()), executableFolder);
    EXPECT_EQ(treeOf(SpecialFolders::temporary()), temporary);
    EXPECT_FALSE(QFileInfo::exists(QCoreApplication::applicationFilePath() + u"-tempfolder"_qs));

    messages.clear();
    {
        ::Kaju::UpdateInitiater cancelled;
        // A folder is set here too, so the silence is owed to Cancel.
        cancelled.ReplacementAppFolder = path(u"new"_qs);
        cancelled.Cancel();
    }
    {
        ::Kaju::UpdateInitiater gone;
        // This folder does not exist, and then the destructor does nothing and reports nothing.
        gone.ReplacementAppFolder = path(u"removed"_qs);
    }
    {
        ::Kaju::UpdateInitiater idle;
    }
    EXPECT_TRUE(messages.isEmpty());
}
