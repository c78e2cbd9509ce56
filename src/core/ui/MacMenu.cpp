/*
 * Gives MacMenu its bodies, almost all of which ignore their arguments. The bold, italic and
 * underline accessors share one path: getters test a bit of TextStyle, setters pass the same bit
 * to SetTextStyle. Only the conversion to int and IsEventImplemented read the object's own fields.
 */
#include "MacMenu.h"

#include "platform/TextCompare.h"

namespace
{
// Separate bits, so that one style value can combine them: 5 would mean bold and underlined.
constexpr int kBold = 1;
constexpr int kItalic = 2;
constexpr int kUnderline = 4;
} // namespace

MacMenu::MacMenu() = default;

// The handle is not stored, so Ref keeps its initial 0.
MacMenu::MacMenu(int) { }

// Takes a pointer, so this is not the copy constructor; nothing is read from the other menu.
MacMenu::MacMenu(const MacMenu *) { }

MacMenu::~MacMenu() = default;

void MacMenu::Append(const QString &) { }

// Masks out the other bits before comparing. As TextStyle answers 0, the result is false.
bool MacMenu::Bold(int index) const
{
    return (TextStyle(index) & kBold) == kBold;
}

void MacMenu::SetBold(int index, bool value)
{
    SetTextStyle(index, kBold, value);
}

bool MacMenu::Checked(int) const
{
    return false;
}

void MacMenu::SetChecked(int, bool) { }

int MacMenu::Count() const
{
    return 0;
}

bool MacMenu::Enabled(int) const
{
    return false;
}

void MacMenu::SetEnabled(int, bool) { }

void MacMenu::SetIcon(int, const QString &) { }

int MacMenu::Indent(int) const
{
    return 0;
}

void MacMenu::SetIndent(int, int) { }

void MacMenu::Insert(int, const QString &) { }

bool MacMenu::Italic(int index) const
{
    return (TextStyle(index) & kItalic) == kItalic;
}

void MacMenu::SetItalic(int index, bool value)
{
    SetTextStyle(index, kItalic, value);
}

// Not explicit, so a MacMenu converts silently wherever an int is expected. Ref is a public field
// that no method here changes.
MacMenu::operator int() const
{
    return Ref;
}

void MacMenu::Remove(int) { }

void MacMenu::Show(int, int) { }

// Callers have to expect null, as there is never a submenu.
MacMenu *MacMenu::Submenu(int) const
{
    return nullptr;
}

void MacMenu::SetSubmenu(int, MacMenu *) { }

QString MacMenu::Text(int) const
{
    return {};
}

void MacMenu::SetText(int, const QString &) { }

QString MacMenu::TextFont() const
{
    return {};
}

void MacMenu::SetTextFont(const QString &) { }

int MacMenu::TextSize() const
{
    return 0;
}

void MacMenu::SetTextSize(int) { }

bool MacMenu::Underline(int index) const
{
    return (TextStyle(index) & kUnderline) == kUnderline;
}

void MacMenu::SetUnderline(int index, bool value)
{
    SetTextStyle(index, kUnderline, value);
}

int MacMenu::TextStyle(int) const
{
    return 0;
}

void MacMenu::SetTextStyle(int, int, bool) { }

MacMenu *MacMenu::FindMenu(const MacMenu *, int)
{
    return nullptr;
}

// A std::function converts to true when it holds a target, so the answer follows handlers being
// set or cleared. Names are matched by TextCompare::equals, and an unknown name gives false.
bool MacMenu::IsEventImplemented(const QString &name) const
{
    if (TextCompare::equals(name, u"Action"))
        return static_cast<bool>(Action);
    if (TextCompare::equals(name, u"MacOSError"))
        return static_cast<bool>(MacOSError);
    if (TextCompare::equals(name, u"Open"))
        return static_cast<bool>(Open);
    return false;
}
