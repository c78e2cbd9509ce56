#pragma once

// Base of the main, settings and publishing windows.

#include <QByteArray>

#include "WindowMenuWindow.h"

class SmoothWindow : public WindowMenuWindow
{
    Q_OBJECT
public:
    explicit SmoothWindow(QWidget *parent = nullptr, WindowFrame::Kind frame = WindowFrame::Document);
    ~SmoothWindow() override;

    // An 8-byte rectangle record: top, left, bottom, right as signed 16-bit
    // little-endian values. Values outside 16 bits are cut to their low bits.
    static QByteArray MakeRect(qint64 left, qint64 top, qint64 width, qint64 height);
};
