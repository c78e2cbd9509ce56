/*
 * Finds controls whose text is cut off. problems() goes through a window and its visible
 * descendants and passes each to the check for its kind, which compares the room the text needs
 * with the room the control has and adds a line to a common list when that is too little.
 * problemsAt() does this for a window built under a scaled application font; that font belongs to
 * the whole process, so it is put back afterwards. Sizes are taken as they are at that moment, so
 * layouts must have run before a check.
 */
#include "FitCheck.h"

#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QRegularExpression>

namespace FitCheck
{
namespace
{
// Line breaks become blanks, so that a problem stays on one line. Text of more than 40 characters
// is cut to 39 and an ellipsis, 40 in all.
QString describe(const QWidget *control, const QString &text)
{
    QString shown = text.simplified();
    if (shown.size() > 40)
        shown = shown.left(39) + QChar(0x2026);
    const QString name = control->objectName().isEmpty() ? QStringLiteral("(unnamed)") : control->objectName();
    return QStringLiteral("%1 (%2 \"%3\")").arg(name, QString::fromLatin1(control->metaObject()->className()), shown);
}

QString problem(const QWidget *control, const QString &text, QSize needs, QSize has)
{
    return QStringLiteral("%1: text does not fit (needs %2×%3, has %4×%5)")
        .arg(describe(control, text))
        .arg(needs.width())
        .arg(needs.height())
        .arg(has.width())
        .arg(has.height());
}

// An exact match fits; too little in either direction does not.
bool fits(QSize needs, QSize has)
{
    return needs.width() <= has.width() && needs.height() <= has.height();
}

// The size of one line of text as a control draws it (with its mnemonic).
QSize lineSize(const QWidget *control, const QString &text)
{
    // The mnemonic flag keeps the ampersand out of the width: "&Open" is measured as "Open".
    return control->fontMetrics().size(Qt::TextShowMnemonic, text);
}

void checkLabel(const QLabel *label, QStringList &out)
{
    if (label->text().isEmpty() || (label->pixmap().isNull() == false))
        return;
    QSize needs;
    // A wrapped label is first given its own width as need, so only its height can fall short,
    // unless the word test below raises the width.
    if (label->wordWrap()) {
        // QLabel's own measure of the height its text takes at this width.
        needs = QSize(label->width(), label->heightForWidth(label->width()));
        // A single word longer than the width is cut too.
        const QStringList words = label->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // The advance of a word covers the glyphs alone, so the margins on both sides are added: a
        // word of 110 pixels with 4 pixels of margins needs 114.
        const int margins = label->contentsMargins().left() + label->contentsMargins().right() + 2 * label->margin();
        // Markup split at blanks would have its tags measured as words, so only plain text is
        // tested word by word.
        if (label->textFormat() != Qt::RichText && !Qt::mightBeRichText(label->text())) {
            for (const QString &word : words)
                needs.setWidth(qMax(needs.width(), label->fontMetrics().horizontalAdvance(word) + margins));
        }
    } else {
        // Without wrapping, the label's size hint already covers the full text and the margins.
        needs = label->sizeHint();
    }
    if (!fits(needs, label->size()))
        out << problem(label, label->text(), needs, label->size());
}

void checkButton(const QAbstractButton *button, QStringList &out)
{
    if (button->text().isEmpty())
        return;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    // Check boxes and radio buttons lose room to their indicator, so the style is asked for a
    // different rectangle for each kind.
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox *>(button)) {
        contents = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<const QRadioButton *>(button)) {
        contents = QStyle::SE_RadioButtonContents;
    } else if (!qobject_cast<const QPushButton *>(button)) {
        // Tool buttons and others: their own hint is what they need.
        if (!fits(button->sizeHint(), button->size()))
            out << problem(button, button->text(), button->sizeHint(), button->size());
        return;
    }
    // The part of the button the style leaves for its contents, which can be smaller than the
    // button itself.
    const QRect room = button->style()->subElementRect(contents, &option, button);
    QSize needs = lineSize(button, button->text());
    // The icon shares the row with the text: one 16 pixels wide adds 20, with 4 for the gap.
    if (!button->icon().isNull())
        needs.rwidth() += button->iconSize().width() + 4;
    if (!fits(needs, room.size()))
        out << problem(button, button->text(), needs, room.size());
}

void checkComboBox(const QComboBox *combo, QStringList &out)
{
    // With no text only the height matters. A combo box that is too low goes on to the comparison
    // below.
    if (combo->currentText().isEmpty() && combo->height() >= combo->minimumSizeHint().height())
        return;
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    // The edit field alone counts, since the arrow takes its share of the width.
    const QRect room =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    const QSize needs = lineSize(combo, combo->currentText());
    if (!fits(needs, room.size()))
        out << problem(combo, combo->currentText(), needs, room.size());
}

void checkLineEdit(const QLineEdit *field, QStringList &out)
{
    // A field scrolls its text sideways; it must be tall enough for a line,
    // and a read-only field wide enough for what it shows.
    const QString text = field->text().isEmpty() ? field->placeholderText() : field->text();
    const int lineHeight = field->minimumSizeHint().height();
    // A field that is too low is reported for that alone, so each field adds one line at most.
    if (field->height() < lineHeight) {
        out << problem(
            field, text.isEmpty() ? QStringLiteral("(empty)") : text, QSize(field->width(), lineHeight), field->size());
        return;
    }
    // The width matters only in a read-only field; in others the user can move through the text
    // while editing.
    if (!field->isReadOnly() || text.isEmpty())
        return;
    QStyleOptionFrame option;
    option.initFrom(field);
    // initFrom() does not know about the frame, so its width is filled in here for the style to
    // subtract.
    option.lineWidth =
        field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    // QLineEdit keeps 2 pixels free on each side of the text.
    const int room = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field).width() - 4;
    const int needs = field->fontMetrics().horizontalAdvance(text);
    if (needs > room)
        out << problem(field, text, QSize(needs, lineHeight), QSize(room, field->height()));
}

