// Which way a save takes on Windows, and what it gives the new file, shown by
// the Windows calls it makes. Wine keeps no access lists (it reads back one
// made from the Unix modes, whatever was set), cannot refuse an owner and
// has no data streams, so those answers are given by the test
// (Win32RecordedCalls.h), and so is Windows' lack of Wine's own calls; every
// other call goes to the disk, and the bytes the save leaves are checked
// there. Under Wine itself the new file is given the Unix owner, group and
// mode instead; what they come out as is read on the Unix side
// (wine-keeps-unix-mode).

#include "Win32RecordedCalls.h"
#include "fixtures/Fixtures.h"
#include "mountlist/IoError.h"
#include "mountlist/ReplaceContent.h"
#include "mountlist/Win32FileSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <span>

namespace mountlist {
namespace {

using fixtures::CurrentFolder;
using fixtures::OldList;
using fixtures::TempFolder;
using testing::RecordedCalls;

const std::string NewList = "1\r\na.pod\r\n";
const std::string Temporary = ".pod.ini.tamsel-save";

// The owner Windows (or Wine) gives a file this process makes.
std::wstring ownOwner(const std::filesystem::path& file)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW(file.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
            nullptr, &descriptor)
        != ERROR_SUCCESS)
        return L"?";
    wchar_t* text = nullptr;
    ::ConvertSidToStringSidW(owner, &text);
    std::wstring sid = text ? text : L"?";
    ::LocalFree(text);
    ::LocalFree(descriptor);
    return sid;
}

// The Unix name Wine gives a file or folder.
std::string unixName(const std::filesystem::path& path)
{
    Win32Calls calls;
    return calls.wine_get_unix_file_name(path.c_str()).value;
}

struct SaveCase {
    const char* name;
    // pod.ini's security descriptor as the test gives it, "O:" + the
    // process's own owner put before it unless it names one itself; none
    // under Wine, which is not asked for one.
    const wchar_t* descriptor;
    // What else Windows answers.
    std::function<void(RecordedCalls&)> answers;
    ReplaceMethod method;
    // The calls that set security, rename, remove or open pod.ini for
    // writing in place, in order.
    std::vector<std::string> calls;
};

const std::vector<std::string> Watched
    = {"SetSecurityInfo", "__wine_unix_spawnvp", "MoveFileExW", "DeleteFileW", "CreateFileW"};

// The lines of a save by a new file, with the security it sets, up to the
// rename or, where the new file is refused its security, up to that.
std::vector<std::string> newFileCalls(std::vector<std::string> security = {}, bool renamed = true)
{
    std::vector<std::string> calls = {
        "CreateFileW(pod.ini, GENERIC_WRITE|DELETE, share read write delete, OPEN_EXISTING)",
        "DeleteFileW(" + Temporary + ") -> error 2",
        "CreateFileW(" + Temporary + ", GENERIC_WRITE|WRITE_DAC|WRITE_OWNER, share none, CREATE_NEW)",
        "CreateFileW(pod.ini, READ_CONTROL|FILE_READ_ATTRIBUTES, share read write delete, OPEN_EXISTING)",
    };
    calls.insert(calls.end(), security.begin(), security.end());
    if (renamed)
        calls.push_back("MoveFileExW(" + Temporary + ", pod.ini, REPLACE_EXISTING|WRITE_THROUGH)");
    return calls;
}

const std::string InPlace = "CreateFileW(pod.ini, GENERIC_WRITE, share read, OPEN_EXISTING)";

// The lines of a save whose new file is refused a step (its last line, as
// refused): the new file is removed and pod.ini written in place.
std::vector<std::string> refusedCalls(std::vector<std::string> calls, DWORD error = ERROR_ACCESS_DENIED)
{
    calls.back() += " -> error " + std::to_string(error) + " (refused by the test)";
    calls.push_back("DeleteFileW(" + Temporary + ")");
    calls.push_back(InPlace);
    return calls;
}

