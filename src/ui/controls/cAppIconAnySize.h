#pragma once

// The program's icon scaled to the canvas's width, 2 points below its top,
// taken at the pixel size the screen needs (twice the width on a screen
// scaled above 1). An executable on this platform carries no icon, so the
// picture comes from the program's resources.

#include <QWidget>

class cAppIconAnySize : public QWidget
{
    Q_OBJECT
public:
    explicit cAppIconAnySize(QWidget *parent = nullptr);

    void open();
    bool isRetina() const { return m_isRetina; }
    // The icon edge in pixels the next paint asks for.
    int wantedSize() const { return m_isRetina ? width() * 2 : width(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_isRetina = false;
    bool m_opened = false;
};
