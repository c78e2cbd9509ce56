/*
 * Turns a few popups and a text field into one LinkFilter and back. instance() hands out the
 * single open dialog; ShowMe notes the receiver, lets restore() fill the controls from an existing
 * filter and shows the window without waiting for an answer. Choosing an action decides which
 * control beside it is visible, using lists that popAction_Open attached to the rows, so that call
 * must come before any action is selected. OK converts the rows back to codes, sends a new filter
 * to the receiver and closes.
 */
#include "WNDFilter.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include "PopupFit.h"
#include "core/mLocalization.h"
#include "core/ui/Resources.h"
#include "crawl/MessageReceiver.h"
#include "filters/FilterEditorRules.h"
#include "ui/controls/EnhancedPopup.h"
#include "ui/dialogs/SelectDateBevel.h"
#include "ui/controls/TextFieldUndo.h"
#include "ui/controls/cRetinaCanvas.h"

namespace
{
// The QPointer turns null by itself when the closed dialog is deleted, which is how instance()
// knows to build a fresh one.
QPointer<WNDFilter> &openDialog()
{
    static QPointer<WNDFilter> dialog;
    return dialog;
}

// The group box's children are designed in window coordinates.
const QPoint kGroupOrigin(22, 106);

// Rows go in before the caller connects any signal, so filling a popup runs no change handler.
QComboBox *makePopup(QWidget *parent, const QString &name, const QRect &designed, const QStringList &rows)
{
    auto *popup = new QComboBox(parent);
    popup->setObjectName(name);
    popup->addItems(rows);
    popup->setCurrentIndex(0);
    popup->setGeometry(designed);
    return popup;
}

// The larger of the asked size and the widget's own size wins. A font set in pixels reports a
// point size of -1, and then the asked size is used.
QFont sized(const QWidget *widget, int pointSize)
{
    QFont font = widget->font();
    font.setPointSize(qMax(pointSize, font.pointSize()));
    return font;
}
} // namespace

WNDFilter *WNDFilter::instance()
{
    // Bound by reference, so that a new dialog is stored in the static pointer itself and found by
    // the next call.
    QPointer<WNDFilter> &dialog = openDialog();
    if (!dialog)
        dialog = new WNDFilter;
    return dialog;
}

WNDFilter::WNDFilter() : WindowMenuWindow(nullptr, WindowFrame::MovableModal)
{
    setAttribute(Qt::WA_DeleteOnClose);
    showMessage = [this](const QString &text) { QMessageBox::information(this, QString(), text); };
    Layout();
    CreateControls();
    // The controls' opening handlers run before ShowMe fills them.
    popAction_Open();
    BVLEnterDate_Open();
}

WNDFilter::~WNDFilter() = default;

void WNDFilter::Layout()
{
    setObjectName(QStringLiteral("WNDFilter"));
    setWindowTitle(QStringLiteral("New Filter"));
    // CustomizeWindowHint drops the default title-bar buttons and leaves the caption alone.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(479, 271);
}

void WNDFilter::CreateControls()
{
    QWidget *window = contentArea();
    createActionRow(window);
    createCondition(window);
    createHeading(window);
    createButtons(window);
    setTabIndex(m_canvas, 0);
    setTabIndex(m_staticText9, 1);
    setTabIndex(m_separator, 2);
    setTabIndex(m_staticText1, 3);
    setTabIndex(m_popAction, 4);
    setTabIndex(m_popOptions, 5);
    setTabIndex(m_group, 6);
    setTabIndex(m_cancel, 7);
    setTabIndex(m_ok, 8);
    // The column popup is created last inside the group, so the focus order column, comparison,
    // value has to be set explicitly.
    setTabOrder(m_popColumn, m_popFilterURL);
    setTabOrder(m_popFilterURL, m_txtFilterURL);
}

void WNDFilter::createActionRow(QWidget *window)
{
    m_popOptions = new EnhancedPopup(window);
    m_popOptions->setObjectName(QStringLiteral("popOptions"));
    m_popOptions->setGeometry(286, 74, 163, 20);
    m_popOptions->setFont(sized(m_popOptions, 12));
    m_popOptions->hide();

    m_date = new SelectDateBevel(window);
    m_date->setObjectName(QStringLiteral("BVLEnterDate"));
    // The same rectangle as the option popup. popAction_Change shows at most one of the two,
    // because the row that shows the date has no option list.
    m_date->setGeometry(286, 74, 163, 20);
    m_date->setCaption(QStringLiteral("Enter Date"));
    m_date->setBevel(3);
    m_date->setButtonType(0);
    m_date->setCaptionAlign(3);
    m_date->setCaptionDelta(0);
    m_date->setCaptionPlacement(1);
    m_date->setUseSystemTextColor(true);
    m_date->setFocusPolicy(Qt::NoFocus);
    m_date->hide();

    m_staticText1 = new QLabel(QStringLiteral("Action:"), window);
    m_staticText1->setObjectName(QStringLiteral("StaticText1"));
    m_staticText1->setGeometry(34, 74, 63, 20);
    m_staticText1->setFont(sized(m_staticText1, 12));

    m_popAction =
        makePopup(window, QStringLiteral("popAction"), QRect(91, 74, 179, 20), FilterEditorRules::actionCaptions());
    // Connected once the rows are in place. The handler has not run for row 0 at this point, which
    // is why both option controls are hidden by hand above.
    connect(m_popAction, &QComboBox::currentIndexChanged, this, &WNDFilter::popAction_Change);
}

