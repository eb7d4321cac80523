// Basic definitions shared by the engine and every service library.
#ifndef VELA_COMMON_GDEFINE_H
#define VELA_COMMON_GDEFINE_H

// Generated wrappers use NULL, strcmp and struct tm without including
// anything themselves, so the base header brings them in.
#include <cstddef>
#include <cstring>
#include <ctime>
#include <string>

typedef char VelaChar;
typedef std::string VelaString;

#define SUCCESS 0
#define FAIL -1

#endif
