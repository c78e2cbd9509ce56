/*
 * Checks the desktop side of the core: loading pictures from a resource folder, drawing bevels,
 * system colours, measuring text, revealing files and an inert menu class. The picture tests use a
 * fixture that points the program at an empty temporary folder and collects its messages. The
 * drawing tests paint into memory images and compare single pixels, so they need no visible
 * window. The reveal test intercepts file addresses before the desktop receives them.
 */
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

#include "core/ui/FileReveal.h"
#include "core/ui/GeneralAppMethods.h"
#include "core/ui/HelpTags.h"
#include "core/ui/ImagePlayEffectsLibrary.h"
#include "core/ui/MacMenu.h"
#include "core/ui/Resources.h"
#include "core/ui/SemanticColors.h"
#include "core/ui/StringMeasure.h"
#include "platform/RuntimeException.h"
#include "platform/RuntimeExceptionPlus.h"

namespace
{
// Gives each picture test its own temporary program folder and a clean message state. Messages are
// reported once and then held back, so without the reset one test could silence the next. The
// resource folder itself is not created here, because one test needs it missing.
class ResourcesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = qgetenv("VELMORA_EXECUTABLE_DIR");
        qputenv("VELMORA_EXECUTABLE_DIR", QFile::encodeName(m_dir.path()));
        Resources::ResetMessageForTesting();
        // The reporter holds a pointer to this fixture, so TearDown has to remove it before the
        // fixture is destroyed.
        Resources::SetReporter([this](const QString &, const QString &text) { messages.append(text); });
        RuntimeExceptionPlus::ClearDebugLog();
    }
    void TearDown() override
    {
        Resources::SetReporter({});
        Resources::ResetMessageForTesting();
        qputenv("VELMORA_EXECUTABLE_DIR", m_saved);
    }
    QString folder() const { return m_dir.filePath(QStringLiteral("Velmora Resources")); }
    void makeFolder() const { QDir().mkpath(folder()); }
    // Needs makeFolder first, since saving an image does not create missing folders.
    QString save(const QString &name, const QImage &image) const
    {
        const QString path = QDir(folder()).filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    QTemporaryDir m_dir;
    QByteArray m_saved;
    QStringList messages;
};

// ARGB32 keeps colour and alpha unmultiplied, so pixels can be compared exactly.
QImage solid(int w, int h, const QColor &color)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}
} // namespace

TEST_F(ResourcesTest, MissingFolderIsReportedOnceAndGivesBlankPictures)
{
    // With the folder missing, the folder path comes back instead of a file path. The problem goes
    // to the debug log and not to the reporter.
    EXPECT_EQ(Resources::GetFile(QStringLiteral("webpage-list.png"), false), folder());
    EXPECT_TRUE(RuntimeExceptionPlus::GetDebugLog().contains(QStringLiteral("Resources doesn't exist")));
    EXPECT_TRUE(messages.isEmpty());

    const QPixmap picture = Resources::GetPicture(QStringLiteral("webpage-list.png"), QString());
    EXPECT_EQ(picture.size(), QSize(32, 32));
    EXPECT_EQ(Resources::GetPNGPicture(QStringLiteral("tab.png")).size(), QSize(32, 32));
    // Two pictures were missed but one message was sent, and it names the first.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("'webpage-list.png'")));
    EXPECT_FALSE(messages.first().contains(QStringLiteral("will now quit")));
}

TEST_F(ResourcesTest, PicturesMasksAndUnreadableFiles)
{
    makeFolder();
    save(QStringLiteral("red.png"), solid(4, 4, Qt::red));
    // Narrower than the 4 pixel wide picture on purpose, with a black left column and a white
    // right one, so that pixels under black, under white and outside the mask can be told apart.
    QImage mask = solid(2, 4, Qt::white);
    for (int y = 0; y < 4; ++y)
        mask.setPixelColor(0, y, Qt::black);
    save(QStringLiteral("mask.png"), mask);
    QFile bad(QDir(folder()).filePath(QStringLiteral("bad.png")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();

    const QImage plain = Resources::GetPicture(QStringLiteral("red.png"), QString()).toImage();
    EXPECT_EQ(plain.size(), QSize(4, 4));
    EXPECT_EQ(plain.pixelColor(3, 3).alpha(), 255);

    const QImage masked = Resources::GetPicture(QStringLiteral("red.png"), QStringLiteral("mask.png")).toImage();
    EXPECT_EQ(masked.pixelColor(0, 0).alpha(), 255); // black mask: opaque
    EXPECT_EQ(masked.pixelColor(1, 0).alpha(), 0); // white mask: transparent
    EXPECT_EQ(masked.pixelColor(3, 0).alpha(), 255); // outside the mask picture
    EXPECT_TRUE(messages.isEmpty());

    // A missing mask is reported, but the picture is still returned without any masking.
    const QPixmap noMask = Resources::GetPicture(QStringLiteral("red.png"), QStringLiteral("gone.png"));
    EXPECT_EQ(noMask.toImage().pixelColor(1, 0).alpha(), 255);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("'gone.png'")));

    // A file that exists but cannot be read gives a 10 by 10 picture, a missing file 32 by 32. The
    // size is how these checks tell the two cases apart.
    EXPECT_EQ(Resources::GetPNGPicture(QStringLiteral("bad.png")).size(), QSize(10, 10));
    EXPECT_EQ(Resources::GetPNGPicture(QStringLiteral("red.png")).size(), QSize(4, 4));
    // The unreadable file adds no message; the one counted is still that of the missing mask.
    EXPECT_EQ(messages.size(), 1);

    // Nothing is cached: a deleted file is missed at the next call.
    QFile::remove(QDir(folder()).filePath(QStringLiteral("red.png")));
    EXPECT_EQ(Resources::GetPNGPicture(QStringLiteral("red.png")).size(), QSize(32, 32));
}

