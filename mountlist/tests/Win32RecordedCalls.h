/*
 * Builds a text line from a call's arguments, stores it through enter and looks it up among the
 * refusals before anything reaches Windows. A refused call normally returns its error there;
 * otherwise the test's own answer is used where one is set, or Win32Calls makes the call and noted
 * appends a failure to the stored line. CreateFileW files each new handle under its shown name, so
 * later calls on that handle can be written by name until CloseHandle drops it. The mutex is
 * released while the real call runs, so lines from several threads stand in the order the calls
 * began.
 */
#pragma once

// The Windows calls of the file layer, made for real and recorded in order,
// each as one line ("MoveFileExW(.pod.ini.tamsel-save, pod.ini,
// REPLACE_EXISTING|WRITE_THROUGH)"), with answers that Wine cannot give put
// in their place: a security descriptor of the test's choosing, a refusal of
// any call by its line, data streams, a file system without access lists,
// Windows' lack of Wine's own calls.

#include "mountlist/Win32Calls.h"

#include <sddl.h>

#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace mountlist::testing {

class RecordedCalls : public Win32Calls {
public:
    // Every call, in order; a refused one ends in " -> error N".
    std::vector<std::string> calls;
    // Calls to refuse, by their line, with the error each answers.
    std::map<std::string, DWORD> refusals;
    // The security descriptor (SDDL) GetSecurityInfo answers for a file,
    // by its shown name, in place of the one on the disk.
    std::map<std::string, std::wstring> descriptors;
    // The data streams FindFirstStreamW lists, in place of the disk's.
    std::optional<std::vector<std::wstring>> streams;
    // The volume's flags, in place of the disk's.
    std::optional<DWORD> volumeFlags;
    // Folders shown by a short name ("game\pod.ini"), longest first.
    std::vector<std::pair<std::wstring, std::string>> shortNames;
    // Answers as Windows, which has no wine_get_version, in place of the
    // Wine the tests run under.
    bool asWindows = false;
    // Unix folders shown by a short name in the Unix programs' arguments,
    // each with its "/" ("/tmp/x/" as "").
    std::vector<std::pair<std::string, std::string>> unixShortNames;

    // The calls whose lines begin with one of these words, in order.
    std::vector<std::string> only(const std::vector<std::string>& names) const
    {
        // Takes no lock, so it is for use once the threads that make calls have finished.
        std::vector<std::string> kept;
        for (const auto& call : calls) {
            for (const auto& name : names) {
                // The "(" makes this a match of the whole name: "GetFileInformationByHandle" does
                // not pick up a line of "GetFileInformationByHandleEx(".
                if (call.rfind(name + "(", 0) == 0) {
                    kept.push_back(call);
                    // Keeps a call once even if names holds the same word twice.
                    break;
                }
            }
        }
        return kept;
    }

    static std::string narrowed(const std::wstring& wide)
    {
        std::string text;
        for (const wchar_t c : wide)
            text += c < 128 ? static_cast<char>(c) : '?';
        return text;
    }

