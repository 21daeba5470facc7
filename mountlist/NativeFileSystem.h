#pragma once

#include "FileSystem.h"

#ifdef _WIN32
#include "Win32FileSystem.h"
#else
#include "PosixFileSystem.h"
#endif

#include <memory>

namespace mountlist {

// The file layer of the platform the program is built for. Each platform's
// layer defines the factory once (PosixFileSystem.cpp, Win32FileSystem.cpp);
// the build picks the platform by the file it compiles.
std::unique_ptr<FileSystem> MakeNativeFileSystem();

// The same layer as a type, for code that holds it by value or derives from
// it (the tests of the real disk, which run unchanged on every platform).
#ifdef _WIN32
using NativeFileSystem = Win32FileSystem;
#else
using NativeFileSystem = PosixFileSystem;
#endif

} // namespace mountlist