const SaveCase SaveCases[] = {
    {"an access list of its own, protected from the folder's", L"D:P(A;;FA;;;WD)(D;;FW;;;BU)", nullptr,
        ReplaceMethod::NewFile,
        newFileCalls({"SetSecurityInfo(" + Temporary + ", DACL protected, D:P(A;;FA;;;WD)(D;;FW;;;BU))"})},
    {"entries of its own beside the folder's", L"D:AI(A;;FR;;;BU)(A;ID;FA;;;SY)", nullptr, ReplaceMethod::NewFile,
        newFileCalls({"SetSecurityInfo(" + Temporary + ", DACL unprotected, D:(A;;FR;;;BU)(A;ID;FA;;;SY))"})},
    {"only what the folder hands down: the new file has it too", L"D:AI(A;ID;FA;;;WD)", nullptr,
        ReplaceMethod::NewFile, newFileCalls()},
    {"an owner this process may give (an administrator's group, elevated)", L"O:BAD:AI(A;ID;FA;;;WD)", nullptr,
        ReplaceMethod::NewFile, newFileCalls({"SetSecurityInfo(" + Temporary + ", owner, O:BA)"})},
    {"an owner this process may not give", L"O:S-1-5-21-1-2-3-1001D:P(A;;FA;;;WD)",
        [](RecordedCalls& calls) {
            calls.refusals["SetSecurityInfo(" + Temporary + ", owner, O:S-1-5-21-1-2-3-1001)"] = ERROR_INVALID_OWNER;
        },
        ReplaceMethod::InPlace, refusedCalls(newFileCalls({"SetSecurityInfo(" + Temporary + ", owner, O:S-1-5-21-1-2-3-1001)"}, false),
            ERROR_INVALID_OWNER)},
    {"an access list the new file may not be given", L"D:P(A;;FA;;;WD)",
        [](RecordedCalls& calls) {
            calls.refusals["SetSecurityInfo(" + Temporary + ", DACL protected, D:P(A;;FA;;;WD))"] = ERROR_ACCESS_DENIED;
        },
        ReplaceMethod::InPlace, refusedCalls(newFileCalls({"SetSecurityInfo(" + Temporary + ", DACL protected, D:P(A;;FA;;;WD))"}, false))},
    {"a file system without access lists (FAT)", L"D:P(A;;FA;;;WD)",
        [](RecordedCalls& calls) { calls.volumeFlags = FILE_CASE_PRESERVED_NAMES | FILE_UNICODE_ON_DISK; },
        ReplaceMethod::NewFile, newFileCalls()},
    {"a data stream of its own (a download's zone mark)", L"D:AI(A;ID;FA;;;WD)",
        [](RecordedCalls& calls) { calls.streams = {L"::$DATA", L":Zone.Identifier:$DATA"}; },
        ReplaceMethod::InPlace,
        {"CreateFileW(pod.ini, GENERIC_WRITE|DELETE, share read write delete, OPEN_EXISTING)", InPlace}},
    {"held open by a program that does not share its removal", L"D:AI(A;ID;FA;;;WD)",
        [](RecordedCalls& calls) {
            calls.refusals["CreateFileW(pod.ini, GENERIC_WRITE|DELETE, share read write delete, OPEN_EXISTING)"]
                = ERROR_SHARING_VIOLATION;
        },
        ReplaceMethod::InPlace,
        {"CreateFileW(pod.ini, GENERIC_WRITE|DELETE, share read write delete, OPEN_EXISTING) -> error 32 (refused "
         "by the test)",
            "CreateFileW(pod.ini, GENERIC_WRITE, share read write delete, OPEN_EXISTING)", InPlace}},
    {"writable but not removable", L"D:AI(A;ID;FA;;;WD)",
        [](RecordedCalls& calls) {
            calls.refusals["CreateFileW(pod.ini, GENERIC_WRITE|DELETE, share read write delete, OPEN_EXISTING)"]
                = ERROR_ACCESS_DENIED;
        },
        ReplaceMethod::InPlace,
        {"CreateFileW(pod.ini, GENERIC_WRITE|DELETE, share read write delete, OPEN_EXISTING) -> error 5 (refused "
         "by the test)",
            "CreateFileW(pod.ini, GENERIC_WRITE, share read write delete, OPEN_EXISTING)", InPlace}},
    {"the rename refused (opened by another program since)", L"D:AI(A;ID;FA;;;WD)",
        [](RecordedCalls& calls) {
            calls.refusals["MoveFileExW(" + Temporary + ", pod.ini, REPLACE_EXISTING|WRITE_THROUGH)"]
                = ERROR_ACCESS_DENIED;
        },
        ReplaceMethod::InPlace, refusedCalls(newFileCalls())},
};

const std::string Chown = "__wine_unix_spawnvp(chown -f --reference=pod.ini -- " + Temporary + ")";
const std::string Chmod = "__wine_unix_spawnvp(chmod -f --reference=pod.ini -- " + Temporary + ")";

// Under Wine, where the Unix programs run for real unless refused.
const SaveCase WineCases[] = {
    {"the Unix owner, group and mode given on the Unix side, no access list", nullptr, nullptr,
        ReplaceMethod::NewFile, newFileCalls({Chown, Chmod})},
    {"an owner or a group the player may not give", nullptr,
        [](RecordedCalls& calls) { calls.refusals[Chown] = 1; }, ReplaceMethod::InPlace,
        refusedCalls(newFileCalls({Chown}, false), 1)},
    {"a Wine without Unix names of files", nullptr,
        [](RecordedCalls& calls) { calls.refusals["wine_get_unix_file_name(pod.ini)"] = ERROR_PROC_NOT_FOUND; },
        ReplaceMethod::InPlace, [] {
            auto calls = newFileCalls({}, false);
            calls.push_back("DeleteFileW(" + Temporary + ")");
            calls.push_back(InPlace);
            return calls;
        }()},
};

