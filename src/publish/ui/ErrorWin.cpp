/*
 * Shows an error's title and message in a sheet whose controls are placed anew for each text.
 * Set() puts in the title, then fitText() picks one width for title and message, breaks the words
 * that exceed it, puts OK below and sizes the sheet; only then is the sheet opened. The measuring
 * uses the labels' own fonts, so CreateControls() has to set those first. The sheet deletes itself
 * when closed.
 */
#include "ErrorWin.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTextBoundaryFinder>

#include "platform/gui/DesignFit.h"
#include "publish/ui/SheetPlacement.h"

namespace
{
// The designed places.
constexpr int kTextLeft = 73;
constexpr int kTop = 10;
constexpr int kTitleHeight = 19;
constexpr int kMessageWidth = 210;
constexpr int kMessageHeight = 28;
constexpr int kOkTop = 72;
constexpr int kOkWidth = 69;
constexpr int kOkHeight = 20;
constexpr int kRightMargin = 20;
constexpr int kBottomMargin = 13;
constexpr int kIconSide = 48;
// The widest the message grows for a long word; a longer one is broken.
constexpr int kMaxMessageWidth = 440;

// Breaks the words wider than `width` into lines of whole characters that fit.
QString breakLongWords(const QString &text, const QFontMetrics &metrics, int width)
{
    // Gaps are copied as they stand, so line breaks and runs of spaces in the message survive;
    // only the words between them are cut.
    static const QRegularExpression space(QStringLiteral("\\s+"));
    QString out;
    qsizetype from = 0;
    QRegularExpressionMatchIterator gaps = space.globalMatch(text);
    auto word = [&](qsizetype start, qsizetype end) {
        const QString w = text.mid(start, end - start);
        if (metrics.horizontalAdvance(w) <= width) {
            out += w;
            return;
        }
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, w);
        qsizetype lineStart = 0;
        qsizetype last = 0;
        while (graphemes.toNextBoundary() >= 0) {
            const qsizetype at = graphemes.position();
            // With room for 10 equal characters, a 25-character word is cut when the 11th and the
            // 21st no longer fit, giving lines of 10, 10 and 5. Stepping by grapheme keeps a
            // letter and its combining marks together.
            if (at - lineStart > 1 && metrics.horizontalAdvance(w.mid(lineStart, at - lineStart)) > width) {
                out += w.mid(lineStart, last - lineStart) + u'\n';
                lineStart = last;
            }
            last = at;
        }
        out += w.mid(lineStart);
    };
    while (gaps.hasNext()) {
        const QRegularExpressionMatch gap = gaps.next();
        word(from, gap.capturedStart());
        out += gap.captured();
        from = gap.capturedEnd();
    }
    word(from, text.size());
    return out;
}

int longestWord(const QString &text, const QFontMetrics &metrics)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    int longest = 0;
    for (const QString &w : text.split(space, Qt::SkipEmptyParts))
        longest = qMax(longest, metrics.horizontalAdvance(w));
    return longest;
}
} // namespace

ErrorWin::ErrorWin(QWidget *parent) : QDialog(parent, Qt::Sheet | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("ErrorWin"));
    setWindowTitle(QStringLiteral("Error"));
    setAttribute(Qt::WA_DeleteOnClose);
    CreateControls();
}

ErrorWin::~ErrorWin() = default;

void ErrorWin::CreateControls()
{
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("IconCanvas"));
    m_icon->setGeometry(13, kTop, kIconSide, kIconSide);
    m_icon->setFocusPolicy(Qt::NoFocus);
    m_icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(kIconSide));

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("TitleField"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(DesignFit::designFont(this, 13, true));

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("MessageField"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_message->setFont(DesignFit::designFont(this, 11));

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OKButton"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &ErrorWin::OKButton_Action);

    setMinimumSize(64, 64);
    // An empty message gives the sheet a complete layout even before Set() is called.
    fitText(QString());
}

void ErrorWin::Set(QWidget *parent, const QString &title, const QString &message)
{
    // setParent() without flags would clear the window flags and turn the sheet into an ordinary
    // child widget.
    if (parent && parent != parentWidget())
        setParent(parent, windowFlags());
    // The title comes before the fit, which reads its size hint for the width.
    m_title->setText(title);
    fitText(message);
    SheetPlacement::openSheet(this);
}

void ErrorWin::fitText(const QString &message)
{
    const QFontMetrics metrics(m_message->font());
    const int margins = m_message->contentsMargins().left() + m_message->contentsMargins().right();
    const int wanted = qMax(longestWord(message, metrics) + margins, m_title->sizeHint().width());
    // Under a short title, a longest word of 300 pixels with margins gives a width of 300; one of
    // 600 gives 440 and is broken below.
    const int width = qBound(kMessageWidth, wanted, kMaxMessageWidth);
    m_message->setText(breakLongWords(message, metrics, width - margins));

    m_title->setGeometry(kTextLeft, kTop, width, kTitleHeight);
    const int messageTop = kTop + kTitleHeight + 1;
    const int messageHeight = qMax(kMessageHeight, m_message->heightForWidth(width));
    m_message->setGeometry(kTextLeft, messageTop, width, messageHeight);
    // At the designed message height OK lands at 30 + 28 + 14 = 72, its designed top; a message
    // 100 high pushes it to 144.
    const int okTop = qMax(kOkTop, messageTop + messageHeight + 14);
    m_ok->setGeometry(kTextLeft + width - kOkWidth, okTop, kOkWidth, kOkHeight);
    // A larger font makes the title and OK taller or wider; what stands
    // below moves down.
    DesignFit::growToText(this);
    const QRect ok = m_ok->geometry();
    // QRect's right() and bottom() are the last pixel inside, hence the + 1. Before any growth for
    // the font, the narrowest sheet is 73 + 210 + 20 = 303 wide.
    resize(qMax(ok.right(), m_message->geometry().right()) + 1 + kRightMargin, ok.bottom() + 1 + kBottomMargin);
}

void ErrorWin::OKButton_Action()
{
    // Closes for good (the sheet deletes itself); Escape rejects, the same.
    accept();
}
