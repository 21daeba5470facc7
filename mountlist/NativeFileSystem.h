#pragma once

#include "FileSystem.h"

#include <memory>

namespace mountlist {

// The file layer of the platform the program is built for. Each platform's
// layer defines the factory once (PosixFileSystem.cpp, Win32FileSystem.cpp);
// the build picks the platform by the file it compiles.
std::unique_ptr<FileSystem> makeNativeFileSystem();

} // namespace mountlist
