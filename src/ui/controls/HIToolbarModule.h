#pragma once

// The process-wide registry of native toolbars, matched by native handle.
// Nothing enters a toolbar here on this platform, so it stays empty.

#include <QList>

class HIToolbar;

namespace HIToolbarModule
{
QList<HIToolbar *> &pToolbars();
// Position of the first toolbar with the same handle, or -1. A null toolbar
// raises NilObjectException once the registry holds an entry.
qint64 IndexOf(const HIToolbar *toolbar);
void Remove(const HIToolbar *toolbar);
} // namespace HIToolbarModule