TEST(DrawingHelpers, BevelColumnRows)
{
    const QColor base(200, 100, 50);
    const auto rgb = [](const QImage &img, int row) {
        const QColor c = img.pixelColor(0, row);
        return std::array<int, 3> {c.red(), c.green(), c.blue()};
    };
    // A height of 0 gives a null image, which has no pixels to read.
    EXPECT_TRUE(ImagePlayEffectsLibrary::BevelColumn(0, base).isNull());

    const QImage one = ImagePlayEffectsLibrary::BevelColumn(1, base);
    EXPECT_EQ(rgb(one, 0), (std::array<int, 3> {200, 100, 50}));
    const QImage two = ImagePlayEffectsLibrary::BevelColumn(2, base);
    // With two rows the second already belongs to the lower part, 30 below the base colour in each
    // channel.
    EXPECT_EQ(rgb(two, 1), (std::array<int, 3> {170, 70, 20}));

    // The upper part darkens evenly to 15 below the base at row 10: row 2 is 3 below, so 200
    // becomes 197. Row 11 then drops to 30 below, and the lower part has grown lighter again by
    // the last row.
    const QImage tall = ImagePlayEffectsLibrary::BevelColumn(28, base);
    EXPECT_EQ(rgb(tall, 0), (std::array<int, 3> {200, 100, 50}));
    EXPECT_EQ(rgb(tall, 2), (std::array<int, 3> {197, 97, 47}));
    EXPECT_EQ(rgb(tall, 10), (std::array<int, 3> {185, 85, 35}));
    EXPECT_EQ(rgb(tall, 11), (std::array<int, 3> {170, 70, 20}));
    EXPECT_GT(tall.pixelColor(0, 27).lightness(), tall.pixelColor(0, 11).lightness());

    // Dark colours clamp at 0 instead of wrapping.
    const QImage dark = ImagePlayEffectsLibrary::BevelColumn(28, QColor(10, 5, 0));
    // 10, 5 and 0 less 15 would all be negative, so each channel stops at 0.
    EXPECT_EQ(rgb(dark, 10), (std::array<int, 3> {0, 0, 0}));
    EXPECT_EQ(rgb(dark, 11), (std::array<int, 3> {0, 0, 0}));
}

TEST(DrawingHelpers, FillBevelRectStretchesAndSkipsNothingToDraw)
{
    QImage canvas = solid(20, 10, Qt::white);
    // A null painter has to be tolerated without a crash.
    ImagePlayEffectsLibrary::FillBevelRect(nullptr, 0, 0, 20, 10, Qt::blue);
    {
        // The inner block ends the painter before the canvas is compared or another painter is
        // opened on it.
        QPainter painter(&canvas);
        ImagePlayEffectsLibrary::FillBevelRect(&painter, 0, 0, 0, 10, Qt::blue);
        ImagePlayEffectsLibrary::FillBevelRect(&painter, 0, 0, 20, 0, Qt::blue);
    }
    EXPECT_EQ(canvas, solid(20, 10, Qt::white));
    {
        QPainter painter(&canvas);
        // Starts at x 5 with a width of 10, so columns 5 to 14 are painted and 4 and 15 are not.
        // Row 0 carries the base colour unchanged, which makes it the row to compare.
        ImagePlayEffectsLibrary::FillBevelRect(&painter, 5, 0, 10, 10, QColor(100, 100, 200));
    }
    EXPECT_EQ(canvas.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(5, 0), QColor(100, 100, 200));
    EXPECT_EQ(canvas.pixelColor(14, 0), QColor(100, 100, 200));
    EXPECT_EQ(canvas.pixelColor(15, 0), QColor(Qt::white));
}

