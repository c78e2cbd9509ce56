#pragma once

// The option texts of one popup column of a list. Columns and lists may share
// one instance (through the shared pointer), and changing its texts changes
// every menu that shows it.

#include <memory>

#include <QStringList>

class MegaListOptions final
{
public:
    MegaListOptions() = default;
    explicit MegaListOptions(const QStringList &options) : Options(options) { }

    QStringList Options;
};

using MegaListOptionsPtr = std::shared_ptr<MegaListOptions>;
