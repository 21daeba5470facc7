#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace reliability {

// What a child process runs: its arguments, without a program name. What it
// returns is its exit code.
using ChildMain = int (*)(const std::vector<std::string>& arguments);

// Whose rights a child runs with. Only POSIX has a player to become: the
// tester is root there, as on CI, and the player "nobody".
enum class RunAs { Tester, Player };

// A child process that a test starts, listens to and kills hard, the same
// way on every platform. Its standard output is a pipe to the parent.
//
// On POSIX the child is a fork of this process that runs `main` without an
// exec: a kill then costs no program start-up, which under the sanitizers
// would cost more than the work being killed. Windows cannot fork, so there
// the child is the program `program`.exe beside this one, whose own main
// hands its arguments to the same function.
class ChildProcess {
public:
    ChildProcess(std::string_view program, ChildMain main, const std::vector<std::string>& arguments,
        RunAs runAs = RunAs::Tester);
    // Kills the child if it still runs and waits for it, so that a failed
    // test leaves no child saving behind it.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line the child writes, its '\n' included; shorter or empty
    // when the child's output ends first.
    std::string readLine();
    // Everything the child writes until its output ends.
    std::string readToEnd();

    // Ends the child at once, wherever it is: SIGKILL, TerminateProcess.
    void killHard();
    // Waits for the child to end: nothing when killHard ended it, otherwise
    // the exit code it ended with by itself.
    std::optional<int> wait();

    // In the child: hands the parent text through the standard output,
    // unbuffered, so that the parent has it even if a kill follows at once.
    static bool tellParent(std::string_view text);

private:
    struct Platform;
    std::unique_ptr<Platform> m_platform;
};

} // namespace reliability