    // Renders only the parts named in what; a descriptor that cannot be converted gives "?" rather
    // than failing the call being recorded. The text is allocated by Windows, so it is copied
    // before LocalFree releases it.
    static std::string sddl(PSECURITY_DESCRIPTOR descriptor, SECURITY_INFORMATION what)
    {
        wchar_t* text = nullptr;
        if (!::ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, what, &text, nullptr))
            return "?";
        const std::string result = narrowed(text);
        ::LocalFree(text);
        return result;
    }

    std::string shown(const wchar_t* path) const
    {
        std::wstring name = path;
        // The first folder that fits wins, which is why a nested folder has to stand before its
        // parent. The comparison ignores case, as Windows paths do, and the next character must be
        // a backslash, so "C:\game" does not match "C:\games\a". With the label "game",
        // "C:\Game\pod.ini" becomes "game\pod.ini"; the folder's own path, with nothing after it,
        // stays whole.
        for (const auto& [folder, label] : shortNames) {
            if (name.size() > folder.size() && ::CompareStringOrdinal(name.c_str(), static_cast<int>(folder.size()),
                                                   folder.c_str(), static_cast<int>(folder.size()), TRUE)
                    == CSTR_EQUAL
                && name[folder.size()] == L'\\')
                return label + narrowed(name.substr(folder.size()));
        }
        return narrowed(name);
    }

    // Gives "?" for a handle that did not come from CreateFileW here or has already been closed.
    // It takes the mutex, which is not recursive, so it must not be called while the mutex is
    // held; the overrides call it while building their line, before enter locks.
    std::string shown(HANDLE handle) const
    {
        const std::lock_guard lock(m_mutex);
        const auto it = m_names.find(handle);
        return it == m_names.end() ? "?" : it->second;
    }

    Win32Result<HANDLE> CreateFileW(const wchar_t* name, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
        DWORD disposition, DWORD flags, HANDLE templateFile) override
    {
        // The line holds name, access, sharing and disposition, but not the flags, the security
        // attributes or the template. Opens that differ only in those share one line and one
        // refusal.
        const Entered line = enter("CreateFileW(" + shown(name) + ", " + accessText(access) + ", " + shareText(share)
            + ", " + (disposition == CREATE_NEW ? "CREATE_NEW" : disposition == OPEN_EXISTING ? "OPEN_EXISTING" : "?")
            + ")");
        if (line.refusal)
            return {INVALID_HANDLE_VALUE, *line.refusal};
        const auto opened = Win32Calls::CreateFileW(name, access, share, security, disposition, flags, templateFile);
        // Success is judged by the handle, and only a real handle gets a name; storing
        // INVALID_HANDLE_VALUE would give a name to later calls on a failed open.
        if (opened.value != INVALID_HANDLE_VALUE) {
            const std::lock_guard lock(m_mutex);
            // This is the path overload of shown, which does not lock; the handle overload would
            // deadlock here.
            m_names[opened.value] = shown(name);
        }
        return noted(line, opened.value != INVALID_HANDLE_VALUE, opened);
    }
    Win32Status CloseHandle(HANDLE handle) override
    {
        const Entered line = enter("CloseHandle(" + shown(handle) + ")");
        // A refused close leaves the handle open and its name in place, since Windows was never
        // asked.
        if (line.refusal)
            return {false, *line.refusal};
        {
            // The name goes before the handle is closed. Once closed, Windows may give the same
            // value to a file another thread opens, and erasing afterwards could remove that
            // file's name.
            const std::lock_guard lock(m_mutex);
            m_names.erase(handle);
        }
        return noted(line, Win32Calls::CloseHandle(handle));
    }
    Win32Result<DWORD> GetFileAttributesW(const wchar_t* name) override
    {
        return valued("GetFileAttributesW(" + shown(name) + ")", INVALID_FILE_ATTRIBUTES,
            [&] { return Win32Calls::GetFileAttributesW(name); });
    }
    Win32Status GetFileAttributesExW(const wchar_t* name, GET_FILEEX_INFO_LEVELS level, void* info) override
    {
        return recorded("GetFileAttributesExW(" + shown(name) + ")",
            [&] { return Win32Calls::GetFileAttributesExW(name, level, info); });
    }
    Win32Result<DWORD> GetFileType(HANDLE file) override
    {
        // The cast makes valued deduce DWORD; a bare constant of type int would give a
        // Win32Result<int>, which is not this method's return type. The same holds for the
        // DWORD(0) of the path calls below.
        return valued("GetFileType(" + shown(file) + ")", DWORD(FILE_TYPE_UNKNOWN),
            [&] { return Win32Calls::GetFileType(file); });
    }
    Win32Result<DWORD> GetFullPathNameW(const wchar_t* path, DWORD size, wchar_t* full) override
    {
        return valued("GetFullPathNameW(" + shown(path) + ")", DWORD(0),
            [&] { return Win32Calls::GetFullPathNameW(path, size, full); });
    }
    Win32Result<DWORD> GetLongPathNameW(const wchar_t* path, wchar_t* longPath, DWORD size) override
    {
        return valued("GetLongPathNameW(" + shown(path) + ")", DWORD(0),
            [&] { return Win32Calls::GetLongPathNameW(path, longPath, size); });
    }
    Win32Status GetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION* info) override
    {
        return recorded("GetFileInformationByHandle(" + shown(file) + ")",
            [&] { return Win32Calls::GetFileInformationByHandle(file, info); });
    }
    Win32Status GetFileInformationByHandleEx(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, void* info,
        DWORD size) override
    {
        // Other classes appear as their number, so FileBasicInfo is written as "0".
        const std::string what = kind == FileStandardInfo ? "standard" : std::to_string(static_cast<int>(kind));
        return recorded("GetFileInformationByHandleEx(" + shown(file) + ", " + what + ")",
            [&] { return Win32Calls::GetFileInformationByHandleEx(file, kind, info, size); });
    }
    Win32Status GetVolumeInformationByHandleW(HANDLE file, DWORD* flags) override
    {
        const Entered line = enter("GetVolumeInformationByHandleW(" + shown(file) + ")");
        if (line.refusal)
            return {false, *line.refusal};
        // An engaged value of 0 is still an answer, a volume with no flags; only an empty optional
        // asks the disk. A refusal has already been dealt with and wins over the flags.
        if (volumeFlags) {
            *flags = *volumeFlags;
            return {};
        }
        return noted(line, Win32Calls::GetVolumeInformationByHandleW(file, flags));
    }
    Win32Result<HANDLE> FindFirstStreamW(const wchar_t* name, WIN32_FIND_STREAM_DATA* data) override
    {
        const Entered line = enter("FindFirstStreamW(" + shown(name) + ")");
        if (line.refusal)
            return {INVALID_HANDLE_VALUE, *line.refusal};
        if (!streams) {
            const auto find = Win32Calls::FindFirstStreamW(name, data);
            return noted(line, find.value != INVALID_HANDLE_VALUE, find);
        }
        // Each injected listing starts again from the first stream. There is one cursor for the
        // whole object, so two injected listings cannot run side by side.
        m_stream = 0;
        // An engaged but empty list ends here with ERROR_HANDLE_EOF, the error Windows uses for a
        // file without streams.
        if (!nextStream(data))
            return {INVALID_HANDLE_VALUE, ERROR_HANDLE_EOF};
        return {StreamsHandle};
    }
    Win32Status FindNextStreamW(HANDLE find, WIN32_FIND_STREAM_DATA* data) override
    {
        // Going on with a listing is not recorded, and neither is FindClose: a whole listing
        // leaves the single FindFirstStreamW line, however many streams there are.
        if (find != StreamsHandle)
            return Win32Calls::FindNextStreamW(find, data);
        return nextStream(data) ? Win32Status {} : Win32Status {false, ERROR_HANDLE_EOF};
    }
    Win32Status FindClose(HANDLE find) override
    {
        // The made-up handle must not reach Windows, which never opened it.
        return find == StreamsHandle ? Win32Status {} : Win32Calls::FindClose(find);
    }
    Win32Status GetSecurityInfo(HANDLE file, SECURITY_INFORMATION what, PSID* owner, PACL* dacl,
        PSECURITY_DESCRIPTOR* descriptor) override
    {
        const Entered line = enter("GetSecurityInfo(" + shown(file) + ", " + securityText(what) + ")");
        if (line.refusal)
            return {false, *line.refusal};
        // Looked up by the name CreateFileW stored for the handle, so the key is the shortened
        // form, such as "pod.ini", and every handle open on that name gets the same descriptor.
        const auto injected = descriptors.find(shown(file));
        if (injected == descriptors.end())
            return Win32Calls::GetSecurityInfo(file, what, owner, dacl, descriptor);
        // Which parts are filled depends on the owner and dacl pointers being non-null, not on
        // what. Both results point into made, so they stay valid only as long as the descriptor
        // handed back. The conversion allocates it with LocalAlloc, so the caller releases it with
        // LocalFree, just as it would one from the real GetSecurityInfo.
        PSECURITY_DESCRIPTOR made = nullptr;
        if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(injected->second.c_str(), SDDL_REVISION_1, &made,
                nullptr))
            return {false, ERROR_INVALID_PARAMETER};
        BOOL present = FALSE;
        BOOL defaulted = FALSE;
        if (owner)
            ::GetSecurityDescriptorOwner(made, owner, &defaulted);
        if (dacl)
            ::GetSecurityDescriptorDacl(made, &present, dacl, &defaulted);
        *descriptor = made;
        return {};
    }
    Win32Status SetSecurityInfo(HANDLE file, SECURITY_INFORMATION what, PSID owner, PACL dacl) override
    {
        // A descriptor on the stack that only borrows the caller's owner and access list, used to
        // write them as SDDL. It has to be complete before the call is recorded, because the SDDL
        // is part of the line a refusal is matched by.
        SECURITY_DESCRIPTOR shownDescriptor;
        ::InitializeSecurityDescriptor(&shownDescriptor, SECURITY_DESCRIPTOR_REVISION);
        std::string text = "SetSecurityInfo(" + shown(file) + ", " + securityText(what);
        if (what & OWNER_SECURITY_INFORMATION) {
            ::SetSecurityDescriptorOwner(&shownDescriptor, owner, FALSE);
            text += ", " + sddl(&shownDescriptor, OWNER_SECURITY_INFORMATION);
        }
        if (what & DACL_SECURITY_INFORMATION) {
            ::SetSecurityDescriptorDacl(&shownDescriptor, TRUE, dacl, FALSE);
            // The protected bit belongs to the descriptor's control flags, not to the list itself.
            // Without it the line would read "D:(A;;FA;;;WD)" instead of "D:P(A;;FA;;;WD)".
            if (what & PROTECTED_DACL_SECURITY_INFORMATION)
                ::SetSecurityDescriptorControl(&shownDescriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
            text += ", " + sddl(&shownDescriptor, DACL_SECURITY_INFORMATION);
        }
        return recorded(text + ")", [&] { return Win32Calls::SetSecurityInfo(file, what, owner, dacl); });
    }
    Win32Status SetFileInformationByHandle(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, void* info, DWORD size) override
    {
        // The class decides what info points to, so each cast is made only under its own class. An
        // allocation is written without its size, and an unlisted class as "?".
        std::string what = "?";
        if (kind == FileBasicInfo)
            what = "basic, attributes " + std::to_string(static_cast<FILE_BASIC_INFO*>(info)->FileAttributes);
        else if (kind == FileEndOfFileInfo)
            what = "end of file " + std::to_string(static_cast<FILE_END_OF_FILE_INFO*>(info)->EndOfFile.QuadPart);
        else if (kind == FileAllocationInfo)
            what = "allocation";
        return recorded("SetFileInformationByHandle(" + shown(file) + ", " + what + ")",
            [&] { return Win32Calls::SetFileInformationByHandle(file, kind, info, size); });
    }
    Win32Status GetFileSizeEx(HANDLE file, LARGE_INTEGER* size) override
    {
        return recorded("GetFileSizeEx(" + shown(file) + ")", [&] { return Win32Calls::GetFileSizeEx(file, size); });
    }
    Win32Status WriteFile(HANDLE file, const void* bytes, DWORD size, DWORD* written) override
    {
        // The line gives the length, not the bytes: "1\r\na.pod\r\n" is 1 + 2 + 5 + 2 = 10 bytes,
        // so a refusal of that write must say "10 bytes". A refused write leaves written
        // untouched.
        return recorded("WriteFile(" + shown(file) + ", " + std::to_string(size) + " bytes)",
            [&] { return Win32Calls::WriteFile(file, bytes, size, written); });
    }
    Win32Status FlushFileBuffers(HANDLE file) override
    {
        return recorded("FlushFileBuffers(" + shown(file) + ")", [&] { return Win32Calls::FlushFileBuffers(file); });
    }
    Win32Status MoveFileExW(const wchar_t* from, const wchar_t* to, DWORD flags) override
    {
        std::string text = "MoveFileExW(" + shown(from) + ", " + shown(to) + ", ";
        // Only this exact pair of flags is spelled out; any other combination is a decimal number,
        // so MOVEFILE_REPLACE_EXISTING alone ends the line in "1)".
        text += flags == (MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? "REPLACE_EXISTING|WRITE_THROUGH)"
                                                                               : std::to_string(flags) + ")";
        return recorded(text, [&] { return Win32Calls::MoveFileExW(from, to, flags); });
    }
    Win32Status DeleteFileW(const wchar_t* name) override
    {
        return recorded("DeleteFileW(" + shown(name) + ")", [&] { return Win32Calls::DeleteFileW(name); });
    }
    Win32Status CreateDirectoryW(const wchar_t* name) override
    {
        return recorded("CreateDirectoryW(" + shown(name) + ")", [&] { return Win32Calls::CreateDirectoryW(name); });
    }
    const char* wine_get_version() override
    {
        // A missing Wine is shown by the null pointer, which is why asWindows chooses the answer
        // here and the result of enter is dropped.
        if (asWindows) {
            (void)enter("wine_get_version() -> none (answered by the test)");
            return nullptr;
        }
        (void)enter("wine_get_version()");
        return Win32Calls::wine_get_version();
    }
    Win32Result<std::string> wine_get_unix_file_name(const wchar_t* name) override
    {
        const Entered line = enter("wine_get_unix_file_name(" + shown(name) + ")");
        if (line.refusal)
            return {{}, *line.refusal};
        const auto unixName = Win32Calls::wine_get_unix_file_name(name);
        return noted(line, unixName.error == ERROR_SUCCESS, unixName);
    }
    Win32Status wine_unix_spawnvp(const std::vector<std::string>& arguments) override
    {
        std::string text;
        // Arguments are joined by single blanks without quoting, each shortened on its own first.
        for (const auto& argument : arguments)
            text += (text.empty() ? "" : " ") + shownUnix(argument);
        return recorded("__wine_unix_spawnvp(" + text + ")", [&] { return Win32Calls::wine_unix_spawnvp(arguments); });
    }

private:
    // Only ever compared, never handed to Windows; it marks a listing served from streams.
    inline static const HANDLE StreamsHandle = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(0x5eed));

    // A recorded call: its place in calls, and the error the test answers
    // it with instead of Windows, if it refuses it.
    struct Entered {
        // An index rather than a reference, because another thread's push_back may move the
        // strings before noted comes back to this line.
        std::size_t index;
        std::optional<DWORD> refusal;
    };

    // Records the call, and whether the test refuses it. The load reads
    // archives on several threads, each recording its calls.
    Entered enter(std::string line)
    {
        const std::lock_guard lock(m_mutex);
        // Matched against the whole line before any " -> error" is added, so a refusal's key must
        // be the bare call. The lookup also has to come before the push, which moves the text out
        // of line.
        const auto refusal = refusals.find(line);
        calls.push_back(std::move(line));
        if (refusal == refusals.end())
            return {calls.size() - 1, std::nullopt};
        calls.back() += " -> error " + std::to_string(refusal->second) + " (refused by the test)";
        return {calls.size() - 1, refusal->second};
    }
    // Notes a real call's failure in its line; hands its answer on.
    template <class Answer>
    Answer noted(const Entered& line, bool succeeded, Answer answer)
    {
        if (!succeeded) {
            const std::lock_guard lock(m_mutex);
            // The lock was released during the real call and others may have added lines since, so
            // the failure goes to this call's own index and not to the last line.
            calls[line.index] += " -> error " + std::to_string(answer.error);
        }
        return answer;
    }
    Win32Status noted(const Entered& line, Win32Status status) { return noted(line, status.succeeded, status); }
    // A call that gives a value, recorded, refused by the test (answering
    // the value Windows gives for a failure) or made for real.
    template <class Value, class Call>
    Win32Result<Value> valued(std::string text, Value failure, Call&& call)
    {
        const Entered line = enter(std::move(text));
        if (line.refusal)
            return {failure, *line.refusal};
        const Win32Result<Value> answer = call();
        // Failure is read from the error and not from the value, since a value such as
        // FILE_TYPE_UNKNOWN can also be a proper answer.
        return noted(line, answer.error == ERROR_SUCCESS, answer);
    }
    // A call that only succeeds or fails, recorded, refused by the test or
    // made for real.
    template <class Call>
    Win32Status recorded(std::string text, Call&& call)
    {
        const Entered line = enter(std::move(text));
        if (line.refusal)
            return {false, *line.refusal};
        return noted(line, call());
    }

    std::string shownUnix(std::string text) const
    {
        for (const auto& [folder, label] : unixShortNames) {
            // Searches the whole argument, not just its start, because the path may follow an
            // option: with "/tmp/x/" shown as "", "--reference=/tmp/x/pod.ini" becomes
            // "--reference=pod.ini". Only the first occurrence of the first folder found is
            // replaced.
            if (const auto at = text.find(folder); at != std::string::npos)
                return text.replace(at, folder.size(), label);
        }
        return text;
    }

    // Needs streams to be set; its callers make sure of that. Returns false once the cursor has
    // passed the last name, and leaves data alone then.
    bool nextStream(WIN32_FIND_STREAM_DATA* data)
    {
        if (m_stream >= streams->size())
            return false;
        *data = {};
        // Clearing data first leaves the stream size at 0, as only names are injected. A name too
        // long for the field is cut and still terminated, thanks to _TRUNCATE.
        wcsncpy_s(data->cStreamName, std::size(data->cStreamName), (*streams)[m_stream++].c_str(), _TRUNCATE);
        return true;
    }

    static std::string accessText(DWORD access)
    {
        // Names come out in the order of this table, whatever order the caller combined them in,
        // so DELETE | GENERIC_WRITE reads "GENERIC_WRITE|DELETE". Bits not listed are left out,
        // and an access of 0 gives an empty text.
        const std::pair<DWORD, const char*> names[] = {{GENERIC_READ, "GENERIC_READ"},
            {GENERIC_WRITE, "GENERIC_WRITE"}, {DELETE, "DELETE"}, {READ_CONTROL, "READ_CONTROL"},
            {WRITE_DAC, "WRITE_DAC"}, {WRITE_OWNER, "WRITE_OWNER"}, {FILE_READ_ATTRIBUTES, "FILE_READ_ATTRIBUTES"}};
        std::string text;
        for (const auto& [bit, name] : names) {
            if (access & bit)
                text += (text.empty() ? "" : "|") + std::string(name);
        }
        return text;
    }
    static std::string shareText(DWORD share)
    {
        if (share == 0)
            return "share none";
        std::string text = "share";
        if (share & FILE_SHARE_READ)
            text += " read";
        if (share & FILE_SHARE_WRITE)
            text += " write";
        if (share & FILE_SHARE_DELETE)
            text += " delete";
        return text;
    }
    // Owner and DACL together read "owner+DACL"; a DACL with the protected bit reads "DACL
    // protected". These words are part of the recorded line, so changing them changes the keys of
    // refusals too.
    static std::string securityText(SECURITY_INFORMATION what)
    {
        std::string text;
        if (what & OWNER_SECURITY_INFORMATION)
            text += "owner";
        if (what & DACL_SECURITY_INFORMATION)
            text += text.empty() ? "DACL" : "+DACL";
        if (what & PROTECTED_DACL_SECURITY_INFORMATION)
            text += " protected";
        if (what & UNPROTECTED_DACL_SECURITY_INFORMATION)
            text += " unprotected";
        return text;
    }

    // Guards calls and m_names inside the overrides; mutable so that the const lookup of a
    // handle's name can lock it.
    mutable std::mutex m_mutex;
    std::map<HANDLE, std::string> m_names;
    // Index in streams of the next name to hand out.
    std::size_t m_stream = 0;
};

} // namespace mountlist::testing
