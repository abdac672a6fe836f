#pragma once

// Header only: how the module's tests that are plain programs report a failed check.

#include <cstdio>

namespace moduletest {

// Prints what failed and returns the program's exit status for it.
inline int fail(const char* what)
{
    std::fprintf(stderr, "FAIL: %s\n", what);
    return 1;
}

} // namespace moduletest
