#pragma once

// One native window toolbar of Apple's platform, as the program describes
// it. Here no native toolbar exists: the toolbar keeps the list of item
// identifiers it offers, raises its events when its own operations are
// called, and answers fixed values for everything else.

#include <functional>
#include <memory>

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class HIToolbarItem;

class HIToolbar
{
public:
    HIToolbar() = default;
    virtual ~HIToolbar();
    HIToolbar(const HIToolbar &) = delete;
    HIToolbar &operator=(const HIToolbar &) = delete;

    virtual qint64 Handle() const { return pHandle; }
    virtual QString Identifier() const { return {}; }
    virtual QWidget *Parent() const { return pWindow; }
    virtual void setDisplayMode(qint64) { }
    virtual qint64 DisplayMode() const { return 0; }
    virtual void setDisplaySize(qint64) { }
    virtual qint64 DisplaySize() const { return 0; }
    virtual void HandleError(qint64 status);
    virtual void setIsCustomizable(bool) { }
    virtual bool IsCustomizable() const { return false; }
    virtual qint64 kIsConfigurable() const { return 2; }
    virtual qint64 kAutoSavesConfig() const { return 1; }
    virtual bool Create(QWidget *, const QString &, const QString &) { return false; }
    virtual void RegisterToolbarItem(const QString &identifier);
    // Position of the identifier, letter case ignored, or -1.
    virtual qint64 IndexOf(const QString &identifier) const;
    virtual void Destroy();
    virtual qint64 Count() const { return pIdentifiers.size(); }
    virtual QStringList GetDefaultItems();
    virtual bool CreateItem(HIToolbarItem *item);
    // The identifier at a position; outside raises OutOfBoundsException.
    virtual QString Item(qint64 position) const;
    virtual void setVisible(bool) { }
    virtual bool Visible() const { return false; }
    virtual void ClickItem(const QString &identifier);
    virtual QList<std::shared_ptr<HIToolbarItem>> Items() const { return {}; }
    virtual HIToolbarItem *Item(const QString &) const { return nullptr; }
    virtual void ShowCustomizationSheet() { }
    virtual void TriggerEvent(qint64 kind);
    virtual void AppendItem(const QString &) { }
    virtual void InsertItem(qint64, const QString &) { }
    virtual void RemoveItem(qint64) { }

    // Events; an event without a handler is skipped.
    std::function<void(QStringList &items)> DefaultItems;
    std::function<bool(HIToolbarItem *item)> ItemCreated;
    std::function<void(qint64 status)> Error;
    std::function<void(const QString &identifier)> ItemClicked;
    std::function<void()> DisplayModeChanged;
    std::function<void()> DisplaySizeChanged;
    std::function<void()> LayoutChanged;
    std::function<void()> ItemAdded;
    std::function<void()> ItemRemoved;

private:
    bool InstallCarbonEventsHandler() { return false; }
    bool SynchronizePreferences() { return false; }

    qint64 pHandle = 0;
    QPointer<QWidget> pWindow;
    QStringList pIdentifiers;
    QString pApplicationIdentifier;
};
