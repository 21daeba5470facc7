#pragma once

// The file layer of the platform the tests are built for, under one name, so
// that tests of the real disk run unchanged on every platform.

#ifdef _WIN32
#include "mountlist/Win32FileSystem.h"
#else
#include "mountlist/PosixFileSystem.h"
#endif

namespace mountlist::testing {

#ifdef _WIN32
using NativeFileSystem = Win32FileSystem;
#else
using NativeFileSystem = PosixFileSystem;
#endif

} // namespace mountlist::testing
