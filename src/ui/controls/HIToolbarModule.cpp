/*
 * Keeps one shared list of toolbar pointers and searches it by native handle.
 */
#include "HIToolbarModule.h"

#include "platform/RuntimeException.h"
#include "ui/controls/HIToolbar.h"

namespace HIToolbarModule
{
QList<HIToolbar *> &pToolbars()
{
    // Built on first use, so code that runs during static start-up can call it too.
    static QList<HIToolbar *> toolbars;
    return toolbars;
}

qint64 IndexOf(const HIToolbar *toolbar)
{
    const QList<HIToolbar *> &list = pToolbars();
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (!toolbar)
            throw NilObjectException(QStringLiteral("HIToolbarModule.IndexOf: no toolbar"));
        if (list.at(i)->Handle() == toolbar->Handle())
            return i;
    }
    return -1;
}

void Remove(const HIToolbar *toolbar)
{
    const qint64 index = IndexOf(toolbar);
    // Drops only the pointer; the toolbar itself isn't deleted.
    if (index >= 0)
        pToolbars().removeAt(index);
}
} // namespace HIToolbarModule
