#pragma once

// The Windows calls of the file layer, made for real and recorded in order,
// each as one line ("MoveFileExW(.pod.ini.tamsel-save, pod.ini,
// REPLACE_EXISTING|WRITE_THROUGH)"), with answers that Wine cannot give put
// in their place: a security descriptor of the test's choosing, a refusal of
// any call by its line, data streams, a file system without access lists.

#include "mountlist/Win32Calls.h"

#include <sddl.h>

#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace mountlist::testing {

class RecordedCalls : public Win32Calls {
public:
    // Every call, in order; a refused one ends in " -> error N".
    std::vector<std::string> calls;
    // Calls to refuse, by their line, with the error GetLastError gives.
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

    // The calls whose lines begin with one of these words, in order.
    std::vector<std::string> only(const std::vector<std::string>& names) const
    {
        std::vector<std::string> kept;
        for (const auto& call : calls) {
            for (const auto& name : names) {
                if (call.rfind(name + "(", 0) == 0) {
                    kept.push_back(call);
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
        for (const auto& [folder, label] : shortNames) {
            if (name.size() > folder.size() && ::CompareStringOrdinal(name.c_str(), static_cast<int>(folder.size()),
                                                   folder.c_str(), static_cast<int>(folder.size()), TRUE)
                    == CSTR_EQUAL
                && name[folder.size()] == L'\\')
                return label + narrowed(name.substr(folder.size()));
        }
        return narrowed(name);
    }

    std::string shown(HANDLE handle) const
    {
        const auto it = m_names.find(handle);
        return it == m_names.end() ? "?" : it->second;
    }

    HANDLE CreateFileW(const wchar_t* name, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
        DWORD disposition, DWORD flags, HANDLE templateFile) override
    {
        if (!enter("CreateFileW(" + shown(name) + ", " + accessText(access) + ", " + shareText(share) + ", "
                + (disposition == CREATE_NEW ? "CREATE_NEW" : disposition == OPEN_EXISTING ? "OPEN_EXISTING" : "?")
                + ")"))
            return INVALID_HANDLE_VALUE;
        const HANDLE handle = Win32Calls::CreateFileW(name, access, share, security, disposition, flags, templateFile);
        if (handle != INVALID_HANDLE_VALUE)
            m_names[handle] = shown(name);
        return noted(handle != INVALID_HANDLE_VALUE, handle);
    }
    BOOL CloseHandle(HANDLE handle) override
    {
        if (!enter("CloseHandle(" + shown(handle) + ")"))
            return FALSE;
        m_names.erase(handle);
        return noted(Win32Calls::CloseHandle(handle));
    }
    DWORD GetFileAttributesW(const wchar_t* name) override
    {
        if (!enter("GetFileAttributesW(" + shown(name) + ")"))
            return INVALID_FILE_ATTRIBUTES;
        const DWORD attributes = Win32Calls::GetFileAttributesW(name);
        return noted(attributes != INVALID_FILE_ATTRIBUTES, attributes);
    }
    BOOL GetFileAttributesExW(const wchar_t* name, GET_FILEEX_INFO_LEVELS level, void* info) override
    {
        if (!enter("GetFileAttributesExW(" + shown(name) + ")"))
            return FALSE;
        return noted(Win32Calls::GetFileAttributesExW(name, level, info));
    }
    DWORD GetFileType(HANDLE file) override
    {
        enter("GetFileType(" + shown(file) + ")");
        return Win32Calls::GetFileType(file);
    }
    BOOL GetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION* info) override
    {
        if (!enter("GetFileInformationByHandle(" + shown(file) + ")"))
            return FALSE;
        return noted(Win32Calls::GetFileInformationByHandle(file, info));
    }
    BOOL GetVolumeInformationByHandleW(HANDLE file, DWORD* flags) override
    {
        if (!enter("GetVolumeInformationByHandleW(" + shown(file) + ")"))
            return FALSE;
        if (volumeFlags) {
            *flags = *volumeFlags;
            return TRUE;
        }
        return noted(Win32Calls::GetVolumeInformationByHandleW(file, flags));
    }
    HANDLE FindFirstStreamW(const wchar_t* name, WIN32_FIND_STREAM_DATA* data) override
    {
        if (!enter("FindFirstStreamW(" + shown(name) + ")"))
            return INVALID_HANDLE_VALUE;
        if (!streams) {
            const HANDLE find = Win32Calls::FindFirstStreamW(name, data);
            return noted(find != INVALID_HANDLE_VALUE, find);
        }
        m_stream = 0;
        return nextStream(data) ? StreamsHandle : (::SetLastError(ERROR_HANDLE_EOF), INVALID_HANDLE_VALUE);
    }
    BOOL FindNextStreamW(HANDLE find, WIN32_FIND_STREAM_DATA* data) override
    {
        if (find != StreamsHandle)
            return Win32Calls::FindNextStreamW(find, data);
        return nextStream(data) ? TRUE : (::SetLastError(ERROR_HANDLE_EOF), FALSE);
    }
    BOOL FindClose(HANDLE find) override { return find == StreamsHandle ? TRUE : Win32Calls::FindClose(find); }
    DWORD GetSecurityInfo(HANDLE file, SECURITY_INFORMATION what, PSID* owner, PACL* dacl,
        PSECURITY_DESCRIPTOR* descriptor) override
    {
        const std::string line = "GetSecurityInfo(" + shown(file) + ", " + securityText(what) + ")";
        if (!enter(line))
            return ::GetLastError();
        const auto injected = descriptors.find(shown(file));
        if (injected == descriptors.end())
            return Win32Calls::GetSecurityInfo(file, what, owner, dacl, descriptor);
        PSECURITY_DESCRIPTOR made = nullptr;
        if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(injected->second.c_str(), SDDL_REVISION_1, &made,
                nullptr))
            return ::GetLastError();
        BOOL present = FALSE;
        BOOL defaulted = FALSE;
        if (owner)
            ::GetSecurityDescriptorOwner(made, owner, &defaulted);
        if (dacl)
            ::GetSecurityDescriptorDacl(made, &present, dacl, &defaulted);
        *descriptor = made;
        return ERROR_SUCCESS;
    }
    DWORD SetSecurityInfo(HANDLE file, SECURITY_INFORMATION what, PSID owner, PACL dacl) override
    {
        SECURITY_DESCRIPTOR shownDescriptor;
        ::InitializeSecurityDescriptor(&shownDescriptor, SECURITY_DESCRIPTOR_REVISION);
        std::string line = "SetSecurityInfo(" + shown(file) + ", " + securityText(what);
        if (what & OWNER_SECURITY_INFORMATION) {
            ::SetSecurityDescriptorOwner(&shownDescriptor, owner, FALSE);
            line += ", " + sddl(&shownDescriptor, OWNER_SECURITY_INFORMATION);
        }
        if (what & DACL_SECURITY_INFORMATION) {
            ::SetSecurityDescriptorDacl(&shownDescriptor, TRUE, dacl, FALSE);
            if (what & PROTECTED_DACL_SECURITY_INFORMATION)
                ::SetSecurityDescriptorControl(&shownDescriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
            line += ", " + sddl(&shownDescriptor, DACL_SECURITY_INFORMATION);
        }
        if (!enter(line + ")"))
            return ::GetLastError();
        const DWORD error = Win32Calls::SetSecurityInfo(file, what, owner, dacl);
        if (error != ERROR_SUCCESS)
            calls.back() += " -> error " + std::to_string(error);
        return error;
    }
    BOOL SetFileInformationByHandle(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, void* info, DWORD size) override
    {
        std::string what = "?";
        if (kind == FileBasicInfo)
            what = "basic, attributes " + std::to_string(static_cast<FILE_BASIC_INFO*>(info)->FileAttributes);
        else if (kind == FileEndOfFileInfo)
            what = "end of file " + std::to_string(static_cast<FILE_END_OF_FILE_INFO*>(info)->EndOfFile.QuadPart);
        else if (kind == FileAllocationInfo)
            what = "allocation";
        if (!enter("SetFileInformationByHandle(" + shown(file) + ", " + what + ")"))
            return FALSE;
        return noted(Win32Calls::SetFileInformationByHandle(file, kind, info, size));
    }
    BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size) override
    {
        if (!enter("GetFileSizeEx(" + shown(file) + ")"))
            return FALSE;
        return noted(Win32Calls::GetFileSizeEx(file, size));
    }
    BOOL WriteFile(HANDLE file, const void* bytes, DWORD size, DWORD* written) override
    {
        if (!enter("WriteFile(" + shown(file) + ", " + std::to_string(size) + " bytes)"))
            return FALSE;
        return noted(Win32Calls::WriteFile(file, bytes, size, written));
    }
    BOOL FlushFileBuffers(HANDLE file) override
    {
        if (!enter("FlushFileBuffers(" + shown(file) + ")"))
            return FALSE;
        return noted(Win32Calls::FlushFileBuffers(file));
    }
    BOOL MoveFileExW(const wchar_t* from, const wchar_t* to, DWORD flags) override
    {
        std::string line = "MoveFileExW(" + shown(from) + ", " + shown(to) + ", ";
        line += flags == (MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? "REPLACE_EXISTING|WRITE_THROUGH)"
                                                                               : std::to_string(flags) + ")";
        if (!enter(line))
            return FALSE;
        return noted(Win32Calls::MoveFileExW(from, to, flags));
    }
    BOOL DeleteFileW(const wchar_t* name) override
    {
        if (!enter("DeleteFileW(" + shown(name) + ")"))
            return FALSE;
        return noted(Win32Calls::DeleteFileW(name));
    }
    BOOL CreateDirectoryW(const wchar_t* name) override
    {
        if (!enter("CreateDirectoryW(" + shown(name) + ")"))
            return FALSE;
        return noted(Win32Calls::CreateDirectoryW(name));
    }

private:
    inline static const HANDLE StreamsHandle = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(0x5eed));

    // Records the call; false when the test refuses it, with its error set.
    bool enter(std::string line)
    {
        const auto refusal = refusals.find(line);
        calls.push_back(std::move(line));
        if (refusal == refusals.end())
            return true;
        calls.back() += " -> error " + std::to_string(refusal->second) + " (refused by the test)";
        ::SetLastError(refusal->second);
        return false;
    }
    // Notes a real call's failure in its line; keeps GetLastError.
    template <class Result>
    Result noted(bool succeeded, Result result)
    {
        if (!succeeded) {
            const DWORD error = ::GetLastError();
            calls.back() += " -> error " + std::to_string(error);
            ::SetLastError(error);
        }
        return result;
    }
    BOOL noted(BOOL result) { return noted(result != FALSE, result); }

    bool nextStream(WIN32_FIND_STREAM_DATA* data)
    {
        if (m_stream >= streams->size())
            return false;
        *data = {};
        wcsncpy_s(data->cStreamName, std::size(data->cStreamName), (*streams)[m_stream++].c_str(), _TRUNCATE);
        return true;
    }

    static std::string accessText(DWORD access)
    {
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

    std::map<HANDLE, std::string> m_names;
    std::size_t m_stream = 0;
};

} // namespace mountlist::testing
