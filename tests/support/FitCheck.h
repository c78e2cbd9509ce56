#pragma once

// Checks that a window shows the whole text of its controls: every visible
// label, button, check box, radio button, combo box, group box title and text
// field must be large enough for its text in the window's own font. Use it on
// every window:
//
//     EXPECT_EQ(FitCheck::problems(window), QStringList());
//     EXPECT_EQ(FitCheck::problemsAtEveryScale([] { return new MyWindow; }), QStringList());
//
// Each problem is one line: `lblIntro (QLabel "This application…"): text does
// not fit (needs 402×51, has 342×38)`.

#include <functional>

#include <QFont>
#include <QStringList>

#include "QtPrinters.h" // readable problem lists in test failures

class QWidget;

namespace FitCheck
{
// The controls of `window` (itself included) whose text does not fit. The
// window should be shown (offscreen is fine), so that layouts have run.
QStringList problems(QWidget *window);

// Builds a window with `make` while the application font is `scale` times its
// usual size, shows it, checks it, and deletes it; the font is put back.
// Lines start with the scale, "at 1.5: ...".
QStringList problemsAt(double scale, const std::function<QWidget *()> &make);

// problemsAt() at the usual font and at 1.5 times that size.
QStringList problemsAtEveryScale(const std::function<QWidget *()> &make);

// Sets the application font to `pointSize` points for as long as it lives,
// for tests of a designed geometry that must hold where the text fits.
class ScopedFont final
{
public:
    explicit ScopedFont(qreal pointSize);
    ~ScopedFont();
    ScopedFont(const ScopedFont &) = delete;
    ScopedFont &operator=(const ScopedFont &) = delete;

private:
    QFont m_saved;
};
} // namespace FitCheck
