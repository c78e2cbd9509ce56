#pragma once

// One tab of the workflow tab bar: caption, enabled flag, an optional file,
// named options, the geometry and state the bar writes into it, the four
// state pictures the bar hands it, and its small picture buttons. It
// composes its own picture at twice the tab's size for the bar to draw at
// half.
//
// A tab without its state pictures draws a blank background and notes the
// missing pictures in the debug log instead of opening a message box from
// inside a paint.

#include <memory>

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QVariant>

#include "ui/controls/TabPicture.h"

class TabData final
{
public:
    TabData();
    explicit TabData(const QString &label);

    // The file the tab stands for; setting it takes the file's name as the
    // caption. An empty path raises NilObjectException and clears the file.
    void SetFile(const QString &file);
    QString GetFile() const { return pFile; }

    void AddTabOption(const QString &name, const QVariant &value);
    // The stored value, or the integer -1 for a name never stored.
    QVariant GetTabOption(const QString &name) const;

    // The composed picture for the tab's current state.
    QPixmap Image();
    void SetPictures(const QPixmap &on, const QPixmap &defaultPicture, const QPixmap &onOver, const QPixmap &over);

    void AddCustomPicture(const QPixmap &picture);
    void AddCustomPicture(const QPixmap &image, const QPixmap &over, const QPixmap &down, const QVariant &data);

    QString Label() const { return mLabel; }
    void setLabel(const QString &label);
    bool Enabled() const { return mEnabled; }
    void setEnabled(bool enabled);

    QList<std::shared_ptr<TabPicture>> CustomPictures;
    qint64 TabIndex = 0;
    qint64 TabWidth = 0;
    qint64 Height = 0;
    qint64 left = 0;
    qint64 Top = 0;
    bool Selected = false;
    bool Rollover = false;
    bool NeedsUpdate = false;
    QPixmap P;
    qint64 LabelAlign = 0;

    // The state picture for the flags (tests and the composition).
    QPixmap statePicture(bool over, bool selected) const;

private:
    void DrawTabButton(class QPainter &g, bool over, bool selected);

    QString mLabel;
    QString pFile;
    QHash<QString, QVariant> TabOptions;
    QPixmap TabPicDefault;
    QPixmap TabPicOver;
    QPixmap TabPicOn;
    QPixmap TabPicOnOver;
    bool mEnabled = true;
};
