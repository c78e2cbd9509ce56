#pragma once

// The charset parameter of an HTTP Content-Type value (RFC 9110 8.3): the
// parameter named "charset" in any case, its value ending at ";", trimmed, and
// unquoted when it is a quoted string. The fetch sockets look the name up as
// an encoding; the empty text means the header names none.

#include <QString>

namespace HTTPCharset
{
QString fromContentType(QStringView contentType);
} // namespace HTTPCharset
