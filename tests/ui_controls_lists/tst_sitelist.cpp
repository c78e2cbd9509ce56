// Defines a lone global integer, zero until something assigns it.
int dummySite;
