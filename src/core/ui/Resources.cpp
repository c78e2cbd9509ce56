/*
 * Finds resource files by name and turns them into pixmaps, substituting a transparent blank when
 * a picture cannot be loaded. Both picture functions go through GetFile, which builds the path
 * from GetResourceFolder and, when asked to warn, passes a missing file to reportMissing. The
 * returned path may not exist, so the picture functions test it again before loading. The reporter
 * and the flag that limits the message to one per run are shared by all calls.
 */
#include "Resources.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QMessageBox>
#include <QPainter>

#include "core/Endpoints.h"
#include "core/FileCommands.h"
#include "platform/RuntimeException.h"
#include "platform/RuntimeExceptionPlus.h"
#include "platform/SpecialFolders.h"

namespace
{
const QString kFolderName = QStringLiteral("Velmora Resources");
constexpr int kMissingSide = 32;
constexpr int kUnreadableSide = 10;

struct State {
    Resources::Reporter reporter;
    bool shown = false;
};

// The static is created at first use, so it is ready even for a call made during start-up of other
// static objects.
State &state()
{
    static State s;
    return s;
}

// A new QPixmap of a given size has undefined content, so it has to be filled before use.
QPixmap blank(int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QString applicationName()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Velmora") : name;
}

// One flag covers all names: after the first missing file, a different one is neither shown nor
// logged.
void reportMissing(const QString &name)
{
    State &s = state();
    if (s.shown)
        return;
    // Set before the message appears, because a message box runs its own event loop, in which
    // another lookup could fail and open a second one.
    s.shown = true;
    const QString title = QStringLiteral("Missing resource files");
    const QString text = applicationName() + QStringLiteral(" could not locate some important resource files.\n\n") +
        QStringLiteral("The file '") + name +
        QStringLiteral("' could not be found within the application bundle. This may be the case if you made "
                       "changes to the application bundle or did not download from ") +
        Endpoints::MakerWebSite() + QStringLiteral(". Try downloading the application again from ") +
        Endpoints::ProductPage() + u'.';
    RuntimeExceptionPlus::DebugLog(text);
    // An installed reporter replaces the box. The cast yields null when there is no application
    // object or it is not a QApplication, and then the log entry is all that remains.
    if (s.reporter)
        s.reporter(title, text);
    else if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QMessageBox::warning(nullptr, title, text);
}
} // namespace

namespace Resources
{
void SetReporter(Reporter reporter)
{
    // Passing an empty Reporter brings the default behaviour back.
    state().reporter = std::move(reporter);
}

void ResetMessageForTesting()
{
    state().shown = false;
}

QString GetResourceFolder()
{
    try {
        return QDir(SpecialFolders::executable()).filePath(kFolderName);
    } catch (RuntimeException &ex) {
        // No return follows, so this function relies on Cascade to leave by throwing.
        RuntimeExceptionPlus::Cascade(ex, QStringLiteral("Resources.GetResourceFolder"));
    }
}

QString GetFile(const QString &name, bool warn)
{
    try {
        const QString folder = GetResourceFolder();
        QString candidate;
        if (FileCommands::FileIsOK(folder)) {
            candidate = QDir(folder).filePath(name);
        } else {
            RuntimeExceptionPlus::DebugLog(QStringLiteral("Resources doesn't exist"));
            candidate = folder;
        }
        // Without a warning the path is returned unchecked, so the caller has to test whether the
        // file exists.
        if (!warn)
            return candidate;
        if (FileCommands::FileIsOK(candidate))
            return candidate;
        reportMissing(name);
        return candidate;
    } catch (RuntimeException &ex) {
        RuntimeExceptionPlus::Cascade(ex, QStringLiteral("Resources.GetFile: Name: ") + name);
    }
}

QPixmap GetPicture(const QString &name, const QString &mask)
{
    const QString file = GetFile(name, true);
    // Tests for a file rather than mere existence, since GetFile can return the folder's own path.
    if (!QFileInfo(file).isFile())
        return blank(kMissingSide);
    QImage image(file);
    if (image.isNull())
        return blank(kMissingSide);
    if (mask.isEmpty())
        return QPixmap::fromImage(image);
    const QString maskFile = GetFile(mask, true);
    // A missing mask costs only the transparency; the picture itself is still returned.
    if (!QFileInfo(maskFile).isFile())
        return QPixmap::fromImage(image);

    // The mask is drawn at its own size at the top-left; outside it the
    // picture stays opaque, as an unpainted mask is black.
    QImage alpha(image.size(), QImage::Format_Grayscale8);
    // New image memory is uninitialised, and black is what becomes opaque after the inversion
    // below.
    alpha.fill(Qt::black);
    {
        // The inner block ends the painter before the image it paints on is modified.
        QPainter painter(&alpha);
        // An unreadable mask file gives a null image, which draws nothing and leaves the picture
        // opaque.
        painter.drawImage(0, 0, QImage(maskFile).convertToFormat(QImage::Format_Grayscale8));
    }
    // Turns mask brightness into alpha: black 0 becomes 255, grey 64 becomes 191 and white 255
    // becomes 0.
    alpha.invertPixels();
    image = image.convertToFormat(QImage::Format_ARGB32);
    image.setAlphaChannel(alpha);
    return QPixmap::fromImage(image);
}

QPixmap GetPNGPicture(const QString &name)
{
    try {
        const QString file = GetFile(name, true);
        if (!QFileInfo(file).isFile())
            return blank(kMissingSide);
        QImageReader reader(file, "png");
        const QImage image = reader.read();
        // The file exists but did not decode; the smaller blank tells this case from a missing
        // file.
        if (image.isNull())
            return blank(kUnreadableSide);
        return QPixmap::fromImage(image);
    } catch (RuntimeException &ex) {
        RuntimeExceptionPlus::Cascade(ex, QStringLiteral("Resources.GetPNGPicture: Name: ") + name);
    }
}
} // namespace Resources
