#pragma once

// The platform's file layer as a type, for tests that hold it by value or
// derive from it: the tests of the real disk, which run unchanged on every
// platform. The program makes its layer by makeNativeFileSystem() alone.

#include "mountlist/NativeFileSystem.h"

#ifdef _WIN32
#include "mountlist/Win32FileSystem.h"
#else
#include "mountlist/PosixFileSystem.h"
#endif

namespace mountlist {

#ifdef _WIN32
using NativeFileSystem = Win32FileSystem;
#else
using NativeFileSystem = PosixFileSystem;
#endif

} // namespace mountlist
