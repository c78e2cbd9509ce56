/*
 * Keeps the filter presets as rows of the popup and writes them back as one group after each edit.
 * A row counts as a preset when its tag holds a set, so the heading, separators and command rows
 * never reach the stored group. Edits change the rows inside silently and then call
 * SaveFilterGroup. A selection runs through selectionChange, which lets ChangeRow act first and
 * raises ChangeSet afterwards.
 */
#include "popFIlters.h"

#include <QMessageBox>
#include <QScopeGuard>

#include "core/Preferences.h"
#include "core/kCommonStrings.h"
#include "platform/RuntimeException.h"
#include "platform/RuntimeExceptionPlus.h"

namespace
{
const QString kAllPresets = QStringLiteral("All_Presets");
} // namespace

popFIlters::popFIlters(QWidget *parent) : EnhancedPopupmenu(parent)
{
    showMessage = [this](const QString &title, const QString &text) { QMessageBox::warning(this, title, text); };
    connect(this, &EnhancedPopup::Change, this, &popFIlters::selectionChange);
}

void popFIlters::showEvent(QShowEvent *event)
{
    open();
    EnhancedPopupmenu::showEvent(event);
}

// The order of the steps fixes the row numbers: "Custom" is row 0, a separator row 1, and the
// presets start at row 2. AddFilter and selectionChange rely on those numbers. ReadFilterSets
// appends, so it has to run before the command rows are added.
void popFIlters::open()
{
    if (m_opened)
        return;
    m_opened = true;
    silently([this] {
        AddRow(kCommonStrings::kCustom());
        insertSeparator(count());
    });
    ReadFilterSets();
    silently([this] {
        insertSeparator(count());
        AddRow(kCommonStrings::kSave());
        AddRow(kCommonStrings::kSaveAs());
        AddRow(kCommonStrings::kRename());
        AddRow(kCommonStrings::KDelete());
    });
    setCurrentIndex(0);
    LastSelectedFilter = -1;
}

FilterSetPtr popFIlters::presetAt(int row) const
{
    if (row < 0 || row >= count())
        return nullptr;
    return RowTag(row).value<FilterSetPtr>();
}

void popFIlters::silently(const std::function<void()> &change)
{
    // Restores the earlier value instead of false, so a nested call does not end the silence of
    // the outer one.
    const bool was = preventChange;
    preventChange = true;
    change();
    preventChange = was;
}

void popFIlters::selectionChange()
{
    // With a limit of 8, the ninth nested change returns here before it emits anything.
    if (m_depth >= kMaxNestedChanges)
        return;
    ++m_depth;
    const auto leave = qScopeGuard([this] { --m_depth; });
    Q_EMIT ChangeRow();
    // Read only after ChangeRow, because its handler may have selected another row.
    const int row = currentIndex();
    if (row <= 1 || NoChange)
        return;
    const FilterSetPtr set = presetAt(row);
    // Command rows and the lower separator carry no set, so they clear the remembered preset; rows
    // 0 and 1 returned earlier and leave it as it was.
    if (!set) {
        LastSelectedFilter = -1;
        return;
    }
    Q_EMIT ChangeSet(set);
    // Asks for the index again, since a ChangeSet handler may have moved the selection.
    LastSelectedFilter = currentIndex();
}

void popFIlters::ReadFilterSets()
{
    const TransportableItemPtr stored = Preferences::ObjectValue(kAllPresets);
    if (!stored)
        return;
    GroupFilterSetsPtr group;
    try {
        // A fresh copy: the rows never share a set with the stored value.
        group = std::make_shared<GroupFilterSets>(stored->AsXMLElement());
    } catch (RuntimeException &e) {
        RuntimeExceptionPlus::DebugLog(QStringLiteral("Presets not read: ") + e.message());
        if (showMessage)
            showMessage(QStringLiteral("The Filter Presets Could Not Be Read"),
                QStringLiteral("Your saved filter presets are damaged and were left out (%1). Saving a preset "
                               "replaces them.")
                    .arg(e.message()));
        return;
    }
    NoChange = true;
    for (qint64 i = 0; i < group->Count(); ++i) {
        const FilterSetPtr set = group->Item(i);
        if (!set)
            continue;
        silently([&] { AddRow(set->FilterName, QVariant::fromValue(std::make_shared<FilterSet>(*set))); });
    }
    NoChange = false;
}

void popFIlters::AddFilter(const FilterSetPtr &set)
{
    if (!set)
        return;
    auto copy = std::make_shared<FilterSet>(*set);
    // NoChange holds back ChangeSet for the selection below, while ChangeRow is still emitted. The
    // new preset goes in at row 2, ahead of the older ones.
    NoChange = true;
    silently([&] { insertItem(2, copy->FilterName, QVariant::fromValue(copy)); });
    setCurrentIndex(2);
    NoChange = false;
    SaveFilterGroup();
}

void popFIlters::SetFilter(qint64 index, const FilterSetPtr &set)
{
    if (!set || !presetAt(int(index)))
        return;
    auto copy = std::make_shared<FilterSet>(*set);
    NoChange = true;
    silently([&] {
        Rename(index, copy->FilterName);
        SetRowTag(int(index), QVariant::fromValue(copy));
    });
    NoChange = false;
    SaveFilterGroup();
}

void popFIlters::RenameFilter(qint64 index, const QString &name)
{
    if (index < 0 || index >= count())
        return;
    silently([&] { Rename(index, name); });
    // The tag holds a shared pointer, so the name changes in the row's own set and the tag needs
    // no rewriting.
    if (const FilterSetPtr set = presetAt(int(index)))
        set->FilterName = name;
    SaveFilterGroup();
}

void popFIlters::RemoveFilter(qint64 index)
{
    if (index < 0 || index >= count())
        return;
    silently([&] { removeItem(int(index)); });
    SaveFilterGroup();
}

void popFIlters::SaveFilterGroup()
{
    QList<FilterSetPtr> sets;
    for (int row = 0; row < count(); ++row) {
        if (FilterSetPtr set = presetAt(row))
            sets.append(set);
    }
    AllPresets = std::make_shared<GroupFilterSets>(sets);
    Preferences::SetObjectValue(kAllPresets, AllPresets);
    Preferences::Save();
    // A failed write undoes nothing: the rows and AllPresets keep the change for this session.
    if (Preferences::LastError() != 0 && showMessage)
        showMessage(QStringLiteral("The Filter Presets Could Not Be Saved"),
            QStringLiteral("Velmora could not write its settings file, so the change to your presets will be "
                           "lost when Velmora quits."));
}