void expectSaves(std::span<const SaveCase> cases, bool asWindows)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        folder.write("pod.ini", OldList);
        const std::wstring owner = ownOwner(folder.path() / "pod.ini");
        CurrentFolder inside(folder.path());
        RecordedCalls calls;
        calls.asWindows = asWindows;
        if (c.descriptor) {
            std::wstring descriptor = c.descriptor;
            if (descriptor.rfind(L"O:", 0) != 0)
                descriptor = L"O:" + owner + descriptor;
            calls.descriptors["pod.ini"] = descriptor;
        }
        calls.unixShortNames = {{unixName(folder.path()) + "/", ""}};
        if (c.answers)
            c.answers(calls);
        Win32FileSystem fs(Virtualisation {}, calls);

        EXPECT_EQ(replaceContent(fs, "pod.ini", NewList), c.method);
        EXPECT_EQ(folder.read("pod.ini"), NewList);
        EXPECT_FALSE(folder.exists(Temporary));
        EXPECT_EQ(calls.only(Watched), c.calls);
        if (::testing::Test::HasFailure()) {
            for (const auto& call : calls.calls)
                std::cout << "  " << call << "\n";
        }
    }
}

TEST(Win32Replace, KeepsWhatThePlayerHadOrWritesInPlace)
{
    expectSaves(SaveCases, true);
}

TEST(Win32Replace, UnderWineKeepsTheUnixOwnerAndModeOrWritesInPlace)
{
    expectSaves(WineCases, false);
}

// The whole of one save by a new file: what each call does is written down
// in docs/windows.md.
TEST(Win32Replace, EveryCallOfASaveByANewFile)
{
    TempFolder folder;
    folder.write("pod.ini", OldList);
    const std::wstring owner = ownOwner(folder.path() / "pod.ini");
    CurrentFolder inside(folder.path());
    RecordedCalls calls;
    calls.descriptors["pod.ini"] = L"O:" + owner + L"D:P(A;;FA;;;WD)(D;;FW;;;BU)";
    calls.streams = std::vector<std::wstring> {L"::$DATA"};
    calls.asWindows = true;
    Win32FileSystem fs(Virtualisation {}, calls);
    ASSERT_EQ(replaceContent(fs, "pod.ini", NewList), ReplaceMethod::NewFile);
    const std::string own = RecordedCalls::narrowed(owner);
    const std::vector<std::string> expected = {
        "GetFileAttributesExW(pod.ini)",
        "CreateFileW(pod.ini, GENERIC_WRITE|DELETE, share read write delete, OPEN_EXISTING)",
        "GetFileInformationByHandle(pod.ini)",
        "FindFirstStreamW(pod.ini)",
        "CloseHandle(pod.ini)",
        "GetFileAttributesW(.)",
        "DeleteFileW(" + Temporary + ") -> error 2",
        "CreateFileW(" + Temporary + ", GENERIC_WRITE|WRITE_DAC|WRITE_OWNER, share none, CREATE_NEW)",
        "CreateFileW(pod.ini, READ_CONTROL|FILE_READ_ATTRIBUTES, share read write delete, OPEN_EXISTING)",
        "GetFileInformationByHandle(pod.ini)",
        "GetFileInformationByHandle(" + Temporary + ")",
        "wine_get_version() -> none (answered by the test)",
        "GetVolumeInformationByHandleW(" + Temporary + ")",
        "GetSecurityInfo(pod.ini, owner+DACL)",
        "GetSecurityInfo(" + Temporary + ", owner)",
        "SetSecurityInfo(" + Temporary + ", DACL protected, D:P(A;;FA;;;WD)(D;;FW;;;BU))",
        "SetFileInformationByHandle(" + Temporary + ", basic, attributes 32)",
        "CloseHandle(pod.ini)",
        "WriteFile(" + Temporary + ", 10 bytes)",
        "FlushFileBuffers(" + Temporary + ")",
        "CloseHandle(" + Temporary + ")",
        "MoveFileExW(" + Temporary + ", pod.ini, REPLACE_EXISTING|WRITE_THROUGH)",
    };
    EXPECT_EQ(calls.calls, expected);
    EXPECT_EQ(folder.read("pod.ini"), NewList);
}

// What no way can get past: a program that holds pod.ini against writers.
TEST(Win32Replace, HeldAgainstWritersIsInUse)
{
    TempFolder folder;
    folder.write("pod.ini", OldList);
    CurrentFolder inside(folder.path());
    RecordedCalls calls;
    calls.refusals["CreateFileW(pod.ini, GENERIC_WRITE|DELETE, share read write delete, OPEN_EXISTING)"]
        = ERROR_SHARING_VIOLATION;
    calls.refusals["CreateFileW(pod.ini, GENERIC_WRITE, share read write delete, OPEN_EXISTING)"]
        = ERROR_SHARING_VIOLATION;
    Win32FileSystem fs(Virtualisation {}, calls);
    try {
        replaceContent(fs, "pod.ini", NewList);
        ADD_FAILURE() << "the save reported success";
    } catch (const IoError& error) {
        EXPECT_EQ(error.code(), IoCode::SharingViolation);
    }
    EXPECT_EQ(folder.read("pod.ini"), OldList);
    EXPECT_EQ(folder.entries(), std::vector<std::string> {"pod.ini"});
}

} // namespace
} // namespace mountlist
