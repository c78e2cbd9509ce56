/*
 * Reads one type of a declared set by position and turns a read past its end into an exception.
 */
#include "FileType.h"

#include "platform/RuntimeException.h"

const FileType &FileTypeSet::at(qsizetype index) const
{
    // A set not yet made has size 0, so even index 0 raises.
    if (index >= m_types.size())
        throw NilObjectException(m_setName + QStringLiteral(" used before start-up made them"));
    return m_types.at(index);
}
