#pragma once

// The plain values of the window-coordinate layer that the drawn controls and
// splitters work in: a rectangle in a window's coordinates with 64-bit
// members (sizes may be negative, see AnchorLayout's shadow size) and the kind
// of a control. No widget header here, so widget-free logic can use them.

#include <QtGlobal>

struct WindowRect {
    qint64 left = 0;
    qint64 top = 0;
    qint64 width = 0;
    qint64 height = 0;

    qint64 right() const { return left + width; }
    qint64 bottom() const { return top + height; }
    // Start, size and far edge along x (vertical bar) or y (horizontal bar).
    qint64 start(bool alongX) const { return alongX ? left : top; }
    qint64 size(bool alongX) const { return alongX ? width : height; }
    qint64 farEdge(bool alongX) const { return start(alongX) + size(alongX); }
    bool operator==(const WindowRect &) const = default;
};

// What a designed control is, as far as the splitters tell controls apart.
enum class ControlKind {
    Other,
    Canvas,
    SmartSplitter,
    Splitter,
    SmartSplitterDebugger,
    Listbox,
    CheckBox,
    RadioButton,
    PopupMenu,
    GroupBox,
    PagePanel,
    TabPanel,
    Rectangle,
    Separator,
    Line,
    PushButton,
    TextField,
    TextArea,
    Label,
    ProgressBar,
    ProgressWheel,
};

namespace ControlKinds
{
// Whether a control of `kind` counts as `base`: a tab panel is a page panel,
// and every drawn control (splitters and the debug overlay included) is a
// canvas.
constexpr bool isA(ControlKind kind, ControlKind base)
{
    if (kind == base)
        return true;
    if (base == ControlKind::PagePanel)
        return kind == ControlKind::TabPanel;
    if (base == ControlKind::Canvas)
        return kind == ControlKind::SmartSplitter || kind == ControlKind::Splitter ||
            kind == ControlKind::SmartSplitterDebugger;
    return false;
}
} // namespace ControlKinds
