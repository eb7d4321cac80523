// Text of floating-point values: "%f" when that reads back to the same
// value, otherwise the shortest text that does; NaN, INF and -INF for the
// special values. Never writes more than the buffer holds.
#ifndef VELA_SOAP_FLOATTEXT_H
#define VELA_SOAP_FLOATTEXT_H

#include <cstddef>

// Both return the length written (the buffer must hold at least 32 bytes).
int FormatFloatText(float value, char* buffer, size_t size);
int FormatDoubleText(double value, char* buffer, size_t size);

#endif
