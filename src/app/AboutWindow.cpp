#include "AboutWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include "App.h"
#include "core/AboutWinConstants.h"
#include "core/ui/Resources.h"
#include "platform/TextCompare.h"
#include "platform/gui/AnchorLayout.h"
#include "platform/gui/MenuDispatcher.h"

namespace
{
// The guarded pointer turns null when Qt deletes the closed window, so the next instance() builds
// a new one and existing() returns null.
QPointer<AboutWindow> &theWindow()
{
    static QPointer<AboutWindow> window;
    return window;
}

constexpr int kWidth = 284;
constexpr int kHeightWithCredits = 335;
constexpr int kCreditsPointSize = 12;
// The designed rows, top to bottom; a row grows when its text needs more.
constexpr int kNameTop = 86;
constexpr int kNameHeight = 16;
constexpr int kVersionGap = 10;
constexpr int kVersionHeight = 12;
constexpr int kCreditsGap = 8;
constexpr int kCreditsHeight = 140;
constexpr int kCopyrightGap = 8;
constexpr int kCopyrightHeight = 30;
constexpr int kBottomMargin = 25;

// The height a label needs for its text at its width, at least `designed`.
int rowHeight(const QLabel *label, int designed)
{
    // A wrapping label's height depends on its width, so the width must be set before this is
    // called. A 16 pixel row whose text needs 20 gets 20.
    const int needs = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
    return qMax(designed, needs);
}

const QPixmap &productPicture(qreal ratio)
{
    // Loaded once, kept for later paints.
    static QPixmap picture;
    static bool loaded = false;
    if (!loaded) {
        // Set before loading, so a missing file is not tried again on each paint. The ratio of the
        // first paint settles which picture is kept.
        loaded = true;
        const QDir folder(Resources::GetResourceFolder());
        const QString large = folder.filePath(QStringLiteral("Velmora128@2x.png"));
        if (ratio > 1 && QFileInfo::exists(large) && picture.load(large))
            picture.setDevicePixelRatio(2);
        else
            picture.load(folder.filePath(QStringLiteral("Velmora128.png")));
    }
    return picture;
}

// The product picture, drawn into the canvas's 64 x 64 pixels.
class IconCanvas final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QPixmap &picture = productPicture(devicePixelRatioF());
        if (picture.isNull())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(QRect(0, 0, 64, 64), picture);
    }
};

QLabel *makeLabel(QWidget *parent, const QString &name, QRect geometry, int pointSize, bool bold)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Designed sizes count one point a pixel, as the designed geometry does.
    QFont font = label->font();
    font.setPixelSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

// The leading decimal number of the first double-quoted value, fraction dropped; 0 when none.
int quotedSize(const QString &tag)
{
    const qsizetype open = tag.indexOf(u'"');
    if (open < 0)
        return 0;
    const qsizetype close = tag.indexOf(u'"', open + 1);
    // Without a closing quote the value runs to the end of the tag. Of "14.5" the first two
    // characters are digits, which gives 14; stopping at nine digits keeps toInt within an int.
    const QString value = tag.mid(open + 1, close < 0 ? -1 : close - open - 1);
    qsizetype digits = 0;
    while (digits < value.size() && value.at(digits).isDigit() && digits < 9)
        ++digits;
    return digits ? value.left(digits).toInt() : 0;
}
} // namespace

AboutWindow *AboutWindow::instance()
{
    if (!theWindow())
        theWindow() = new AboutWindow;
    return theWindow();
}

AboutWindow *AboutWindow::existing()
{
    return theWindow();
}

AboutWindow::AboutWindow()
    : QWidget(nullptr,
          Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
              Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("AboutWindow"));
    // With no parent to own it, the window is freed by closing.
    setAttribute(Qt::WA_DeleteOnClose);
    _CreateControls0();
    AddMenuHandlers();
}

AboutWindow::~AboutWindow() = default;

void AboutWindow::_CreateControls0()
{
    setWindowTitle(QString());
    setFixedSize(kWidth, kHeightWithCredits);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centres on the area free of panels: for 1920 x 1080 at the origin the centre is 959, 539
        // and the corner becomes 817, 372.
        move(area.center() - QPoint(kWidth / 2, kHeightWithCredits / 2));
    }
    m_icon = new IconCanvas(this);
    m_icon->setObjectName(QStringLiteral("AppIconCanvas"));
    m_icon->setGeometry(110, 8, 64, 64);
    m_icon->setAttribute(Qt::WA_TranslucentBackground);
    m_icon->setFocusPolicy(Qt::NoFocus);

    m_name = makeLabel(this, QStringLiteral("StatAppName"), {20, 86, 244, 16}, 14, true);
    m_version = makeLabel(this, QStringLiteral("StatAppVersion"), {20, 112, 244, 12}, 10, false);
    // The text has to be in place before SetupWindow measures the version row.
    StatAppVersion_Open();

    m_credits = new QTextEdit(this);
    m_credits->setObjectName(QStringLiteral("EditAppCredits"));
    m_credits->setGeometry(0, 132, kWidth, 140);
    m_credits->setReadOnly(true);
    m_credits->setAcceptRichText(true);
    m_credits->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_credits->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QFont creditsFont = m_credits->font();
    creditsFont.setPointSize(kCreditsPointSize);
    m_credits->setFont(creditsFont);
    m_anchors = new AnchorLayout(this);
    m_anchors->add(m_credits, AnchorLayout::LockAll);

    m_copyright = makeLabel(this, QStringLiteral("StatAppCopyright"), {20, 280, 244, 30}, 10, false);
    m_copyright->setWordWrap(true);
}

