/*
 * Defines the callback interface's virtual destructor, out of line and defaulted.
 */
#include "mCallBack.h"

mCallBack::~mCallBack() = default;
