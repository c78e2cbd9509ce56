/*
 * Holds the out-of-line definition of the virtual destructor values share.
 */
#include "TransportableItem.h"

TransportableItem::~TransportableItem() = default;
