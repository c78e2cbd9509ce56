/*
 * Creates the icon widget and connects the update services to real Qt dialogs, the browser, the
 * file manager and the new-version window. installDesktopServices overwrites just those five
 * callbacks; version, clock and download permission stay as they were. The lambdas capture
 * nothing, so they depend on no window's lifetime.
 */
#include "UpdateWindowParts.h"

#include <QDesktopServices>
#include <QMessageBox>

#include "WNDCheckNew.h"
#include "core/ui/FileReveal.h"
#include "ui/controls/cAppIconAnySize.h"
#include "update/UpdateServices.h"

namespace UpdateWindowParts
{
cAppIconAnySize *makeAppIcon(QWidget *parent, int left, int top, int size)
{
    auto *icon = new cAppIconAnySize(parent);
    icon->setGeometry(left, top, size, size);
    icon->setAttribute(Qt::WA_TranslucentBackground);
    icon->setFocusPolicy(Qt::NoFocus);
    return icon;
}

void installDesktopServices()
{
    UpdateServices::Services &s = UpdateServices::services();
    s.message = [](const QString &text) {
        QMessageBox box(QMessageBox::Information, UpdateServices::services().displayName(), text, QMessageBox::Ok);
        // By default Qt guesses the format, and a text that looks like markup would be rendered.
        box.setTextFormat(Qt::PlainText);
        box.exec();
    };
    s.ask = [](const QString &message, const QString &explanation) {
        QMessageBox box(QMessageBox::Question, UpdateServices::services().displayName(), message,
            QMessageBox::Ok | QMessageBox::Cancel);
        box.setTextFormat(Qt::PlainText);
        box.setInformativeText(explanation);
        // Escape or the box's close button counts as Cancel, so both give false.
        return box.exec() == QMessageBox::Ok;
    };
    s.openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    s.reveal = [](const QString &file) { FileCommands::RevealInFinder(file); };
    s.offerNewVersion = [](const QString &version, const QString &notes, const QString &page, const QString &url) {
        WNDCheckNew::instance()->NewVersion(version, notes, page, url);
    };
}
} // namespace UpdateWindowParts
