/*
 * Gives each IoError its text once, at construction, so that what() and message() only hand out a
 * stored string.
 */
#include "IoError.h"

namespace mountlist {

IoError::IoError(int code)
    : m_code(code)
    , m_message(ioErrorMessage(code))
{
}

std::string ioErrorMessage(int code)
{
    switch (code) {
    case IoCode::FileNotFound:
        return "File not found";
    case IoCode::InvalidFilename:
        return "Invalid filename";
    case IoCode::TooManyOpenFiles:
        return "Too many open files";
    case IoCode::AccessDenied:
        return "File access denied";
    case IoCode::ReadBeyondEnd:
        return "Read beyond end of file";
    case IoCode::DiskFull:
        return "Disk full";
    case IoCode::InvalidNumericInput:
        return "Invalid numeric input";
    default:
        // SharingViolation has a constant but no text of its own, so it ends here too: 32 gives
        // "I/O error 32".
        return "I/O error " + std::to_string(code);
    }
}

} // namespace mountlist
