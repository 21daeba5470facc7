#include "Win32VirtualStore.h"

#include "IoError.h"
#include "Win32Calls.h"
#include "Win32Files.h"

#include <unordered_map>
#include <utility>

#include <initguid.h> // the known folders' ids are defined here, not in a library

#include <knownfolders.h>
#include <shlobj.h>

namespace mountlist {

namespace {

std::wstring withoutTrailingSeparator(std::wstring path)
{
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    return path;
}

std::optional<std::wstring> knownFolder(Win32Calls& calls, const KNOWNFOLDERID& id)
{
    wchar_t* path = nullptr;
    const HRESULT result = calls.SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, &path);
    std::optional<std::wstring> folder;
    if (SUCCEEDED(result) && path && *path)
        folder = withoutTrailingSeparator(path);
    calls.CoTaskMemFree(path);
    return folder;
}

// A path that a call writes into a buffer, grown to the size the call asks
// for until the path fits.
template <class Call>
Win32Result<std::wstring> pathFrom(Call call)
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const Win32Result<DWORD> length = call(path.data(), static_cast<DWORD>(path.size()));
        if (length.error != ERROR_SUCCESS)
            return {{}, length.error};
        const bool fits = length.value < path.size();
        path.resize(length.value);
        if (fits)
            return {std::move(path)};
    }
}

} // namespace

Virtualisation virtualisationOfThisProcess(Win32Calls& calls)
{
    Virtualisation virtualisation;
    if (const Win32Handle token(calls.OpenProcessToken(TOKEN_QUERY), calls); token.valid()) {
        DWORD allowed = 0;
        virtualisation.allowed
            = calls.GetTokenInformation(token.get(), TokenVirtualizationAllowed, &allowed, sizeof allowed) && allowed != 0;
        // A token that cannot tell is taken as elevated: the real files are
        // a safer guess than a view Windows may not give the game.
        TOKEN_ELEVATION elevation {};
        virtualisation.elevated = !calls.GetTokenInformation(token.get(), TokenElevation, &elevation, sizeof elevation)
            || elevation.TokenIsElevated != 0;
    }
    for (const KNOWNFOLDERID* id : {&FOLDERID_ProgramFiles, &FOLDERID_ProgramFilesX86, &FOLDERID_ProgramData,
             &FOLDERID_Windows}) {
        if (auto folder = knownFolder(calls, *id))
            virtualisation.locations.push_back(std::move(*folder));
    }
    if (auto local = knownFolder(calls, FOLDERID_LocalAppData))
        virtualisation.store = *local + L"\\VirtualStore";
    return virtualisation;
}

Win32VirtualStore::Win32VirtualStore(Virtualisation virtualisation, Win32Calls& calls)
    : m_virtualisation(std::move(virtualisation))
    , m_calls(calls)
{
    m_virtualisation.store = withoutTrailingSeparator(m_virtualisation.store);
    for (auto& location : m_virtualisation.locations)
        location = withoutTrailingSeparator(location);
}

std::optional<std::wstring> Win32VirtualStore::mirrorOf(const std::wstring& path) const
{
    if (!m_virtualisation.applies() || path.empty())
        return std::nullopt;
    const std::wstring full = fullPathOf(path);
    // Only paths of a drive: the virtualised folders are on the system's.
    if (full.size() < 3 || full[1] != L':' || full[2] != L'\\')
        return std::nullopt;
    for (const auto& location : m_virtualisation.locations) {
        // The location's length of the path, letter case aside, as Windows
        // compares names.
        const int size = static_cast<int>(location.size());
        if (full.size() >= location.size()
            && m_calls.CompareStringOrdinal(full.data(), size, location.data(), size, TRUE) == CSTR_EQUAL
            && (full.size() == location.size() || full[location.size()] == L'\\'))
            return m_virtualisation.store + full.substr(2);
    }
    return std::nullopt;
}

std::wstring Win32VirtualStore::readPath(std::wstring path) const
{
    if (auto mirror = mirrorOf(path); mirror && kindOfPath(m_calls, *mirror) != EntryKind::Missing)
        return std::move(*mirror);
    return path;
}

