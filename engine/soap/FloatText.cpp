// Floating-point text that reads back to the value it was made from.
#include "engine/soap/FloatText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// NaN has to be tested first: it compares false with everything, so the sign test alone would call
// it INF.
int Special(double value, char* buffer, size_t size) {
  const char* text = std::isnan(value) ? "NaN" : (value < 0 ? "-INF" : "INF");
  return std::snprintf(buffer, size, "%s", text);
}

template <typename T>
int Shortest(T value, char* buffer, size_t size) {
  // One byte is held back because to_chars writes no terminator; it is added after the digits.
  auto result = std::to_chars(buffer, buffer + size - 1, value);
  if (result.ec != std::errc()) {
    buffer[0] = '\0';
    return 0;
  }
  *result.ptr = '\0';
  return static_cast<int>(result.ptr - buffer);
}

}  // namespace

int FormatFloatText(float value, char* buffer, size_t size) {
  if (!std::isfinite(value)) return Special(value, buffer, size);
  int n = std::snprintf(buffer, size, "%f", static_cast<double>(value));
  // snprintf returns the length it wanted, so n at or above size means the text was cut. 0.1f
  // gives "0.100000" and reads back equal; 1e-7f gives "0.000000", fails the comparison and goes
  // to Shortest.
  if (n > 0 && static_cast<size_t>(n) < size && std::strtof(buffer, nullptr) == value) return n;
  return Shortest(value, buffer, size);
}

int FormatDoubleText(double value, char* buffer, size_t size) {
  if (!std::isfinite(value)) return Special(value, buffer, size);
  int n = std::snprintf(buffer, size, "%f", value);
  if (n > 0 && static_cast<size_t>(n) < size && std::strtod(buffer, nullptr) == value) return n;
  return Shortest(value, buffer, size);
}
