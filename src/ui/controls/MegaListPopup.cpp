/*
 * Fills a menu from an option list, runs it and reads the index back from the chosen action.
 */
#include "MegaListPopup.h"

#include <QCursor>

MegaListPopup::MegaListPopup(QWidget *parent) : QMenu(parent) { }

int MegaListPopup::Show(const MegaListOptionsPtr &options)
{
    mSelection = -1;
    mOptions = options;
    // Removes the items of an earlier Show before adding new ones.
    clear();
    if (options) {
        for (int i = 0; i < options->Options.size(); ++i) {
            QAction *item = addAction(options->Options[i]);
            item->setData(i);
        }
    }
    const QAction *chosen = exec(QCursor::pos());
    if (chosen)
        mSelection = chosen->data().toInt();
    return mSelection;
}
