#pragma once

// The configured HTTP time-out (settings key "Timeout", seconds, default 5)
// and the extra certificate authorities every request trusts besides the
// system's ("Trusted_CA_File", a PEM file; empty by default).

#include <QtGlobal>

namespace HTTPSettings
{
// 5 until LoadDefaultSettings has read the setting.
qint64 httpTimeOut();
// Reads "Timeout" and "Trusted_CA_File" from the settings store; a failure is rethrown with the
// location "App.LoadDefaultSettings" added and the old value kept.
void LoadDefaultSettings();
} // namespace HTTPSettings
