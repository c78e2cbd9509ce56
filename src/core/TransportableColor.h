#pragma once

// A colour, element "color" holding "r,g,b" (the transparency is not written).
// Components are kept within 0..255; a text with fewer than three parts reads
// the missing parts as 0 instead of failing, so one damaged value cannot make
// the whole settings file unreadable.

#include "TransportableItem.h"

// Red, green and blue of 0 to 255 and an alpha in which 0 is opaque.
struct RGBColor {
    int red = 0;
    int green = 0;
    int blue = 0;
    int alpha = 0;

    bool operator==(const RGBColor &) const = default;
    // A colour with each component clamped to 0..255.
    static RGBColor clamped(qint64 red, qint64 green, qint64 blue, qint64 alpha = 0);
};

class TransportableColor final : public TransportableItem
{
public:
    TransportableColor() = default;
    explicit TransportableColor(RGBColor value);
    explicit TransportableColor(const QDomNode &node);

    QDomElement AsXMLElement() const override;
    qint64 Type() const override { return 7; }

    RGBColor Value;
};
