#pragma once

// The Windows API, on Windows alone: without the min and max macros, which
// would stand in for std::min and std::max, and without its rarely used parts.

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif
