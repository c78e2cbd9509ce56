#pragma once

// The application's icon at 64 x 64 at the top left of a small window. The
// icon is the program's own product picture from its resources; its PNG
// carries the transparency a separate mask gave it elsewhere.

#include <QWidget>

class cAppIcon : public QWidget
{
    Q_OBJECT
public:
    explicit cAppIcon(QWidget *parent = nullptr);

    static constexpr int kSide = 64;

protected:
    void paintEvent(QPaintEvent *event) override;
};