void WNDFilter::createCondition(QWidget *window)
{
    m_group = new QGroupBox(QStringLiteral("Condition:"), window);
    m_group->setObjectName(QStringLiteral("GroupBox2"));
    m_group->setGeometry(22, 106, 437, 110);

    // Subtracting the origin turns window coordinates into the group's own: (234, 142) becomes
    // (212, 36).
    m_popFilterURL = makePopup(m_group, QStringLiteral("popFilterURL"),
        QRect(QPoint(234, 142) - kGroupOrigin, QSize(146, 20)), FilterEditorRules::comparisonCaptions());

    m_txtFilterURL = new TextFieldUndo(m_group);
    m_txtFilterURL->setObjectName(QStringLiteral("txtFilterURL"));
    m_txtFilterURL->setGeometry(QRect(QPoint(43, 174) - kGroupOrigin, QSize(394, 22)));
    connect(m_txtFilterURL, &TextFieldUndo::TextChange, this, &WNDFilter::txtFilterURL_TextChange);
    // The handler answers true for a key that is refused and false for one that may go on.
    m_txtFilterURL->onKeyDown = [this](const QString &key) { return txtFilterURL_KeyDown(key); };

    m_popColumn = makePopup(m_group, QStringLiteral("PopColumn"), QRect(QPoint(43, 142) - kGroupOrigin, QSize(179, 20)),
        FilterEditorRules::columnCaptions());
}

