#pragma once

// One picture button of the action bar: its normal, pointer-over and
// pressed pictures, their width, its place in the bar, its name, its pressed
// state and whether a click leaves it pressed. The bar lays it out, draws it
// and changes its state; the button draws nothing itself, but can build its
// normal and pressed pictures from one icon on the bar's background.

#include <QPixmap>
#include <QString>

class ActionButton
{
public:
    virtual ~ActionButton() = default;

    // A null normal picture is stored too, then raises NilObjectException
    // with the width left as it was.
    void SetPicture(const QPixmap &normal, const QPixmap &down, const QPixmap &over);
    QPixmap GetPictureNormal() const { return pPictureNormal; }
    QPixmap GetPictureDown() const { return pPictureDown; }
    QPixmap GetPictureOver() const { return pPictureOver; }
    // Width in points.
    qint64 GetWidth() const;
    qint64 Left() const { return pLeft; }
    void setLeft(qint64 x) { pLeft = x; }
    // Normal and pressed pictures from the icon on the standard background;
    // width < 1 takes the icon's width and 5 pixels either side. A null icon
    // or a missing background raises NilObjectException before any picture
    // is replaced.
    void CreateStandardButtonWithImage(const QPixmap &image, qint64 width);

    bool VALUE() const { return mVALUE; }
    void setVALUE(bool value) { mVALUE = value; }

    qint64 Align = 0;
    qint64 pWidth = 0;
    QString Identifier;
    bool Toggle = false;
    QString helptag;
    double scaleFactor = 0;

protected:
    QPixmap pPictureOver;
    QPixmap pPictureNormal;

private:
    QPixmap pPictureDown;
    qint64 pLeft = 0;
    bool mVALUE = false;
};
