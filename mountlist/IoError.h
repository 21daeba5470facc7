#pragma once

#include <exception>
#include <string>

namespace mountlist {

// The one error convention of the program: every failed file operation raises
// an IoError carrying its code, and nothing in the core catches it. The code is
// either a platform code (the codes below are those the user's messages name)
// or one of the file layer's own codes, 100 and up.
//
// Codes with a message of their own:
//     2  "File not found"          4  "Too many open files"
//     3  "Invalid filename"        5  "File access denied"
//   100  "Read beyond end of file" 101 "Disk full"
//   106  "Invalid numeric input"
// Every other code n reads "I/O error n". PosixFileSystem.cpp documents how
// errno values map onto these codes.
class IoError : public std::exception {
public:
    explicit IoError(int code);

    int code() const noexcept { return m_code; }
    const std::string& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    int m_code = 0;
    std::string m_message;
};

namespace IoCode {
inline constexpr int FileNotFound = 2;
inline constexpr int InvalidFilename = 3;
inline constexpr int TooManyOpenFiles = 4;
inline constexpr int AccessDenied = 5;
inline constexpr int SharingViolation = 32;
inline constexpr int ReadBeyondEnd = 100;
inline constexpr int DiskFull = 101;
inline constexpr int InvalidNumericInput = 106;
}

// The message shown for an input/output error with the given code.
std::string ioErrorMessage(int code);

} // namespace mountlist