void AboutWindow::keyPressEvent(QKeyEvent *event)
{
    // Esc closes it like any dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AboutWindow::AddMenuHandlers()
{
    MenuDispatcher::bind(this, QStringLiteral("FileClose"), [this] { return _FileClose_Action(); });
    MenuDispatcher::bind(this, QStringLiteral("FileCloseWindow"), [this] { return _FileClose_Action(); });
}

bool AboutWindow::_FileClose_Action()
{
    // Qt defers the deletion that WA_DeleteOnClose asks for, so the window still exists when this
    // handler returns.
    close();
    return false;
}

void AboutWindow::StatAppVersion_Open()
{
    const App *app = App::instance();
    m_version->setText(app ? app->ShortVersion : QCoreApplication::applicationVersion());
}

void AboutWindow::Show(bool useCredits)
{
    UseCredits = useCredits;
    SetupWindow();
    show();
    raise();
    activateWindow();
}

void AboutWindow::SetupWindow()
{
    m_name->setText(QStringLiteral("Velmora"));
    m_copyright->setText(AboutWinConstants::kAppCopyright());
    // The designed rows, each grown to its text in the fonts of this desktop.
    // The window takes its size first: its anchors must not move them after.
    const int nameHeight = rowHeight(m_name, kNameHeight);
    const int versionTop = kNameTop + nameHeight + kVersionGap;
    const int versionHeight = rowHeight(m_version, kVersionHeight);
    const int creditsTop = versionTop + versionHeight + kCreditsGap;
    const int copyrightTop = UseCredits ? creditsTop + kCreditsHeight + kCopyrightGap : creditsTop;
    const int copyrightHeight = rowHeight(m_copyright, kCopyrightHeight);
    setFixedSize(kWidth, copyrightTop + copyrightHeight + kBottomMargin);
    m_name->setGeometry(m_name->x(), kNameTop, m_name->width(), nameHeight);
    m_version->setGeometry(m_version->x(), versionTop, m_version->width(), versionHeight);
    if (UseCredits) {
        SetCreditsFieldText(QString(), true);
        m_credits->setGeometry(0, creditsTop, kWidth, kCreditsHeight);
        m_credits->show();
    } else {
        m_credits->hide();
    }
    m_copyright->setGeometry(m_copyright->x(), copyrightTop, m_copyright->width(), copyrightHeight);
    // Runs last, when each row has its final geometry.
    m_anchors->capture();
}

// Strips the tags one at a time from the document itself. A font tag sizes all the text after it;
// its closing tag sets what follows back to the saved size. Take A, a font tag of size 14, B, the
// closing tag and C: B and C first become 14, then C returns to 12, leaving only B enlarged. Other
// tags are removed without effect.
void AboutWindow::SetCreditsFieldText(const QString &text, bool useMarkup)
{
    m_credits->setPlainText(text);
    if (useMarkup) {
        QTextDocument *doc = m_credits->document();
        const int defaultSize = m_credits->font().pointSize();
        auto sizeAt = [&](int position) {
            QTextCursor probe(doc);
            probe.setPosition(position);
            // charFormat() describes the character before the cursor, so the probe steps over the
            // one at position first. A size of 0 means none was set, hence the default.
            probe.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
            const qreal size = probe.charFormat().fontPointSize();
            return size > 0 ? int(size) : defaultSize;
        };
        auto applySize = [&](QTextCursor &cursor, int size) {
            QTextCharFormat format;
            format.setFontPointSize(size > 0 ? size : defaultSize);
            cursor.mergeCharFormat(format);
        };
        int saved = 0;
        for (;;) {
            // Read again in each turn, as the removal shifts the positions behind it. Each turn
            // deletes at least the two brackets, so the loop ends.
            const QString t = doc->toPlainText();
            const qsizetype p = t.indexOf(u'<');
            if (p < 0)
                break;
            const qsizetype q = t.indexOf(u'>', p);
            if (q < 0)
                break; // an unclosed tag ends the markup
            const QString tag = t.mid(p + 1, q - p - 1);
            const qsizetype blank = tag.indexOf(u' ');
            const QString name = blank < 0 ? tag : tag.left(blank);
            QTextCursor cursor(doc);
            cursor.setPosition(int(p));
            cursor.setPosition(int(q + 1), QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            cursor.setPosition(int(p));
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            if (TextCompare::equals(name, u"font")) {
                const int size = quotedSize(tag);
                saved = sizeAt(int(p));
                applySize(cursor, size);
            } else if (TextCompare::equals(name, u"/font")) {
                // A closing tag with no font tag before it finds saved at 0, which applySize turns
                // into the default size.
                applySize(cursor, saved);
            }
        }
    }
    m_credits->moveCursor(QTextCursor::Start);
    m_credits->verticalScrollBar()->setValue(0);
}
