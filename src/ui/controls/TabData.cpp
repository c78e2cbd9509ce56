/*
 * Holds one tab's data and composes its picture at twice the tab's size. Setters store values, and
 * those for the caption and the enabled flag also set NeedsUpdate. Image then layers the state
 * picture, the small pictures and the caption into P. The tab bar writes size, hover and selection
 * straight into the public fields that Image reads.
 */
#include "TabData.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>

#include "core/ui/SemanticColors.h"
#include "core/ui/StringMeasure.h"
#include "platform/RuntimeException.h"
#include "platform/RuntimeExceptionPlus.h"
#include "ui/controls/DrawnAppearance.h"
#include "ui/controls/logic/TabBarLayout.h"

namespace
{
// The composition's font: the small system font at 22 on the doubled picture.
const QString kFontName = QStringLiteral("smallsystem");
constexpr int kFontSize = 22;
const QColor kDisabledCaption(0xA0, 0xA0, 0xA0);
} // namespace

TabData::TabData() = default;

TabData::TabData(const QString &label)
{
    setLabel(label);
}

void TabData::setLabel(const QString &label)
{
    mLabel = label;
    NeedsUpdate = true;
}

void TabData::setEnabled(bool enabled)
{
    // A null P is enough by itself to make Image compose again.
    P = QPixmap();
    NeedsUpdate = true;
    mEnabled = enabled;
}

void TabData::SetFile(const QString &file)
{
    // The path is stored before the check, so after the exception GetFile is empty while the
    // caption keeps its old text.
    pFile = file;
    if (file.isEmpty())
        throw NilObjectException(QStringLiteral("TabData.SetFile: no file"));
    setLabel(QFileInfo(file).fileName());
}

void TabData::AddTabOption(const QString &name, const QVariant &value)
{
    TabOptions.insert(name, value);
}

QVariant TabData::GetTabOption(const QString &name) const
{
    // A stored -1 cannot be told from a name never stored.
    return TabOptions.value(name, QVariant(qint64(-1)));
}

void TabData::SetPictures(const QPixmap &on, const QPixmap &defaultPicture, const QPixmap &onOver, const QPixmap &over)
{
    TabPicOn = on;
    TabPicDefault = defaultPicture;
    TabPicOnOver = onOver;
    TabPicOver = over;
}

void TabData::AddCustomPicture(const QPixmap &picture)
{
    // Without data the picture does not act as a button: Tabs::Event_MouseDown passes over it and
    // selects the tab.
    AddCustomPicture(picture, picture, picture, QVariant());
}

void TabData::AddCustomPicture(const QPixmap &image, const QPixmap &over, const QPixmap &down, const QVariant &data)
{
    auto picture = std::make_shared<TabPicture>();
    picture->Image = image;
    picture->ImageOver = over;
    picture->ImageDown = down;
    picture->Data = data;
    CustomPictures.append(picture);
}

QPixmap TabData::statePicture(bool over, bool selected) const
{
    if (selected)
        return over ? TabPicOnOver : TabPicOn;
    return over ? TabPicOver : TabPicDefault;
}

void TabData::DrawTabButton(QPainter &g, bool over, bool selected)
{
    if (TabPicOn.isNull())
        RuntimeExceptionPlus::DebugLog(QStringLiteral("Did not specify any Tab Pictures: call MakeTabPictures before "
                                                      "tabs are appended"));
    const QPixmap picture = statePicture(over, selected);
    if (picture.isNull())
        return;
    // The state picture is stretched by two to match the doubled canvas, so 150 wide becomes 300.
    g.drawPixmap(QRectF(0, 0, 2.0 * picture.width(), 2.0 * picture.height()), picture,
        QRectF(0, 0, picture.width(), picture.height()));
}

QPixmap TabData::Image()
{
    if (!NeedsUpdate && !P.isNull())
        return P;
    // A tab without area gets a null picture, which Tabs::DrawTabs skips.
    if (TabWidth < 1 || Height < 1) {
        P = QPixmap();
        return P;
    }
    P = QPixmap(int(2 * TabWidth), int(2 * Height));
    P.fill(Qt::transparent);
    QPainter g(&P);
    QFont font = StringFunctions::NamedFont(kFontName, 0);
    font.setPixelSize(kFontSize);
    g.setFont(font);
    g.setPen(DrawnAppearance::isDark() ? SemanticColors::controlTextColor() : QColor(Qt::black));
    DrawTabButton(g, Rollover, Selected);

    qint64 x = 0;
    for (qsizetype i = 0; i < CustomPictures.size(); ++i) {
        const QPixmap picture = CustomPictures.at(i)->GetImageToDraw();
        x += 4 + i * picture.width();
        g.drawPixmap(QPointF(double(x), double((Height - picture.height()) / 2)), picture);
    }
    // From here on x is the width withheld from the caption: one picture 16 wide gives 20, so a
    // tab 150 wide leaves 300 - 20 = 280.
    if (x > 0)
        x = CustomPictures.last()->GetImageToDraw().width() + 4;

    const QFontMetricsF metrics(font, &P);
    const QString caption = StringFunctions::TruncString(
        mLabel, int(2 * TabWidth - x), true, [&metrics](const QString &t) { return metrics.horizontalAdvance(t); });
    const qint64 captionX = TabBarLayout::captionX(LabelAlign, 2 * TabWidth, metrics.horizontalAdvance(caption), x);
    if (!mEnabled)
        g.setPen(kDisabledCaption);
    // drawText wants the baseline, so the ascent is added to the top margin: Height 30 and a font
    // height of 26 give a margin of (60 - 26) / 2 = 17.
    const double baseline = metrics.ascent() + double(qint64(2 * Height - qint64(metrics.height())) / 2);
    g.drawText(QPointF(double(captionX), baseline), caption);
    return P;
}
