/*
 * Lets the user choose one .html or .xml file, through a file dialog or by dropping it on the
 * window, and passes it to the publishing window. Both ways end in SetVerificationFile, which
 * keeps the path and enables the Publish button. Publishing first runs the path through
 * Trevik_Resources; only a non-empty result opens WNDFTPUpload, and this window then closes.
 * Everything it asks of the application goes through the replaceable functions in services(),
 * while instance() keeps to one open window.
 */
#include "WNDVerificationFileName.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

#include "WNDFTPUpload.h"
#include "core/FileCommands.h"
#include "crawl/MessageReceiver.h"
#include "platform/gui/DesignFit.h"
#include "platform/gui/MenuDispatcher.h"
#include "publish/ui/logic/Trevik_Resources.h"
#include "ui/controls/cAppIcon.h"

namespace
{
// The QPointer turns null when the window is destroyed, so after a close instance() builds a new
// window and existing() answers null instead of a dangling pointer.
QPointer<WNDVerificationFileName> &theWindow()
{
    static QPointer<WNDVerificationFileName> window;
    return window;
}

// The first local file of a drag that is a verification file.
QString droppedFile(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return {};
    // The first match wins and the rest are ignored: a drag of a.png, b.html and c.xml gives
    // b.html. Web addresses are skipped, whatever their ending.
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile() && WNDVerificationFileName::isVerificationFile(url.toLocalFile()))
            return url.toLocalFile();
    }
    return {};
}
} // namespace

WNDVerificationFileName::Services &WNDVerificationFileName::services()
{
    // Built on the first call and returned by reference, so a function assigned to it stays in
    // force for later calls. Each member starts with a callable, since calling an empty
    // std::function would throw.
    static Services s = [] {
        Services d;
        d.currentURL = [] { return QString(); };
        d.caller = []() -> MessageReceiver * { return nullptr; };
        d.chooseFile = [](QWidget *) {
            // A cancelled dialog returns an empty string, which SetVerificationFile ignores.
            return QFileDialog::getOpenFileName(
                nullptr, QString(), QString(), QStringLiteral("HTML and XML files (*.html *.xml)"));
        };
        d.message = [](const QString &) {};
        d.beep = [] { QApplication::beep(); };
        d.openHelp = [] {};
        return d;
    }();
    return s;
}

WNDVerificationFileName *WNDVerificationFileName::instance()
{
    QPointer<WNDVerificationFileName> &window = theWindow();
    // A window that is already open is returned as it is, with its chosen file.
    if (!window) {
        window = new WNDVerificationFileName;
        window->show();
    }
    return window;
}

WNDVerificationFileName *WNDVerificationFileName::existing()
{
    return theWindow();
}

WNDVerificationFileName::WNDVerificationFileName() : WindowMenuWindow(nullptr, WindowFrame::Document)
{
    Layout();
    CreateControls();
    AddMenuHandlers();
}

WNDVerificationFileName::~WNDVerificationFileName() = default;

void WNDVerificationFileName::Layout()
{
    setObjectName(QStringLiteral("WNDVerificationFileName"));
    setWindowTitle(QStringLiteral("Select Verification File"));
    // Closing destroys the window and its controls, so the chosen file is not carried over to the
    // next opening.
    setAttribute(Qt::WA_DeleteOnClose);
    // The customize hint switches off the default title bar buttons, leaving the title and the
    // close button to suit the fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(445, 210);
    setAcceptDrops(true);
}

