#pragma once

// A narrow vertical strip beside a list: a one-point grey line near the left
// edge over a faint black shade that fades out to the right. The strip is
// drawn once into a kept picture and rebuilt only when the canvas grows
// taller than it; every paint copies the picture.

#include <QImage>
#include <QWidget>

class ShadowCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit ShadowCanvas(QWidget *parent = nullptr);

    // The strip's width in points, also the number of steps of its fade.
    qint64 kSize = 5;
    const QImage &Backpic() const { return m_backpic; }
    // How many times the strip was built (the cost the cache saves).
    int rebuilds() const { return m_rebuilds; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void RedrawBackPic();

    QImage m_backpic;
    int m_rebuilds = 0;
};