TEST(DrawingHelpers, SystemColoursAndScale)
{
    EXPECT_EQ(SemanticColors::textColor(), SemanticColors::controlTextColor());
    EXPECT_EQ(SemanticColors::controlBackgroundColor(), QGuiApplication::palette().color(QPalette::Button));
    // Index 25 comes back as opaque black, and the loop below requires an opaque colour for each
    // index from 0 to 30.
    EXPECT_EQ(SemanticColors::GetWindowsSysColor(25), QColor(0, 0, 0));
    for (int i = 0; i <= 30; ++i)
        EXPECT_EQ(SemanticColors::GetWindowsSysColor(i).alpha(), 255);

    QWidget window;
    EXPECT_GE(GeneralAppMethods::ScalingFactor(&window), 1.0f);
    EXPECT_THROW(GeneralAppMethods::ScalingFactor(nullptr), NilObjectException);
    // Nothing is asserted here; the two calls merely have to run without failing.
    HelpTags::ShowTag(1, 2, QStringLiteral("tip"));
    HelpTags::HideTag();
}

TEST(DrawingHelpers, MeasuringWithFonts)
{
    const QString text = QStringLiteral("www.example.org/a/long/path/page.html");
    const double full = StringFunctions::GetStringWidth(text, QStringLiteral("smallSystem"), 0, 0, true, false);
    EXPECT_GT(full, 0.0);
    EXPECT_GT(StringFunctions::GetStringWidth(text, QStringLiteral("smallSystem"), 0, 3, true, false), full);
    EXPECT_EQ(StringFunctions::GetStringWidth(QString(), QStringLiteral("System"), 12, 0, false, false), 0.0);

    // Half the full width forces a cut. The result must measure strictly less than the limit, the
    // same rule the shortening tests pin with a simple measure.
    const int width = static_cast<int>(full / 2);
    const QString cut = StringFunctions::TruncString(text, width, true, QStringLiteral("System"), 0);
    EXPECT_TRUE(cut.contains(QStringLiteral("...")));
    EXPECT_LT(StringFunctions::GetStringWidth(cut, QStringLiteral("System"), 0, 0, false, false), width);
    EXPECT_EQ(StringFunctions::TruncString(text, 100000, true, QStringLiteral("System"), 0), text);
}

// Records the file addresses the program hands to the desktop.
class OpenedUrls final : public QObject
{
    Q_OBJECT
public:
    // Qt finds the handler by its name as text, so the slot must stay named open and the class
    // needs Q_OBJECT, with the moc file included at the end. The destructor unregisters it so that
    // no later address goes to a dead object.
    OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl &url) { urls << url; }
};

TEST(DrawingHelpers, RevealOpensTheFolderOfAFileAndIgnoresMissingOnes)
{
    OpenedUrls opened;
    // An empty path and a missing file are ignored. These checks come before the skip below, so
    // they run on any desktop.
    FileCommands::RevealInFinder(QString());
    FileCommands::RevealInFinder(QStringLiteral("/no/such/file"));
    EXPECT_TRUE(opened.urls.isEmpty());

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && bus.interface() &&
        bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.FileManager1")))
        GTEST_SKIP() << "a file manager is on the session bus: it would show the file";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("with blank.xml"));
    // The unnamed QFile creates an empty file and closes it at the end of the statement.
    QFile(file).open(QIODevice::WriteOnly);
    FileCommands::RevealInFinder(file);
    // Without a file manager on the bus, the containing folder is opened rather than the file
    // itself.
    EXPECT_EQ(opened.urls, QList<QUrl> {QUrl::fromLocalFile(dir.path())});
}

TEST(MacMenu, IsInert)
{
    MacMenu menu;
    EXPECT_EQ(static_cast<int>(menu), 0);
    // However often entries are added, the count stays 0, and the setters below leave no trace in
    // the getters.
    for (int i = 0; i < 3; ++i) {
        menu.Append(QStringLiteral("Item"));
        menu.Insert(0, QStringLiteral("First"));
    }
    EXPECT_EQ(menu.Count(), 0);
    menu.SetBold(0, true);
    menu.SetItalic(1, true);
    menu.SetUnderline(2, true);
    EXPECT_FALSE(menu.Bold(0));
    EXPECT_FALSE(menu.Italic(1));
    EXPECT_FALSE(menu.Underline(2));
    EXPECT_FALSE(menu.Submenu(0));
    EXPECT_TRUE(menu.Text(0).isEmpty());
    EXPECT_FALSE(menu.IsEventImplemented(QStringLiteral("Action")));
    // The event counts as implemented once a handler is assigned, and its name is matched in any
    // case. The check before this line is false because no handler was set yet.
    menu.Action = [](int) {};
    EXPECT_TRUE(menu.IsEventImplemented(QStringLiteral("action")));
}

#include "tst_core_ui.moc"
