/*
 * Runs one add or edit as a single blocking exchange. askEdit passes the site's limits to the one
 * open editor, shows it modally, copies the answer and closes it. OK checks the fields and only
 * hides the window, so that the values can still be read from the controls; a close clears OK
 * instead. Two flags carry the state: OK tells an answer from a cancel, and m_waiting tells
 * closeEvent whether the waiting call will delete the editor. A disabled address field marks the
 * editing of several pages.
 */
#include "WNDEditURL.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "SelectDateBevel.h"
#include "core/ui/Resources.h"
#include "ui/controls/TextAreaUndo.h"
#include "ui/controls/cRetinaCanvas.h"
#include "ui/dialogs/logic/URLEditorChecks.h"

namespace
{
QPointer<WNDEditURL> &openEditor()
{
    // The guarded pointer turns null by itself if the editor is destroyed along with its parent.
    static QPointer<WNDEditURL> editor;
    return editor;
}

// A missing picture leaves the corner empty; it is no reason for a message.
QPixmap resourcePicture(const QString &name)
{
    return QPixmap(QDir(Resources::GetResourceFolder()).filePath(name));
}

void setupTextArea(TextAreaUndo *area, const QRect &at)
{
    area->setGeometry(at);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    area->setTabChangesFocus(true);
}
} // namespace

WNDEditURL *WNDEditURL::instance(QWidget *parent)
{
    // An editor that is already open is returned with the parent it has; showModalOver changes the
    // parent if needed.
    QPointer<WNDEditURL> &editor = openEditor();
    if (!editor)
        editor = new WNDEditURL(parent);
    return editor;
}

std::optional<URLitem> WNDEditURL::askAdd(QWidget *parent, const QString &siteURL, const AddressTaken &taken)
{
    // A null item is what selects adding in askEdit.
    return askEdit(nullptr, parent, siteURL, taken);
}

std::optional<URLitem> WNDEditURL::askEdit(
    const URLitem *item, QWidget *parent, const QString &siteURL, const AddressTaken &taken)
{
    QPointer<WNDEditURL> editor = instance(parent);
    // Both limits must be in place before the window is shown, because BTNOK_Action reads them
    // during the wait.
    editor->SiteURL = siteURL;
    editor->Taken = taken;
    if (item)
        editor->EditURL(item, parent);
    else
        editor->AddURL(parent);
    // After Cancel the editor is gone and a fresh one would answer nothing.
    std::optional<URLitem> answer;
    if (editor && editor->OK)
        answer = editor->u;
    // Closing comes after the copy, since closeEvent sets OK back to false and schedules the
    // deletion.
    if (editor)
        editor->close();
    return answer;
}

WNDEditURL::WNDEditURL(QWidget *parent) : WindowMenuWindow(parent, WindowFrame::Sheet)
{
    Layout();
    CreateControls();
}

WNDEditURL::~WNDEditURL() = default;

