/*
 * Describes a toolbar item whose attribute properties all run through one pair of bit helpers. A
 * getter hands its mask to flag and a setter hands it to setFlag; these end in GetAttributes and
 * ChangeAttributes, which keep no state, so a flag that was set does not read back. The help texts
 * are the only values that a caller can store and read again.
 */
#pragma once

// One item of Apple's native window toolbar, as the program describes it.
// Here no native toolbar exists: the item keeps its two help texts, answers
// its attribute constants, and every attribute flag reads false.

#include <QPixmap>
#include <QString>

class HIToolbar;

class HIToolbarItem
{
public:
    HIToolbarItem() = default;
    explicit HIToolbarItem(const QString &identifier);
    explicit HIToolbarItem(qint64 handle);
    virtual ~HIToolbarItem() = default;

    virtual QString Identifier() const { return {}; }
    virtual qint64 Handle() const { return pHandle; }
    virtual void setHelpTag(const QString &text);
    virtual QString HelpTag() const { return pShortHelpTag; }
    virtual void setCaption(const QString &) { }
    virtual QString Caption() const { return {}; }
    virtual bool Enabled() const { return false; }
    virtual void setEnabled(bool) { }
    virtual void setLongHelpTag(const QString &text);
    virtual QString LongHelpTag() const { return pLongHelpTag; }
    // The attribute constants are separate single bits (1, 2, 4, 8 and 128), so several fit in one
    // value and each can be tested alone.
    virtual qint64 kAllowDuplicates() const { return 1; }
    virtual qint64 kCantBeRemoved() const { return 2; }
    virtual qint64 kAnchoredLeft() const { return 4; }
    virtual bool CantBeRemoved() const { return flag(kCantBeRemoved()); }
    virtual void setCantBeRemoved(bool value) { setFlag(kCantBeRemoved(), value); }
    virtual void setAllowDuplicates(bool value) { setFlag(kAllowDuplicates(), value); }
    virtual bool AllowDuplicates() const { return flag(kAllowDuplicates()); }
    virtual bool AnchoredLeft() const { return flag(kAnchoredLeft()); }
    virtual void setAnchoredLeft(bool value) { setFlag(kAnchoredLeft(), value); }
    // Null for an item of this class, so a caller has to check before using it.
    virtual HIToolbar *Toolbar() const { return nullptr; }
    virtual QString CommandID() const { return {}; }
    virtual void setCommandID(qint64) { }
    virtual qint64 ToolbarHandle() const { return 0; }
    virtual void SetImageFromIcon(const QString &, const QString &) { }
    virtual void HandleError(qint64) { }
    virtual qint64 kSelected() const { return 128; }
    virtual void setSelected(bool value) { setFlag(kSelected(), value); }
    virtual bool Selected() const { return flag(kSelected()); }
    virtual void SetImage(const QPixmap &) { }
    virtual qint64 kItemIsSeparator() const { return 8; }
    // This sets the separator flag rather than asking for it; the class has no matching getter.
    virtual void IsSeparator(bool value) { setFlag(kItemIsSeparator(), value); }

private:
    void SetHelpTags() { }
    void oldSetImage(const QPixmap &) { }
    void ChangeAttributes(qint64, qint64) { }
    qint64 GetAttributes() const { return 0; }
    bool InstallCarbonEventsHandler() { return false; }
    // True only when every bit of the mask is present: attributes of 6 with mask 2 would give 2
    // and true, with mask 1 they would give 0 and false.
    bool flag(qint64 bit) const { return (GetAttributes() & bit) == bit; }
    // The bits to switch on go first and the bits to switch off second: setCantBeRemoved(true)
    // passes 2 and 0, and false passes 0 and 2.
    void setFlag(qint64 bit, bool value) { value ? ChangeAttributes(bit, 0) : ChangeAttributes(0, bit); }

    QString pShortHelpTag;
    QString pLongHelpTag;
    qint64 pHandle = 0;
};
