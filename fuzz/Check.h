#pragma once

#include <cstdio>
#include <cstdlib>

// Fuzz targets report a broken invariant by aborting, which libFuzzer and the
// corpus replay both record as a failure with the input that caused it.
#define FUZZ_CHECK(condition)                                                              \
    do {                                                                                   \
        if (!(condition)) {                                                                \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                  \
        }                                                                                  \
    } while (0)