std::vector<FolderEntry> Win32VirtualStore::listFolder(const std::wstring& path) const
{
    std::vector<FolderEntry> entries;
    const auto mirror = mirrorOf(path);
    if (!mirror || kindOfPath(m_calls, *mirror) != EntryKind::Folder) {
        listFolderAt(m_calls, path, entries, nullptr);
        return entries;
    }
    // The game's view: the real folder's entries, each replaced by the
    // mirror's of the same name, and the mirror's others after them. A
    // folder may be in the mirror alone, where the game made it.
    std::vector<std::wstring> names;
    try {
        listFolderAt(m_calls, path, entries, &names);
    } catch (const IoError& error) {
        if (error.code() != IoCode::FileNotFound && error.code() != IoCode::InvalidFilename)
            throw;
        entries.clear();
        names.clear();
    }
    std::unordered_map<std::wstring, std::size_t> index;
    for (std::size_t i = 0; i < names.size(); ++i)
        index.emplace(caseBlind(names[i]), i);
    std::vector<FolderEntry> mirrored;
    std::vector<std::wstring> mirroredNames;
    listFolderAt(m_calls, *mirror, mirrored, &mirroredNames);
    for (std::size_t i = 0; i < mirrored.size(); ++i) {
        const auto same = index.find(caseBlind(mirroredNames[i]));
        if (same != index.end())
            entries[same->second] = std::move(mirrored[i]);
        else
            entries.push_back(std::move(mirrored[i]));
    }
    return entries;
}

std::optional<std::wstring> Win32VirtualStore::mirrorToWrite(const std::wstring& path)
{
    auto mirror = mirrorOf(path);
    if (!mirror)
        return std::nullopt;
    if (const auto there = m_calls.GetFileAttributesW(mirror->c_str()); there.value == INVALID_FILE_ATTRIBUTES) {
        if (there.error != ERROR_FILE_NOT_FOUND && there.error != ERROR_PATH_NOT_FOUND)
            failWithWin32Error(there.error);
        if (!writingIsRefused(path))
            return std::nullopt;
        makeFolders(mirror->substr(0, mirror->find_last_of(L'\\')));
    }
    return mirror;
}

bool Win32VirtualStore::writingIsRefused(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!m_calls.GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return false;
    if (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))
        return false;
    const Win32Handle file(openExisting(m_calls, path, GENERIC_WRITE, ShareAll), m_calls);
    return file.error() == ERROR_ACCESS_DENIED;
}

// From the VirtualStore itself down: Windows makes the folders of a copy as
// it makes the copy.
void Win32VirtualStore::makeFolders(const std::wstring& folder)
{
    std::size_t end = m_virtualisation.store.size();
    for (;;) {
        const std::wstring part = folder.substr(0, end);
        if (const auto made = m_calls.CreateDirectoryW(part.c_str()); !made && made.error != ERROR_ALREADY_EXISTS)
            failWithWin32Error(made.error);
        if (end >= folder.size())
            return;
        end = folder.find(L'\\', end + 1);
        if (end == std::wstring::npos)
            end = folder.size();
    }
}

// The full path Windows makes of a path: relative to the current folder,
// "." and ".." gone, "/" as "\". A short name (PROGRA~2) is spelled long,
// where the path exists, so that it is compared as the folder it names.
std::wstring Win32VirtualStore::fullPathOf(const std::wstring& path) const
{
    const std::wstring full = requireValue(
        pathFrom([&](wchar_t* into, DWORD size) { return m_calls.GetFullPathNameW(path.c_str(), size, into); }));
    if (full.find(L'~') == std::wstring::npos)
        return full;
    auto spelled
        = pathFrom([&](wchar_t* into, DWORD size) { return m_calls.GetLongPathNameW(full.c_str(), into, size); });
    // A path that is not there (the copy a save is about to make) has no
    // long name: its short names stay.
    if (spelled.error == ERROR_FILE_NOT_FOUND || spelled.error == ERROR_PATH_NOT_FOUND)
        return full;
    return requireValue(std::move(spelled));
}

// A name as Windows compares file names, letter case aside.
std::wstring Win32VirtualStore::caseBlind(std::wstring name) const
{
    if (!name.empty())
        m_calls.CharUpperBuffW(name.data(), static_cast<DWORD>(name.size()));
    return name;
}

} // namespace mountlist
