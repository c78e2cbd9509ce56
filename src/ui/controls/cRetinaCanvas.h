#pragma once

// A canvas that shows one picture at its top left: picNormal at its own size
// on an ordinary screen, picRetina at half its size on a screen scaled above
// 1. The choice is made once, when the canvas opens; there is no fallback to
// the other picture.

#include <QPixmap>
#include <QWidget>

class cRetinaCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit cRetinaCanvas(QWidget *parent = nullptr);

    void open();

    QPixmap picNormal;
    QPixmap picRetina;
    bool isRetina() const { return m_isRetina; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_isRetina = false;
    bool m_opened = false;
};
