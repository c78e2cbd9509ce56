#pragma once

// A window's scale factor for high-resolution screens.

class QWidget;

namespace GeneralAppMethods
{
// 1 on a normal screen, 2 on a double-resolution one. A null window raises
// NilObjectException.
float ScalingFactor(const QWidget *window);
} // namespace GeneralAppMethods