void WNDEditURL::Layout()
{
    setObjectName(QStringLiteral("WNDEditURL"));
    setWindowTitle(QStringLiteral("Edit URL"));
    // With the customize hint the window gets just the title and close button named here.
    setWindowFlags(windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(517, 391);
}

QLabel *WNDEditURL::addLabel(QWidget *content, const char *name, const QString &text, const QRect &at)
{
    auto *label = new QLabel(text, content);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(at);
    // Right-aligned captions end at 20 + 163 = 183, which leaves a gap of 12 before the fields at
    // 195.
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

void WNDEditURL::CreateControls()
{
    QWidget *content = contentArea();
    m_globe = new cRetinaCanvas(content);
    m_globe->setObjectName(QStringLiteral("Canvas1"));
    m_globe->setGeometry(19, 15, 32, 32);
    m_globe->picNormal = resourcePicture(QStringLiteral("networkglobe.png"));
    m_globe->picRetina = resourcePicture(QStringLiteral("networkglobe@2x.png"));

    m_intro = new QLabel(QStringLiteral("Enter your web page details below"), content);
    m_intro->setObjectName(QStringLiteral("StaticText5"));
    m_intro->setGeometry(62, 15, 344, 32);
    m_intro->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_separator = new QFrame(content);
    m_separator->setObjectName(QStringLiteral("Separator1"));
    m_separator->setFrameShape(QFrame::HLine);
    m_separator->setFrameShadow(QFrame::Sunken);
    m_separator->setGeometry(62, 59, 427, 5);

    createFields(content);
    createButtons(content);
}

void WNDEditURL::createFields(QWidget *content)
{
    m_label1 = addLabel(content, "StaticText1", QStringLiteral("Web Page Link:"), QRect(20, 76, 163, 20));
    m_url = new TextAreaUndo(content);
    m_url->setObjectName(QStringLiteral("TXTURL"));
    setupTextArea(m_url, QRect(195, 75, 302, 69));
    connect(m_url, &TextAreaUndo::TextChange, this, &WNDEditURL::TXTURL_TextChange);

    m_label2 = addLabel(content, "StaticText2", QStringLiteral("Date Modified:"), QRect(20, 158, 163, 20));
    m_date = new SelectDateBevel(content);
    m_date->setObjectName(QStringLiteral("BVLModifiedDate"));
    m_date->setGeometry(195, 158, 132, 22);
    // This caption stands until a date is set; the button then still holds no date, and none is
    // handed back.
    m_date->setCaption(QStringLiteral("Untitled"));
    m_date->setFocusPolicy(Qt::NoFocus);

    m_label3 = addLabel(content, "StaticText3", QStringLiteral("Priority:"), QRect(20, 192, 163, 20));
    m_priority = new QComboBox(content);
    m_priority->setObjectName(QStringLiteral("popPriority"));
    m_priority->setGeometry(195, 191, 132, 20);
    m_priority->addItems(URLEditorChecks::priorityRows());
    // Filling an empty combo box selects its first row; -1 undoes that, so an untouched list means
    // no value rather than the first one.
    m_priority->setCurrentIndex(-1);

    m_label4 = addLabel(content, "StaticText4", QStringLiteral("Change Frequency:"), QRect(20, 223, 163, 20));
    m_frequency = new QComboBox(content);
    m_frequency->setObjectName(QStringLiteral("popFrequency"));
    m_frequency->setGeometry(195, 222, 132, 20);
    m_frequency->addItems(URLEditorChecks::frequencyRows());
    m_frequency->setCurrentIndex(-1);
    // The designed height is too low for larger fonts.
    for (QComboBox *popup : {m_priority, m_frequency})
        popup->resize(popup->width(), qMax(popup->height(), popup->minimumSizeHint().height()));

    m_foundOnLabel = addLabel(content, "Label1", QStringLiteral("Referring URL:"), QRect(20, 255, 163, 20));
    m_foundOn = new TextAreaUndo(content);
    m_foundOn->setObjectName(QStringLiteral("TXTFoundOnURL"));
    setupTextArea(m_foundOn, QRect(195, 255, 302, 83));
    // For information only: buildResult does not hand the referring address back.
    m_foundOn->setReadOnly(true);
}

void WNDEditURL::createButtons(QWidget *content)
{
    m_problem = new QLabel(content);
    m_problem->setObjectName(QStringLiteral("lblProblem"));
    m_problem->setGeometry(20, 345, 297, 40);
    m_problem->setWordWrap(true);
    m_problem->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_cancel = new QPushButton(QStringLiteral("Cancel"), content);
    m_cancel->setObjectName(QStringLiteral("PushButton2"));
    m_cancel->setGeometry(327, 351, 79, 20);
    m_cancel->setAutoDefault(false);
    setCancelButton(m_cancel);
    connect(m_cancel, &QPushButton::clicked, this, &WNDEditURL::PushButton2_Action);

    m_ok = new QPushButton(QStringLiteral("OK"), content);
    m_ok->setObjectName(QStringLiteral("BTNOK"));
    m_ok->setGeometry(418, 351, 79, 20);
    m_ok->setDefault(true);
    // The address starts empty; TXTURL_TextChange or EditURL enables the button.
    m_ok->setEnabled(false);
    connect(m_ok, &QPushButton::clicked, this, &WNDEditURL::BTNOK_Action);
}

void WNDEditURL::TXTURL_TextChange()
{
    // Only emptiness counts here; OK checks the address itself.
    m_ok->setEnabled(!m_url->toPlainText().isEmpty());
    // The reason belonged to the text as it was when OK was pressed.
    m_problem->clear();
}

void WNDEditURL::AddURL(QWidget *parent)
{
    // Returns only when the editor has been hidden or closed, so the result is built from the
    // final field values.
    showModalOver(parent);
    buildResult(false);
}

void WNDEditURL::EditURL(const URLitem *item, QWidget *parent)
{
    if (item) {
        // An item without an address leaves the field disabled, and both BTNOK_Action and
        // buildResult read that state to skip the address.
        if (!item->URL.isEmpty()) {
            m_url->setPlainText(item->URL);
            m_foundOn->setPlainText(item->referringURL);
        } else {
            // Several pages at once: their addresses stay as they are.
            m_ok->setEnabled(true);
            m_url->setEnabled(false);
        }
        // Kept aside because no control shows it; buildResult puts it back into the answer.
        Id = item->ID;
        m_priority->setCurrentIndex(URLEditorChecks::priorityRow(item->Priority));
        m_frequency->setCurrentIndex(URLEditorChecks::frequencyRow(item->Frequency));
        // A missing or invalid date leaves the button without one. A valid one is held as the
        // start of its day, and only the day is read back.
        if (item->InternalDate && item->InternalDate->isValid())
            m_date->SetDate(item->InternalDate->startOfDay());
    }
    showModalOver(parent);
    buildResult(true);
}

void WNDEditURL::showModalOver(QWidget *parent)
{
    // Passing the flags keeps the editor a window of its own; setParent without them would embed
    // it in the parent.
    if (parent && parentWidget() != parent)
        setParent(parent, windowFlags());
    // Follows setParent, which resets the position. For a parent at 100, 100 sized 1000 by 800 the
    // centres are 599, 499 and 258, 195, so the editor goes to 341, 304.
    if (parent)
        move(parent->geometry().center() - rect().center());
    // The editor may be destroyed during the wait, and the flag must not be written then.
    QPointer<WNDEditURL> self(this);
    m_waiting = true;
    showModal();
    if (self)
        m_waiting = false;
}

void WNDEditURL::buildResult(bool withId)
{
    // Set even after a cancel, so OK and not u tells whether there is an answer.
    u = URLitem {};
    if (!OK) {
        // Cancelled: the editor was closed and is let go now.
        deleteLater();
        return;
    }
    // Several pages give an empty address here, and a list without a choice gives an empty string.
    u->URL = m_url->isEnabled() ? URLEditorChecks::cleanURL(m_url->toPlainText()) : QString();
    u->Priority = m_priority->currentIndex() >= 0 ? m_priority->currentText() : QString();
    u->Frequency = m_frequency->currentIndex() >= 0 ? m_frequency->currentText() : QString();
    // Without this, as when adding, the ID stays as a new URLitem has it.
    if (withId)
        u->ID = Id;
    if (m_date->DateModified())
        u->Modified(m_date->DateModified()->date());
}

void WNDEditURL::BTNOK_Action()
{
    URLEditorChecks::Entry entry;
    // With several pages there is no single address to check.
    entry.singlePage = m_url->isEnabled();
    entry.url = m_url->toPlainText();
    entry.siteURL = SiteURL;
    entry.taken = Taken;
    entry.priority = m_priority->currentIndex() >= 0 ? m_priority->currentText() : QString();
    entry.frequency = m_frequency->currentIndex() >= 0 ? m_frequency->currentText() : QString();
    if (m_date->DateModified())
        entry.date = m_date->DateModified()->date();
    const QString problem = URLEditorChecks::problem(entry);
    m_problem->setText(problem);
    // The label has a fixed height, so the tooltip carries the whole reason as well.
    m_problem->setToolTip(problem);
    if (!problem.isEmpty())
        return;
    // Set before the window is hidden, because buildResult tests it once the wait ends. hide is
    // used instead of close, as closeEvent would clear it again.
    OK = true;
    hide();
}

void WNDEditURL::PushButton2_Action()
{
    close();
}

void WNDEditURL::closeEvent(QCloseEvent *event)
{
    // The base class goes first because it may refuse the close, and then nothing here may change.
    WindowMenuWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    // Deletion comes later, so the pointer is cleared now; otherwise instance() could return an
    // editor that is about to go.
    if (openEditor() == this)
        openEditor() = nullptr;
    OK = false;
    // A close inside the wait is let go by the waiting call.
    if (!m_waiting)
        deleteLater();
}
