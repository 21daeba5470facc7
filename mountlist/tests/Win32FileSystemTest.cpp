// The Windows file layer on a real disk (under Wine in CI): share modes,
// attributes and ANSI names. The core's own tests run on this layer too, the
// real full disk among them (tests/reliability/FullDiskTest.cpp); these are
// the things only Windows has.

#include "IoErrorCode.h"
#include "fixtures/Fixtures.h"
#include "mountlist/GameFolder.h"
#include "mountlist/IoError.h"
#include "mountlist/Load.h"
#include "mountlist/PodListFile.h"
#include "mountlist/ReplaceContent.h"
#include "mountlist/Save.h"
#include "mountlist/TrackNameProbe.h"
#include "mountlist/Win32Errors.h"
#include "mountlist/Win32FileSystem.h"
#include "mountlist/testing/FaultyFileSystem.h"
#include "mountlist/testing/LoadMountList.h"
#include "mountlist/testing/SystemHandles.h"
#include "tests/reliability/ChildProcess.h"
#include "tests/reliability/FolderSnapshot.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace mountlist {
namespace {

using fixtures::CurrentFolder;
using fixtures::OldList;
using fixtures::makePodList;
using fixtures::makeTrackArchive;
using fixtures::TempFolder;
using testing::IoErrorCode;

struct HandleCloser {
    void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
using HeldFile = std::unique_ptr<void, HandleCloser>;

// Another program's handle on a file, open for as long as the object lives.
HeldFile holdOpen(const std::filesystem::path& path, DWORD access, DWORD share)
{
    const HANDLE handle = ::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(handle, INVALID_HANDLE_VALUE) << path.string() << ": error " << ::GetLastError();
    return HeldFile(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

void setAttributes(const std::filesystem::path& path, DWORD attributes)
{
    ASSERT_TRUE(::SetFileAttributesW(path.c_str(), attributes)) << path.string() << ": error " << ::GetLastError();
}

DWORD attributesOf(const std::filesystem::path& path)
{
    return ::GetFileAttributesW(path.c_str());
}

TEST(Win32FileSystem, ErrorCodes)
{
    const struct {
        DWORD error;
        int code;
        const char* message;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, 2, "File not found"},
        {ERROR_PATH_NOT_FOUND, 3, "Invalid filename"},
        {ERROR_TOO_MANY_OPEN_FILES, 4, "Too many open files"},
        {ERROR_ACCESS_DENIED, 5, "File access denied"},
        {ERROR_SHARING_VIOLATION, 32, "I/O error 32"},
        {ERROR_DISK_FULL, 101, "Disk full"},
        {ERROR_HANDLE_DISK_FULL, 101, "Disk full"},
        {ERROR_INVALID_NAME, 123, "I/O error 123"},
        {ERROR_LOCK_VIOLATION, 33, "I/O error 33"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(codeForWin32Error(c.error), c.code) << c.error;
        EXPECT_EQ(IoError(codeForWin32Error(c.error)).message(), c.message) << c.error;
    }
}

// pod.ini is read only when no one is writing it; archives are read whoever
// holds them, unless they are held against every reader.
TEST(Win32FileSystem, ShareModesOfReading)
{
    const struct {
        const char* what;
        DWORD access; // of the other program's handle
        DWORD share;
        Sharing sharing;
        int code;
    } cases[] = {
        {"the game writes pod.ini, letting others read", GENERIC_WRITE, FILE_SHARE_READ, Sharing::ReadersOnly, 32},
        {"the game writes pod.ini, letting others read and write", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
            Sharing::ReadersOnly, 32},
        {"another program reads pod.ini", GENERIC_READ, FILE_SHARE_READ, Sharing::ReadersOnly, 0},
        {"the game writes an archive, letting others read and write", GENERIC_WRITE,
            FILE_SHARE_READ | FILE_SHARE_WRITE, Sharing::Everyone, 0},
        {"an archive held against every reader", GENERIC_READ, 0, Sharing::Everyone, 32},
    };
    TempFolder folder;
    folder.write("file", "0\r\n");
    CurrentFolder inside(folder.path());
    Win32FileSystem fs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HeldFile other = holdOpen(folder.path() / "file", c.access, c.share);
        const testing::SystemHandles held;
        EXPECT_EQ(IoErrorCode([&] { fs.openForReading("file", c.sharing)->close(); }), c.code);
        EXPECT_EQ(held.changed(), "") << "the read left a handle open";
    }
}

// The game holding pod.ini open for writing stops the load, and the save,
// before anything is written; both work again once the game lets go.
TEST(Win32FileSystem, GameWritingPodIniStopsLoadAndSave)
{
    TempFolder folder;
    folder.write("pod.ini", makePodList("1", {"a.pod"}));
    folder.write("a.pod", makeTrackArchive("Alpha"));
    CurrentFolder inside(folder.path());
    Win32FileSystem fs;
    const auto before = reliability::Snapshot(folder.path());
    {
        const HeldFile game = holdOpen(folder.path() / "pod.ini", GENERIC_WRITE, FILE_SHARE_READ);
        EXPECT_EQ(IoErrorCode([&] { testing::loadMountList(fs); }), IoCode::SharingViolation);
        EXPECT_EQ(IoErrorCode([&] { writePodList(fs, "pod.ini", {"b.pod"}); }), IoCode::SharingViolation);
        EXPECT_EQ(IoError(IoCode::SharingViolation).message(), "I/O error 32");
    }
    EXPECT_EQ(reliability::Snapshot(folder.path()), before) << "pod.ini changed or a temporary file stayed";
    {
        // Reads and writes shared, deletion not: no rename over pod.ini,
        // and writing in place, which lets others only read, is refused.
        const HeldFile game = holdOpen(folder.path() / "pod.ini", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
        EXPECT_EQ(IoErrorCode([&] { writePodList(fs, "pod.ini", {"b.pod"}); }), IoCode::SharingViolation);
    }
    EXPECT_EQ(reliability::Snapshot(folder.path()), before) << "pod.ini changed or a temporary file stayed";
    const MountList list = testing::loadMountList(fs);
    ASSERT_EQ(list.Entries.size(), 1u);
    EXPECT_EQ(list.Entries[0].TrackName, " Alpha");
    writePodList(fs, "pod.ini", {"b.pod"});
    EXPECT_EQ(folder.read("pod.ini"), "1\r\nb.pod\r\n");
}

// Another program holds pod.ini open, in each share mode, while the player
// saves. Other programs may read pod.ini meanwhile: a reader that shares
// writing (the C library's fopen) is no reason to refuse, and the save
// writes in place where Windows will not rename over the open file. Only
// where writing in place is refused too is the save refused, with 32, and
// pod.ini is then as it was.
TEST(Win32FileSystem, AnotherProgramHoldingPodIniDuringASave)
{
    constexpr DWORD all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const struct {
        const char* what;
        DWORD access;
        DWORD share;
        int code;
    } cases[] = {
        {"reads it, sharing reading and writing (fopen)", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, 0},
        {"reads it, sharing everything", GENERIC_READ, all, 0},
        {"reads it, sharing only reading", GENERIC_READ, FILE_SHARE_READ, IoCode::SharingViolation},
        {"reads it, sharing nothing", GENERIC_READ, 0, IoCode::SharingViolation},
        {"writes it, sharing reading (the game)", GENERIC_WRITE, FILE_SHARE_READ, IoCode::SharingViolation},
        {"reads and writes it, sharing everything", GENERIC_READ | GENERIC_WRITE, all, IoCode::SharingViolation},
        {"asks only its attributes, sharing nothing", FILE_READ_ATTRIBUTES, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        folder.write("pod.ini", OldList);
        CurrentFolder inside(folder.path());
        reliability::ChildProcess other("hold_file", nullptr,
            {(folder.path() / "pod.ini").string(), std::to_string(c.access), std::to_string(c.share)});
        ASSERT_EQ(other.readLine(), "held\n");
        Win32FileSystem fs;
        std::optional<ReplaceMethod> method;
        const int code = IoErrorCode([&] { method = replaceContent(fs, "pod.ini", formatPodList({"a.pod"})); });
        other.killHard();
        other.wait();
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(folder.read("pod.ini"), code == 0 ? "1\r\na.pod\r\n" : OldList);
        EXPECT_EQ(folder.entries(), std::vector<std::string> {"pod.ini"});
        if (method)
            std::cout << "  another program " << c.what << ": saved "
                      << (*method == ReplaceMethod::NewFile ? "by a new file" : "in place") << "\n";
    }
}

// The attributes a player or an installer gives pod.ini: read-only refuses
// the save before any file is opened for writing; hidden and system are
// kept by the new file.
TEST(Win32FileSystem, AttributesOfPodIni)
{
    constexpr DWORD watched = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    const struct {
        const char* what;
        DWORD attributes;
        int code;
    } cases[] = {
        {"plain", FILE_ATTRIBUTE_NORMAL, 0},
        {"hidden", FILE_ATTRIBUTE_HIDDEN, 0},
        {"hidden and system", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, 0},
        {"read-only", FILE_ATTRIBUTE_READONLY, IoCode::AccessDenied},
        {"read-only and hidden", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN, IoCode::AccessDenied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        folder.write("pod.ini", OldList);
        const auto podIni = folder.path() / "pod.ini";
        setAttributes(podIni, c.attributes);
        CurrentFolder inside(folder.path());
        Win32FileSystem real;
        testing::FaultyFileSystem fs(real);
        using testing::Op;
        // Never fails; counts the operations that could change the disk.
        fs.arm({1000, 0, false,
            testing::bit(Op::Open) | testing::bit(Op::Write) | testing::bit(Op::Rename) | testing::bit(Op::Remove)});
        const int code = IoErrorCode([&] { writePodList(fs, "pod.ini", {"a.pod"}); });
        const int changingOperations = fs.operationsSeen();
        fs.disarm();
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(folder.read("pod.ini"), c.code == 0 ? "1\r\na.pod\r\n" : OldList);
        EXPECT_EQ(attributesOf(podIni) & watched, c.attributes & watched);
        if (c.code != 0) {
            EXPECT_EQ(changingOperations, 0) << "the refused save opened, wrote, renamed or removed a file";
        }
        setAttributes(podIni, FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(folder.entries(), std::vector<std::string> {"pod.ini"});
    }
}

// What the folder merge offers: regular files without the hidden or the
// system attribute. A name in pod.ini still finds a hidden archive.
TEST(Win32FileSystem, HiddenAndSystemFilesAreNotOffered)
{
    const struct {
        const char* name;
        DWORD attributes; // 0: a folder
        EntryKind kind;
        bool hidden;
    } files[] = {
        {"a.pod", FILE_ATTRIBUTE_NORMAL, EntryKind::RegularFile, false},
        {"hidden.pod", FILE_ATTRIBUTE_HIDDEN, EntryKind::RegularFile, true},
        {"named.pod", FILE_ATTRIBUTE_HIDDEN, EntryKind::RegularFile, true},
        {"system.pod", FILE_ATTRIBUTE_SYSTEM, EntryKind::RegularFile, true},
        {"both.pod", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, EntryKind::RegularFile, true},
        {"readonly.pod", FILE_ATTRIBUTE_READONLY, EntryKind::RegularFile, false},
        {"folder.pod", 0, EntryKind::Folder, false},
        {"pod.ini", FILE_ATTRIBUTE_NORMAL, EntryKind::RegularFile, false},
    };
    TempFolder folder;
    for (const auto& f : files) {
        if (f.attributes == 0) {
            std::filesystem::create_directory(folder.path() / f.name);
            continue;
        }
        folder.write(f.name, std::string(f.name) == "pod.ini" ? makePodList("1", {"named.pod"}) : makeTrackArchive(f.name));
        setAttributes(folder.path() / f.name, f.attributes);
    }
    CurrentFolder inside(folder.path());
    Win32FileSystem fs;

    const auto listing = fs.listFolder(".");
    ASSERT_EQ(listing.error, 0);
    const auto& entries = listing.entries;
    EXPECT_EQ(entries.size(), std::size(files));
    for (const auto& f : files) {
        const auto entry = std::find_if(entries.begin(), entries.end(), [&](const FolderEntry& e) { return e.name == f.name; });
        ASSERT_NE(entry, entries.end()) << f.name;
        EXPECT_EQ(entry->kind, f.kind) << f.name;
        EXPECT_EQ(entry->hidden, f.hidden) << f.name;
        EXPECT_EQ(fs.kindOf(f.name), f.kind) << f.name;
    }

    const MountList list = testing::loadMountList(fs);
    std::vector<std::string> shown;
    for (const auto& e : list.Entries)
        shown.push_back(std::string(e.Mounted ? "mounted " : "") + e.Name + " |" + e.TrackName);
    EXPECT_EQ(shown, (std::vector<std::string> {"mounted named.pod | named.pod", "a.pod | a.pod", "readonly.pod | readonly.pod"}));
    setAttributes(folder.path() / "readonly.pod", FILE_ATTRIBUTE_NORMAL);
}

// Names are byte strings in the ANSI code page, both ways: what the listing
// gives opens the same file, what pod.ini holds finds it, and the save
// writes the bytes back unchanged. A name the code page cannot spell is
// never offered, not even as its closest spelling.
TEST(Win32FileSystem, AnsiNamesRoundTrip)
{
    if (::GetACP() != 1252)
        GTEST_SKIP() << "the table is for Windows-1252; the ANSI code page here is " << ::GetACP();
    const struct {
        const wchar_t* wide;
        const char* ansi;
    } names[] = {
        {L"caf\u00e9.pod", "caf\xe9.pod"},
        {L"\u20acuro.pod", "\x80uro.pod"},
        {L"\u0178.pod", "\x9f.pod"},
        {L"\u00ff\u00c4.pod", "\xff\xc4.pod"},
    };
    TempFolder folder;
    for (const auto& n : names) {
        std::ofstream(folder.path() / n.wide, std::ios::binary) << makeTrackArchive(n.ansi);
        ASSERT_TRUE(std::filesystem::exists(folder.path() / n.wide));
    }
    std::ofstream(folder.path() / L"\u0101.pod", std::ios::binary) << makeTrackArchive("a macron");
    folder.write("pod.ini", makePodList("2", {"caf\xe9.pod", "\x80uro.pod"}));
    CurrentFolder inside(folder.path());
    Win32FileSystem fs;

    for (const auto& n : names) {
        EXPECT_EQ(fs.kindOf(n.ansi), EntryKind::RegularFile) << n.ansi;
        EXPECT_EQ(fs.openForReading(n.ansi, Sharing::Everyone)->size(), makeTrackArchive(n.ansi).size()) << n.ansi;
    }
    const auto listing = fs.listFolder(".");
    ASSERT_EQ(listing.error, 0);
    for (const auto& e : listing.entries) {
        if (e.name == "pod.ini")
            continue;
        const bool known = std::any_of(std::begin(names), std::end(names), [&](const auto& n) { return e.name == n.ansi; });
        EXPECT_EQ(e.kind, known ? EntryKind::RegularFile : EntryKind::Other) << e.name;
    }

    MountList list = testing::loadMountList(fs);
    std::vector<std::string> shown;
    for (const auto& e : list.Entries)
        shown.push_back(std::string(e.Mounted ? "mounted " : "") + e.Name + " |" + e.TrackName);
    EXPECT_EQ(shown,
        (std::vector<std::string> {"mounted caf\xe9.pod | caf\xe9.pod", "mounted \x80uro.pod | \x80uro.pod",
            "\x9f.pod | \x9f.pod", "\xff\xc4.pod | \xff\xc4.pod"}));
    ToggleMounted(list, 3);
    testing::saveMountList(list, fs);
    EXPECT_EQ(folder.read("pod.ini"), "3\r\ncaf\xe9.pod\r\n\x80uro.pod\r\n\xff\xc4.pod\r\n");
}

// Windows finds a file by its own rules: every letter folds, and trailing
// dots and blanks are dropped. The game finds its archives so, and a load
// and an unchanged save must keep every name by which it finds one.
TEST(Win32FileSystem, ExistenceFollowsTheRulesOfWindows)
{
    if (::GetACP() != 1252)
        GTEST_SKIP() << "the names are Windows-1252; the ANSI code page here is " << ::GetACP();
    TempFolder folder;
    folder.write("\xC4rger.pod", makeTrackArchive("Anger"));
    folder.write("a.pod", makeTrackArchive("Alpha"));
    const std::vector<std::string> names = {"\xE4rger.pod", "a.pod ", "A.POD.", "gone.pod"};
    folder.write("pod.ini", makePodList("4", names));
    CurrentFolder inside(folder.path());
    Win32FileSystem fs;
    GameFolder game(fs);
    const struct {
        const char* name;
        bool found;
    } cases[] = {
        {"\xE4rger.pod", true}, {"\xC4RGER.POD", true}, {"a.pod ", true}, {"A.POD.", true}, {"a.pod", true},
        {"gone.pod", false}, {"a.po", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(game.fileExists(c.name), c.found) << c.name;

    const MountList list = testing::loadMountList(fs);
    ASSERT_GE(list.Entries.size(), 4u);
    EXPECT_EQ(list.Entries[0].TrackName, " Anger");
    EXPECT_EQ(list.Entries[1].TrackName, " Alpha");
    testing::saveMountList(list, fs);
    EXPECT_EQ(folder.read("pod.ini"), makePodList("3", {"\xE4rger.pod", "a.pod ", "A.POD."}));
}

// Names of pod.ini in subfolders, either separator, any letter case: Windows
// finds them as spelled, and the path the game folder gives opens through
// this layer.
TEST(Win32FileSystem, NamesInSubfoldersOpen)
{
    TempFolder folder;
    folder.write("Data/Tracks/dunes.pod", makeTrackArchive("Dunes"));
    CurrentFolder inside(folder.path());
    Win32FileSystem fs;
    GameFolder game(fs);
    const struct {
        const char* name;
        std::optional<std::string> path;
    } cases[] = {
        {"data\\tracks\\DUNES.POD", "data\\tracks\\DUNES.POD"},
        {"DATA/TRACKS/dunes.pod", "DATA/TRACKS/dunes.pod"},
        {".\\data\\tracks\\..\\tracks\\dunes.pod", ".\\data\\tracks\\..\\tracks\\dunes.pod"},
        {"data\\tracks", std::nullopt},
        {"dunes.pod", std::nullopt},
        {"data\\nowhere\\dunes.pod", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto path = game.resolveFile(c.name);
        EXPECT_EQ(path, c.path) << c.name;
        if (path) {
            EXPECT_EQ(ProbeTrackName(fs, *path), std::optional<std::string>(" Dunes")) << c.name;
        }
    }
}

TEST(Win32FileSystem, WhatCannotBeOpenedAsAFile)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.path() / "folder.pod");
    CurrentFolder inside(folder.path());
    Win32FileSystem fs;
    const struct {
        const char* name;
        int code;
    } cases[] = {
        {"missing.pod", IoCode::FileNotFound},
        {"nowhere\\a.pod", IoCode::InvalidFilename},
        {"folder.pod", IoCode::AccessDenied},
        {"NUL", IoCode::AccessDenied}, // a device, never read as an archive
    };
    for (const auto& c : cases) {
        const testing::SystemHandles held;
        EXPECT_EQ(IoErrorCode([&] { fs.openForReading(c.name, Sharing::Everyone); }), c.code) << c.name;
        EXPECT_EQ(IoErrorCode([&] { fs.openForOverwrite(c.name); }), c.code) << c.name;
        EXPECT_EQ(held.changed(), "") << c.name << ": a refused open left a handle open";
    }
    EXPECT_EQ(fs.listFolder("missing").error, IoCode::InvalidFilename);
    EXPECT_EQ(IoErrorCode([&] { fs.openFolder("missing"); }), IoCode::FileNotFound);
}

// The in-place save relies on these: setting room aside never cuts the
// file, positioned reads leave the sequential position alone, and cutting
// the file leaves the write position where it was.
TEST(Win32FileSystem, FilePositionsAndRoom)
{
    TempFolder folder;
    folder.write("list", "0123456789");
    CurrentFolder inside(folder.path());
    Win32FileSystem fs;
    {
        auto out = fs.openForOverwrite("list");
        out->reserve(4);
        out->reserve(1u << 20);
        out->write("ab");
        out->truncate(4);
        out->write("cd");
        out->sync();
        out->close();
    }
    EXPECT_EQ(folder.read("list"), "abcd");

    auto in = fs.openForReading("list", Sharing::ReadersOnly);
    EXPECT_EQ(in->size(), 4u);
    char first[2];
    ASSERT_EQ(in->read(first), 2u);
    unsigned char last[1];
    in->readAt(3, last);
    EXPECT_EQ(last[0], 'd');
    char rest[8];
    ASSERT_EQ(in->read(rest), 2u);
    EXPECT_EQ(std::string(rest, 2), "cd");
    EXPECT_EQ(in->read(rest), 0u);
    unsigned char beyond[2];
    EXPECT_EQ(IoErrorCode([&] { in->readAt(3, beyond); }), IoCode::ReadBeyondEnd);
    in->close();
}

} // namespace
} // namespace mountlist
