#pragma once

// The presets popup of the filter list: "Custom", the stored presets (each
// row's tag is the popup's own copy of the set) and the command rows "Save",
// "Save As...", "Rename" and "Delete". It reads "All_Presets" once when it
// opens and writes it, with the whole settings file, after every change to
// its preset rows. Every selection change raises ChangeRow first (the window
// carries out command rows there); choosing a preset row then raises
// ChangeSet with the preset.
//
// Row insertions, removals and renames report no selection change of their
// own: only the selections the window and AddFilter make are reported, so a
// command cannot set itself off again. A handler that keeps selecting other
// rows is cut off after a few nested changes instead of recursing without
// end. Presets that cannot be read or saved are told to the user.

#include <functional>

#include "filters/GroupFilterSets.h"
#include "ui/controls/EnhancedPopupmenu.h"

class popFIlters : public EnhancedPopupmenu
{
    Q_OBJECT
public:
    static constexpr int kMaxNestedChanges = 8;

    explicit popFIlters(QWidget *parent = nullptr);

    GroupFilterSetsPtr AllPresets;
    qint64 LastSelectedFilter = 0;
    bool NoChange = false;

    // Builds the rows and selects "Custom"; runs once, at the latest when
    // the popup is first shown.
    void open();

    void AddFilter(const FilterSetPtr &set);
    void ReadFilterSets();
    void RemoveFilter(qint64 index);
    void RenameFilter(qint64 index, const QString &name);
    void SaveFilterGroup();
    void SetFilter(qint64 index, const FilterSetPtr &set);

    // The preset of a row, or none for the other rows.
    FilterSetPtr presetAt(int row) const;

    // Tells the user about presets that could not be read or written; a
    // message box unless replaced.
    std::function<void(const QString &title, const QString &text)> showMessage;

Q_SIGNALS:
    void ChangeRow();
    void ChangeSet(const FilterSetPtr &set);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void selectionChange();
    // Runs a change of rows that reports no selection change.
    void silently(const std::function<void()> &change);

    bool m_opened = false;
    int m_depth = 0;
};
