#pragma once

// A small button drawn in every row of a list, at the right end of one
// column's cells. An empty caption asks the list's GetButtonCaption per row.

#include <memory>

#include <QMetaType>
#include <QString>
#include <QVariant>

struct cListButton {
    QString Caption;
    QVariant Tag;
    bool Beveled = false;
};

using cListButtonPtr = std::shared_ptr<cListButton>;
Q_DECLARE_METATYPE(cListButtonPtr)