void WNDVerificationFileName::CreateControls()
{
    QWidget *content = contentArea();
    m_icon = new cAppIcon(content);
    m_icon->setObjectName(QStringLiteral("cAppIcon1"));
    m_icon->setGeometry(20, 14, cAppIcon::kSide, cAppIcon::kSide);

    const QFont small = DesignFit::designFont(content, 11);
    m_intro = DesignFit::plainLabel(content,
        QStringLiteral("Download the verification file from your Webmaster Tools account and then press the 'Select "
                       "Verification File...' button to publish it."),
        QRect(96, 14, 329, 55), small);
    m_intro->setObjectName(QStringLiteral("StaticText1"));

    m_choose = new QPushButton(QStringLiteral("Select Verification File..."), content);
    m_choose->setObjectName(QStringLiteral("PushButton1"));
    m_choose->setGeometry(171, 73, 179, 20);
    m_choose->setAutoDefault(false);
    connect(m_choose, &QPushButton::clicked, this, &WNDVerificationFileName::PushButton1_Action);

    m_path = DesignFit::plainLabel(content, QStringLiteral("<no selection>"), QRect(96, 105, 329, 49), small);
    m_path->setObjectName(QStringLiteral("txtPath"));

    m_help = new QPushButton(QStringLiteral("?"), content);
    m_help->setObjectName(QStringLiteral("BevelButton1"));
    m_help->setGeometry(20, 162, 37, 44);
    m_help->setFont(DesignFit::designFont(content, 11, true));
    m_help->setFocusPolicy(Qt::NoFocus);
    m_help->setAutoDefault(false);
    connect(m_help, &QPushButton::clicked, this, &WNDVerificationFileName::BevelButton1_Action);

    m_publish = new QPushButton(QStringLiteral("Publish\u2026"), content);
    m_publish->setObjectName(QStringLiteral("PBPublishFTP"));
    m_publish->setGeometry(343, 170, 82, 20);
    m_publish->setDefault(true);
    // Stays off until SetVerificationFile has a path, so a click cannot publish an empty one.
    m_publish->setEnabled(false);
    connect(m_publish, &QPushButton::clicked, this, &WNDVerificationFileName::PBPublishFTP_Action);
}

void WNDVerificationFileName::AddMenuHandlers()
{
    MenuDispatcher::bind(this, QStringLiteral("FileClose"), [this] {
        close();
        return true;
    });
}

bool WNDVerificationFileName::isVerificationFile(const QString &file)
{
    // Only the name counts, not the content: "Key.HTML" passes and "key.htm" does not. Taking the
    // file name first keeps a dot in a folder's name from being read as the extension.
    const QString extension = FileCommands::ExtractExtension(QFileInfo(file).fileName()).toLower();
    return extension == u"html" || extension == u"xml";
}

void WNDVerificationFileName::SetVerificationFile(const QString &file)
{
    // An empty path leaves the earlier choice, its label and the button untouched. The extension
    // is not tested here; the dialog's filter and droppedFile do that beforehand.
    if (file.isEmpty())
        return;
    m_publish->setEnabled(true);
    m_file = file;
    // The label gets a display form of the path, while m_file keeps the one used for publishing.
    m_path->setText(FileCommands::GetDisplayPath(file));
}

void WNDVerificationFileName::PushButton1_Action()
{
    SetVerificationFile(services().chooseFile(this));
}

void WNDVerificationFileName::PBPublishFTP_Action()
{
    // The file published is the one returned here, which need not be m_file. An empty result
    // leaves this window open, so that another file can be chosen.
    const QString file = Trevik_Resources::GetCorrectVerificationFile(m_file, services().message);
    if (file.isEmpty())
        return;
    // The site and the caller are asked for at the moment of publishing, not when this window
    // opened. A publishing window that is already open is reused.
    WNDFTPUpload::instance()->ShowMe(services().currentURL(), {file}, services().caller());
    close();
}

void WNDVerificationFileName::BevelButton1_Action()
{
    services().openHelp();
}

void WNDVerificationFileName::dragEnterEvent(QDragEnterEvent *event)
{
    // Qt delivers a drop only after the drag was accepted, so this uses the same test as
    // dropEvent.
    if (!droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void WNDVerificationFileName::dropEvent(QDropEvent *event)
{
    const QString file = droppedFile(event->mimeData());
    if (file.isEmpty()) {
        services().beep();
        return;
    }
    event->acceptProposedAction();
    SetVerificationFile(file);
}
