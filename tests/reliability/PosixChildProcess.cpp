/*
 * Runs a function in a forked copy of the test process and lets the parent read its standard
 * output through a pipe. The constructor returns only in the parent; the child leaves through
 * _exit. Output is taken with readLine or readToEnd, and wait reaps the child and reports how it
 * ended.
 */
#include "ChildProcess.h"

#include "fixtures/Fixtures.h"

#include <csignal>
#include <grp.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace reliability {

struct ChildProcess::Platform {
    pid_t pid = -1;
    int out = -1; // read end of the child's standard output
    bool ended = false;
};

ChildProcess::ChildProcess(std::string_view, ChildMain main, const std::vector<std::string>& arguments, RunAs runAs)
    : m_platform(std::make_unique<Platform>())
{
    int fds[2];
    if (::pipe(fds) != 0)
        throw std::runtime_error("pipe");
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        throw std::runtime_error("fork");
    }
    if (pid == 0) {
        ::close(fds[0]);
        if (::dup2(fds[1], STDOUT_FILENO) < 0)
            ::_exit(4);
        ::close(fds[1]);
        // Groups go first and the user id last: once setuid has given up root, the other two calls
        // would be refused.
        if (runAs == RunAs::Player && ::geteuid() == 0
            && (::setgroups(0, nullptr) != 0 || ::setgid(fixtures::PlayerId) != 0
                || ::setuid(fixtures::PlayerId) != 0))
            ::_exit(5);
        int code = 255;
        try {
            code = main(arguments);
        } catch (...) {
        }
        // Not exit(): the fork must not run the parent's clean-up.
        ::_exit(code);
    }
    ::close(fds[1]);
    m_platform->pid = pid;
    m_platform->out = fds[0];
}

ChildProcess::~ChildProcess()
{
    // Once wait has reaped the child, its pid may belong to another process, so the kill is for a
    // child not yet waited for.
    if (!m_platform->ended) {
        ::kill(m_platform->pid, SIGKILL);
        ::waitpid(m_platform->pid, nullptr, 0);
    }
    ::close(m_platform->out);
}

std::string ChildProcess::readLine()
{
    // One byte at a time, so that nothing past the line end is taken from a later read. At the end
    // of the output the text lacks its line end or is empty.
    std::string text;
    char c;
    while (::read(m_platform->out, &c, 1) == 1) {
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
    ssize_t n;
    while ((n = ::read(m_platform->out, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

void ChildProcess::killHard()
{
    ::kill(m_platform->pid, SIGKILL);
}

std::optional<int> ChildProcess::wait()
{
    int status = 0;
    if (::waitpid(m_platform->pid, &status, 0) != m_platform->pid)
        throw std::runtime_error("waitpid");
    m_platform->ended = true;
    // No value stands for SIGKILL; another signal gives 128 plus its number, so SIGABRT (6) gives
    // 134.
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return std::nullopt;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool ChildProcess::tellParent(std::string_view text)
{
    return ::write(STDOUT_FILENO, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

} // namespace reliability