void WNDFilter::createHeading(QWidget *window)
{
    m_canvas = new cRetinaCanvas(window);
    m_canvas->setObjectName(QStringLiteral("Canvas1"));
    m_canvas->setGeometry(20, 14, 32, 32);
    // Decoration only: a missing picture leaves the box empty, unannounced.
    const QString picture = Resources::GetFile(QStringLiteral("action.png"), false);
    if (QFileInfo(picture).isFile()) {
        m_canvas->picRetina = Resources::GetPNGPicture(QStringLiteral("action.png"));
        // A standard screen shows the same picture scaled down rather than
        // an empty box.
        m_canvas->picNormal = m_canvas->picRetina.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    m_staticText9 = new QLabel(QStringLiteral("Enter your filter conditions below"), window);
    m_staticText9->setObjectName(QStringLiteral("StaticText9"));
    m_staticText9->setGeometry(64, 14, 385, 32);

    m_separator = new QFrame(window);
    m_separator->setObjectName(QStringLiteral("Separator2"));
    m_separator->setFrameShape(QFrame::HLine);
    m_separator->setFrameShadow(QFrame::Sunken);
    m_separator->setGeometry(20, 52, 439, 9);
}

void WNDFilter::createButtons(QWidget *window)
{
    m_cancel = new QPushButton(QStringLiteral("Cancel"), window);
    m_cancel->setObjectName(QStringLiteral("PushButton1"));
    m_cancel->setGeometry(253, 228, 89, 20);
    // An autoDefault button takes over the Enter key while it has focus. With that off, OK stays
    // the default button.
    m_cancel->setAutoDefault(false);
    setCancelButton(m_cancel);
    connect(m_cancel, &QPushButton::clicked, this, &WNDFilter::PushButton1_Action);

    m_ok = new QPushButton(QStringLiteral("OK"), window);
    m_ok->setObjectName(QStringLiteral("BTNok"));
    m_ok->setGeometry(358, 228, 89, 20);
    m_ok->setAutoDefault(false);
    m_ok->setDefault(true);
    // The value field starts empty, so OK starts disabled; txtFilterURL_TextChange enables it.
    m_ok->setEnabled(false);
    connect(m_ok, &QPushButton::clicked, this, &WNDFilter::BTNok_Action);
}

void WNDFilter::Open()
{
    // Popups need more room here than designed; the rest is fitted after.
    const QSize grown = PopupFit::fitPopups(contentArea());
    // The window has a fixed size, so the content's growth has to be added to it here. isNull() is
    // true only when width and height are both 0.
    if (!grown.isNull())
        setFixedSize(size() + grown);
}

void WNDFilter::ShowMe(QWidget *parent, MessageReceiver *receiver, bool isEdit, const LinkFilterPtr &filter)
{
    DoEdit = isEdit;
    mMessage = receiver;
    // Without a filter nothing is written to the controls, so a new dialog keeps its designed rows
    // and an empty value.
    if (filter)
        restore(*filter);
    openWindow();
    // Centred on the screen of the window it is opened from.
    if (QScreen *screen = parent ? parent->screen() : nullptr) {
        // The frame rectangle includes the title bar, so the whole window is centred and not just
        // its content. availableGeometry() leaves out the space taken by system bars.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    raise();
    activateWindow();
}

void WNDFilter::restore(const LinkFilter &filter)
{
    // A column name without a row gives a negative number, and the popup then keeps its current
    // row.
    const int column = FilterEditorRules::rowForColumnName(filter.ColumnName);
    if (column >= 0)
        m_popColumn->setCurrentIndex(column);
    // Codes without a row (a damaged file) leave the designed rows.
    if (filter.TypeID >= 1 && filter.TypeID <= m_popAction->count())
        m_popAction->setCurrentIndex(int(filter.TypeID - 1));
    // Codes count from 1 and rows from 0: code 3 selects row 2, and a code equal to count()
    // selects the last row.
    if (filter.pFilterID >= 1 && filter.pFilterID <= m_popFilterURL->count())
        m_popFilterURL->setCurrentIndex(int(filter.pFilterID - 1));
    m_txtFilterURL->setText(filter.FilterString);
    // Called directly so that the state of OK does not depend on setText raising TextChange.
    txtFilterURL_TextChange();
    const QString option = FilterEditorRules::optionText(filter.ActionSQL);
    // This must follow the choice of the action above: changing the action row clears and refills
    // the option popup, which would discard a selection made earlier.
    m_popOptions->SelectText(option);
    if (const auto date = FilterEditorRules::parseDate(option))
        m_date->SetDate(QDateTime(*date, QTime(0, 0)));
}

void WNDFilter::BVLEnterDate_Open()
{
    // The date button shares the option popup's place and must stay visible
    // while the popup is hidden, so it belongs to the window.
    if (m_date->parentWidget() != contentArea())
        m_date->setParent(contentArea());
}

// The text is not trimmed, so a single space is enough to enable OK.
void WNDFilter::txtFilterURL_TextChange()
{
    m_ok->setEnabled(!m_txtFilterURL->text().isEmpty());
}

bool WNDFilter::txtFilterURL_KeyDown(const QString &key)
{
    // The column takes part in the decision, so the same key can be refused for one column and
    // accepted for another. Without a `showMessage` the key is still refused, just silently.
    if (!FilterEditorRules::refusesKey(key, m_popColumn->currentIndex()))
        return false;
    if (showMessage)
        showMessage(mLocalization::kDontUseSlash());
    return true;
}

// The lists are tied to row positions, so the order of the action captions must keep priority at
// row 1 and frequency at row 2. Rows without a list have no data, which popAction_Change reads as
// an empty tag.
void WNDFilter::popAction_Open()
{
    m_popAction->setItemData(1, FilterEditorRules::priorityOptions());
    m_popAction->setItemData(2, FilterEditorRules::frequencyOptions());
}

void WNDFilter::popAction_Change()
{
    const QString tag = m_popAction->currentData().toString();
    // Cleared for every action, so that options of the previous one cannot linger in the hidden
    // popup and reach BTNok_Action. A tag such as "a,b,c" then gives three rows with the first
    // selected.
    m_popOptions->clear();
    if (!tag.isEmpty()) {
        m_popOptions->addItems(tag.split(u','));
        m_popOptions->show();
        m_popOptions->setCurrentIndex(0);
    } else {
        m_popOptions->hide();
    }
    // Row 3 is the action with code 4, the one that takes a date.
    m_date->setVisible(m_popAction->currentIndex() == 3);
}

void WNDFilter::PushButton1_Action()
{
    close();
}

void WNDFilter::BTNok_Action()
{
    // The reverse of restore(): row 0 becomes code 1. The option text and the date are both passed
    // on with the code, whichever control is visible.
    const qint64 actionID = m_popAction->currentIndex() + 1;
    const QString action =
        FilterEditorRules::actionText(actionID, m_popOptions->currentText(), m_date->FormattedDate());
    auto filter = std::make_shared<LinkFilter>();
    filter->AddFilter(actionID, m_popFilterURL->currentIndex() + 1, m_txtFilterURL->text(),
        FilterEditorRules::columnNameForRow(m_popColumn->currentIndex()), action);
    // The filter travels as a shared pointer, so the receiver can keep it after the dialog is
    // gone. DoEdit decides only the message name; the filter being edited is not touched here.
    if (mMessage)
        mMessage->ReceiveMessage(DoEdit ? kEditFilter : kAddFilter, QVariant::fromValue(filter));
    close();
}