void checkGroupBox(const QGroupBox *box, QStringList &out)
{
    if (box->title().isEmpty())
        return;
    const QSize needs = lineSize(box, box->title());
    // Only the width is compared, because the box's height is mostly that of its contents.
    if (needs.width() > box->width())
        out << problem(box, box->title(), needs, box->size());
}
} // namespace

QStringList problems(QWidget *window)
{
    QStringList out;
    // findChildren() returns descendants at all depths but not the window itself, so that is put
    // in first.
    QList<QWidget *> controls {window};
    controls += window->findChildren<QWidget *>();
    for (QWidget *control : std::as_const(controls)) {
        // Asks whether the control would show if the window did, so controls on hidden pages are
        // left out. The window itself is checked even when hidden.
        if (control != window && !control->isVisibleTo(window))
            continue;
        // The first cast that succeeds decides, so a control gets one check at most; plain
        // containers match none.
        if (auto *label = qobject_cast<QLabel *>(control))
            checkLabel(label, out);
        else if (auto *button = qobject_cast<QAbstractButton *>(control))
            checkButton(button, out);
        else if (auto *combo = qobject_cast<QComboBox *>(control))
            checkComboBox(combo, out);
        else if (auto *field = qobject_cast<QLineEdit *>(control)) {
            // The editor inside an editable combo box is the combo's business.
            if (!qobject_cast<QComboBox *>(field->parentWidget()))
                checkLineEdit(field, out);
        } else if (auto *box = qobject_cast<QGroupBox *>(control))
            checkGroupBox(box, out);
    }
    return out;
}

QStringList problemsAt(double scale, const std::function<QWidget *()> &make)
{
    const QFont usual = QApplication::font();
    QFont larger = usual;
    // A font set in pixels reports a point size of -1 and is scaled by its pixels instead: 13 at
    // 1.5 gives 19.5, rounded to 20.
    if (usual.pointSizeF() > 0)
        larger.setPointSizeF(usual.pointSizeF() * scale);
    else
        larger.setPixelSize(qRound(usual.pixelSize() * scale));
    // Set before make() runs, so that sizes worked out while the window is being built already use
    // the larger font.
    QApplication::setFont(larger);
    // The window made is owned here, so make() must not return one that something else will
    // delete.
    std::unique_ptr<QWidget> window(make());
    window->show();
    QApplication::processEvents();
    QStringList found = problems(window.get());
    // The window goes before the usual font returns, so it never sees that change.
    window.reset();
    QApplication::setFont(usual);
    const QString prefix = QStringLiteral("at %1: ").arg(scale);
    for (QString &line : found)
        line.prepend(prefix);
    return found;
}

// Only the size changes; family and weight stay those of the current application font.
ScopedFont::ScopedFont(qreal pointSize) : m_saved(QApplication::font())
{
    QFont font = m_saved;
    font.setPointSizeF(pointSize);
    QApplication::setFont(font);
}

// Puts back the font found at construction, so nested objects must end in reverse order.
ScopedFont::~ScopedFont()
{
    QApplication::setFont(m_saved);
}

QStringList problemsAtEveryScale(const std::function<QWidget *()> &make)
{
    // Each call builds its own window and restores the font, so the two runs do not depend on each
    // other.
    return problemsAt(1.0, make) + problemsAt(1.5, make);
}
} // namespace FitCheck
