#pragma once

// What the progress sheet shows for a byte count of the FTP connection's
// data channel: the bar's value and maximum and the details line. A done
// count past the total (no size known, or the count ran past it) shows a busy
// bar and "5K transferred"; otherwise "2.9MB of 10.0MB" over a bar of done
// against the total truncated to whole bytes, where a maximum of 0 shows busy.
//
// Departure: the bar holds an int, so counts above 2^31 - 1 are scaled down
// together (value and maximum by the same factor); the text keeps the real
// counts.

#include <QString>

struct TransferDisplay {
    int value = 0;
    int maximum = 0;
    QString details;

    static TransferDisplay Transfer(double done, double total);
};
