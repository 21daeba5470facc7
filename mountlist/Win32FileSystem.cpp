#include "Win32FileSystem.h"

#include "IoError.h"
#include "NativeFileSystem.h"
#include "Win32Calls.h"
#include "Win32CodePage.h"
#include "Win32Files.h"

#include <utility>

namespace mountlist {

Win32FileSystem::Win32FileSystem(Virtualisation virtualisation)
    : Win32FileSystem(std::move(virtualisation), SystemCalls())
{
}

Win32FileSystem::Win32FileSystem(Virtualisation virtualisation, Win32Calls& calls)
    : m_calls(calls)
    , m_store(std::move(virtualisation), calls)
{
}

std::wstring Win32FileSystem::wide(const std::string& path) const
{
    return widenAnsi(m_calls, path);
}

// --- Reading ---

FolderListing Win32FileSystem::listFolder(const std::string& path)
{
    try {
        return {m_store.listFolder(wide(path))};
    } catch (const IoError& error) {
        return {{}, error.code()};
    }
}

EntryKind Win32FileSystem::kindOf(const std::string& path)
{
    try {
        return kindOfPath(m_calls, m_store.readPath(wide(path)));
    } catch (const IoError&) {
        return EntryKind::Missing;
    }
}

std::unique_ptr<InputFile> Win32FileSystem::openForReading(const std::string& path, Sharing sharing)
{
    const DWORD share = sharing == Sharing::ReadersOnly ? FILE_SHARE_READ : ShareAll;
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder is refused with
    // ERROR_ACCESS_DENIED rather than opened.
    Win32Handle file(openExisting(m_calls, m_store.readPath(wide(path)), GENERIC_READ, share), m_calls);
    file.require();
    const std::uint64_t size = sizeOfDiskFile(m_calls, file);
    return makeWin32InputFile(m_calls, file.release(), size);
}

// --- Saving ---

// Symbolic links are not followed: making one on Windows takes an
// administrator, so game folders do not hold pod.ini as one, and a link
// that is there is replaced by the new file, as a save by name always did
// there. Links in the folders above pod.ini are followed by Windows itself.
// Where the VirtualStore applies, the file a write reaches is the game's
// copy where there is one; where there is none, the real file, unless
// Windows refuses this process writing it, as it refuses the game, and
// then a copy to be made: its folders are made here, the copy by the save.
std::string Win32FileSystem::finalPath(const std::string& path)
{
    const auto mirror = m_store.mirrorToWrite(wide(path));
    if (!mirror)
        return path;
    // The player's profile folder may hold letters the ANSI code page
    // cannot spell; the save then cannot name the copy.
    std::string spelled;
    if (!narrowToAnsi(m_calls, mirror->c_str(), spelled))
        throw IoError(IoCode::InvalidFilename);
    return spelled;
}

// With the rights to give the new file an owner and an access list, which
// the creator of a file is granted whatever the folder hands down.
std::unique_ptr<OutputFile> Win32FileSystem::createNew(const std::string& path)
{
    std::wstring name = wide(path);
    const HANDLE created = requireValue(m_calls.CreateFileW(name.c_str(), GENERIC_WRITE | WRITE_DAC | WRITE_OWNER, 0,
        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    return makeWin32OutputFile(m_calls, created, std::move(name));
}

std::unique_ptr<OutputFile> Win32FileSystem::openForOverwrite(const std::string& path)
{
    // Readers only: a game opening pod.ini while it is being overwritten is
    // refused rather than shown half a list. Another program that reads it
    // and lets others write (the C library's fopen) does not stop this.
    std::wstring name = wide(path);
    Win32Handle file(openExisting(m_calls, name, GENERIC_WRITE, FILE_SHARE_READ), m_calls);
    file.require();
    (void)sizeOfDiskFile(m_calls, file);
    return makeWin32OutputFile(m_calls, file.release(), std::move(name));
}

// Windows refuses to rename over a file that another program holds open,
// whatever it shares, with ERROR_ACCESS_DENIED: code 5, which the save
// answers by writing in place.
void Win32FileSystem::renameOver(const std::string& from, const std::string& to)
{
    requireSuccess(
        m_calls.MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
}

void Win32FileSystem::remove(const std::string& path)
{
    requireSuccess(m_calls.DeleteFileW(wide(path).c_str()));
}

// Nothing is held open (see makeWin32FolderHandle); the folder is only
// checked, so that a folder that is gone fails here as it does on POSIX.
std::unique_ptr<FolderHandle> Win32FileSystem::openFolder(const std::string& path)
{
    if (!(requireValue(m_calls.GetFileAttributesW(wide(path).c_str())) & FILE_ATTRIBUTE_DIRECTORY))
        throw IoError(IoCode::InvalidFilename);
    return makeWin32FolderHandle();
}

std::unique_ptr<FileSystem> makeNativeFileSystem()
{
    return std::make_unique<Win32FileSystem>(virtualisationOfThisProcess(SystemCalls()));
}

} // namespace mountlist
