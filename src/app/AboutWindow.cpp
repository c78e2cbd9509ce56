#include "AboutWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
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
QPointer<AboutWindow> &theWindow()
{
    static QPointer<AboutWindow> window;
    return window;
}

constexpr int kWidth = 284;
constexpr int kHeightWithCredits = 335;
constexpr int kHeightCompact = 187;
constexpr int kCopyrightTopWithCredits = 280;
constexpr int kCopyrightTopCompact = 132;
constexpr int kCreditsPointSize = 12;

const QPixmap &productPicture(qreal ratio)
{
    // Loaded once, kept for later paints.
    static QPixmap picture;
    static bool loaded = false;
    if (!loaded) {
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
        move(area.center() - QPoint(kWidth / 2, kHeightWithCredits / 2));
    }
    m_icon = new IconCanvas(this);
    m_icon->setObjectName(QStringLiteral("AppIconCanvas"));
    m_icon->setGeometry(110, 8, 64, 64);
    m_icon->setAttribute(Qt::WA_TranslucentBackground);
    m_icon->setFocusPolicy(Qt::NoFocus);

    m_name = makeLabel(this, QStringLiteral("StatAppName"), {20, 86, 244, 16}, 14, true);
    m_version = makeLabel(this, QStringLiteral("StatAppVersion"), {20, 112, 244, 12}, 10, false);
    StatAppVersion_Open();

    m_credits = new QTextEdit(this);
    m_credits->setObjectName(QStringLiteral("EditAppCredits"));
    m_credits->setGeometry(0, 132, kWidth, 140);
    m_credits->setReadOnly(true);
    m_credits->setAcceptRichText(true);
    m_credits->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_credits->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_credits->setStyleSheet(QStringLiteral("QTextEdit { background: white; }"));
    QFont creditsFont = m_credits->font();
    creditsFont.setPointSize(kCreditsPointSize);
    m_credits->setFont(creditsFont);
    auto *anchors = new AnchorLayout(this);
    anchors->add(m_credits, AnchorLayout::LockAll);

    m_copyright = makeLabel(this, QStringLiteral("StatAppCopyright"), {20, 280, 244, 30}, 10, false);
    m_copyright->setWordWrap(true);
}

void AboutWindow::AddMenuHandlers()
{
    MenuDispatcher::bind(this, QStringLiteral("FileClose"), [this] { return _FileClose_Action(); });
    MenuDispatcher::bind(this, QStringLiteral("FileCloseWindow"), [this] { return _FileClose_Action(); });
}

bool AboutWindow::_FileClose_Action()
{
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
    if (UseCredits) {
        SetCreditsFieldText(QString(), true);
        m_copyright->move(m_copyright->x(), kCopyrightTopWithCredits);
        m_credits->show();
        setFixedSize(kWidth, kHeightWithCredits);
    } else {
        m_credits->hide();
        m_copyright->move(m_copyright->x(), kCopyrightTopCompact);
        setFixedSize(kWidth, kHeightCompact);
    }
}

void AboutWindow::SetCreditsFieldText(const QString &text, bool useMarkup)
{
    m_credits->setPlainText(text);
    if (useMarkup) {
        QTextDocument *doc = m_credits->document();
        const int defaultSize = m_credits->font().pointSize();
        auto sizeAt = [&](int position) {
            QTextCursor probe(doc);
            probe.setPosition(position);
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
                applySize(cursor, saved);
            }
        }
    }
    m_credits->moveCursor(QTextCursor::Start);
    m_credits->verticalScrollBar()->setValue(0);
}
