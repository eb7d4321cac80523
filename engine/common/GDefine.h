// Basic definitions shared by the engine and every service library.
#ifndef VELA_COMMON_GDEFINE_H
#define VELA_COMMON_GDEFINE_H

#include <string>

typedef char VelaChar;
typedef std::string VelaString;

#define SUCCESS 0
#define FAIL -1

#endif
