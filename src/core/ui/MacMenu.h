#pragma once

// The wrapper of a native menu of Apple's platform. Here every operation is
// inert: getters answer empty values, setters and commands do nothing, and no
// event is ever raised. Nothing in the program creates one.

#include <functional>

#include <QString>

class MacMenu
{
public:
    MacMenu();
    explicit MacMenu(int handle);
    explicit MacMenu(const MacMenu *other);
    virtual ~MacMenu();

    virtual void Append(const QString &text);
    virtual bool Bold(int index) const;
    virtual void SetBold(int index, bool value);
    virtual bool Checked(int index) const;
    virtual void SetChecked(int index, bool value);
    virtual int Count() const;
    virtual bool Enabled(int index) const;
    virtual void SetEnabled(int index, bool value);
    virtual void SetIcon(int index, const QString &icon);
    virtual int Indent(int index) const;
    virtual void SetIndent(int index, int value);
    virtual void Insert(int index, const QString &text);
    virtual bool Italic(int index) const;
    virtual void SetItalic(int index, bool value);
    virtual operator int() const;
    virtual void Remove(int index);
    virtual void Show(int x, int y);
    virtual MacMenu *Submenu(int index) const;
    virtual void SetSubmenu(int index, MacMenu *menu);
    virtual QString Text(int index) const;
    virtual void SetText(int index, const QString &text);
    virtual QString TextFont() const;
    virtual void SetTextFont(const QString &font);
    virtual int TextSize() const;
    virtual void SetTextSize(int size);
    virtual bool Underline(int index) const;
    virtual void SetUnderline(int index, bool value);

    // The item's style byte: 1 bold, 2 italic, 4 underline. Always 0 here.
    int TextStyle(int index) const;
    void SetTextStyle(int index, int bit, bool value);
    static MacMenu *FindMenu(const MacMenu *menu, int id);
    // True when a handler for "Action", "MacOSError" or "Open" is set.
    bool IsEventImplemented(const QString &name) const;

    int Ref = 0;
    int LastMenuIDAssigned = 0;

    // Event handlers; never called on this platform.
    std::function<void(int index)> Action;
    std::function<void(int error)> MacOSError;
    std::function<void()> Open;
};
