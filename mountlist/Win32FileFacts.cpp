// What a save asks of pod.ini before it makes anything: what the file is,
// and whether this process may write it and replace it by a new file.

#include "Win32FileSystem.h"

#include "Win32Files.h"

#include <cwchar>

namespace mountlist {

FileFacts Win32FileSystem::inspect(const std::string& path)
{
    FileFacts facts;
    const std::wstring name = wide(path);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (const auto got = m_calls.GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data); !got) {
        if (got.error == ERROR_FILE_NOT_FOUND || got.error == ERROR_PATH_NOT_FOUND)
            return facts;
        failWithWin32Error(got.error);
    }
    facts.kind = data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT ? kindBehindLink(m_calls, name)
                                                                        : kindOfAttributes(data.dwFileAttributes);
    facts.readOnly = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    if (facts.kind != EntryKind::RegularFile)
        return facts;

    // Whether this process may write the file, and replace it, is answered
    // by trying: access lists decide it, and only an open evaluates them.
    // The opens write nothing. Asked together with the right to remove the
    // file, which the rename over it takes: a program that holds pod.ini
    // open without sharing its removal (the C library's fopen, the game)
    // answers with a sharing violation, and so does a file the player may
    // write but not remove with a refusal. Either leaves writing in place.
    // A game holding pod.ini open against writers answers the second open
    // with a sharing violation too, which stops the save here, before
    // anything is written.
    Win32Handle file(openExisting(m_calls, name, GENERIC_WRITE | DELETE, ShareAll), m_calls);
    if (!file.valid()) {
        if (file.error() != ERROR_ACCESS_DENIED && file.error() != ERROR_SHARING_VIOLATION)
            file.require();
        facts.replaceable = false;
        file.reset(openExisting(m_calls, name, GENERIC_WRITE, ShareAll));
        if (file.error() != ERROR_ACCESS_DENIED)
            file.require();
    }
    facts.writable = file.valid();
    if (!facts.writable) {
        file.reset(openExisting(m_calls, name, FILE_READ_ATTRIBUTES, ShareAll));
        file.require();
    }
    BY_HANDLE_FILE_INFORMATION info;
    requireSuccess(m_calls.GetFileInformationByHandle(file.get(), &info));
    // Other names would keep the old list; an encrypted file's key is the
    // player's, not a thing a new file can be given.
    if (info.nNumberOfLinks > 1 || (info.dwFileAttributes & FILE_ATTRIBUTE_ENCRYPTED))
        facts.replaceable = false;
    // Data streams of its own (a download's zone mark, a tool's notes) would
    // stay behind with the old file.
    if (facts.writable && facts.replaceable) {
        WIN32_FIND_STREAM_DATA stream;
        const Win32FindHandle find(m_calls.FindFirstStreamW(name.c_str(), &stream), m_calls);
        if (find.valid()) {
            do {
                if (std::wcscmp(stream.cStreamName, L"::$DATA") != 0)
                    facts.replaceable = false;
            } while (facts.replaceable && m_calls.FindNextStreamW(find.get(), &stream));
        }
    }
    return facts;
}

} // namespace mountlist
