#include "ChildProcess.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace reliability {

// Outside the anonymous namespace: ChildProcess::Platform, a class with
// linkage, holds them.
struct HandleCloser {
    void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

namespace {

// The exit code TerminateProcess gives the child; the saving child never
// ends with it by itself.
constexpr UINT KilledCode = 9;

// The folder of this test program, where its child programs lie too.
std::filesystem::path ownFolder()
{
    std::wstring self(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
        if (n < self.size()) {
            self.resize(n);
            break;
        }
        self.resize(self.size() * 2);
    }
    return std::filesystem::path(self).parent_path();
}

} // namespace

struct ChildProcess::Platform {
    Handle process;
    Handle out; // read end of the child's standard output
    bool ended = false;
};

ChildProcess::ChildProcess(std::string_view program, ChildMain, const std::vector<std::string>& arguments, RunAs runAs)
    : m_platform(std::make_unique<Platform>())
{
    if (runAs != RunAs::Tester)
        throw std::logic_error("no player to run as on Windows");
    const std::wstring path = (ownFolder() / (std::string(program) + ".exe")).wstring();

    SECURITY_ATTRIBUTES inheritable {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &inheritable, 0))
        throw std::runtime_error("CreatePipe");
    Handle read(readEnd);
    Handle write(writeEnd);
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    // The arguments are folders and numbers: quoting each is enough.
    std::wstring commandLine = L"\"" + path + L"\"";
    for (const auto& argument : arguments)
        commandLine += L" \"" + std::filesystem::path(argument).wstring() + L"\"";
    PROCESS_INFORMATION info {};
    // Wine answers ERROR_INTERNAL_ERROR when the new process ended, without
    // an exit code, before Wine had finished starting it: seen once in
    // thousands of starts on a loaded machine. The child's program never
    // ran, so starting it again hides nothing of what the test watches; any
    // other error, or the same one three times, fails the test.
    for (int attempt = 1;; ++attempt) {
        if (::CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info))
            break;
        const DWORD error = ::GetLastError();
        if (error != ERROR_INTERNAL_ERROR || attempt == 3)
            throw std::runtime_error("CreateProcess: error " + std::to_string(error));
        std::fprintf(stderr, "CreateProcess: the child died while Wine set it up (error %lu); starting it again\n",
            static_cast<unsigned long>(error));
    }
    ::CloseHandle(info.hThread);
    // Only the child may hold the write end, so that reading ends when it does.
    write.reset();
    m_platform->process.reset(info.hProcess);
    m_platform->out = std::move(read);
}

ChildProcess::~ChildProcess()
{
    if (!m_platform->ended) {
        ::TerminateProcess(m_platform->process.get(), KilledCode);
        ::WaitForSingleObject(m_platform->process.get(), INFINITE);
    }
}

std::string ChildProcess::readLine()
{
    std::string text;
    char c;
    DWORD n = 0;
    while (::ReadFile(m_platform->out.get(), &c, 1, &n, nullptr) && n == 1) {
        text += c;
        if (c == '\n')
            break;
    }
    return text;
}

std::string ChildProcess::readToEnd()
{
    std::string text;
    char buffer[4096];
    DWORD n = 0;
    while (::ReadFile(m_platform->out.get(), buffer, sizeof buffer, &n, nullptr) && n > 0)
        text.append(buffer, n);
    return text;
}

void ChildProcess::killHard()
{
    // Fails only when the child has already ended, which wait() then tells.
    ::TerminateProcess(m_platform->process.get(), KilledCode);
}

std::optional<int> ChildProcess::wait()
{
    if (::WaitForSingleObject(m_platform->process.get(), 60000) != WAIT_OBJECT_0)
        throw std::runtime_error("the child did not end within a minute");
    m_platform->ended = true;
    DWORD code = 0;
    ::GetExitCodeProcess(m_platform->process.get(), &code);
    if (code == KilledCode)
        return std::nullopt;
    return static_cast<int>(code);
}

bool ChildProcess::tellParent(std::string_view text)
{
    DWORD written = 0;
    return ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr)
        && written == text.size();
}

} // namespace reliability
