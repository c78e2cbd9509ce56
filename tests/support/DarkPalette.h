#pragma once

// A dark application palette for the drawing tests. Only the roles that most
// dark themes set are dark (window, base, text, buttons, highlight); the
// shadow roles keep their light defaults, as they do on many dark desktops.

#include <cmath>

#include <QApplication>
#include <QPalette>

namespace DarkPalette
{
class Scoped final
{
public:
    Scoped() : m_saved(QApplication::palette())
    {
        QPalette dark = m_saved;
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button})
            dark.setColor(role, QColor(53, 53, 53));
        dark.setColor(QPalette::Base, QColor(35, 35, 35));
        dark.setColor(QPalette::AlternateBase, QColor(53, 53, 53));
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            dark.setColor(role, Qt::white);
        dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
        dark.setColor(QPalette::HighlightedText, Qt::white);
        QApplication::setPalette(dark);
    }
    ~Scoped() { QApplication::setPalette(m_saved); }
    Scoped(const Scoped &) = delete;
    Scoped &operator=(const Scoped &) = delete;

private:
    QPalette m_saved;
};

// The contrast ratio of two colours as readability guides count it: 1 for
// the same colour, 21 for black on white. Text wants 4.5 at least.
inline double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    return la > lb ? la / lb : lb / la;
}
} // namespace DarkPalette
