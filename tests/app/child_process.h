#pragma once
// Runs the programs under test as real processes and collects what they print.

#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <string>
#include <utility>
#include <vector>

namespace zp::testing {

struct RunResult {
    int status = -1;  // exit status, or -1 when killed / timed out
    std::string out;
    std::string err;
};

using Env = std::vector<std::pair<std::string, std::string>>;

// Runs `program args...` with extra environment, waits up to `timeout`.
RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     const Env& env = {},
                     std::chrono::milliseconds timeout = std::chrono::seconds(30));

// A program left running, what it prints read while it runs. Stopped at destruction.
class RunningProgram {
  public:
    // mergeOut: stdout goes to the same pipe as stderr, so waitForErr sees both.
    RunningProgram(const std::string& program, const std::vector<std::string>& args,
                   const Env& env = {}, bool mergeOut = false);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // Reads what it prints for up to 100 ms; false once it closed both pipes or the time is up.
    bool read(std::chrono::steady_clock::time_point deadline);
    // Reads until stderr holds `text` or the time is up; true when it does.
    bool waitForErr(const std::string& text, std::chrono::milliseconds timeout);
    const std::string& out() const { return text_[0]; }
    const std::string& err() const { return text_[1]; }
    // Sends `signal` (0: none), waits up to 5 s, then kills; the exit status, -1 when killed.
    int stop(int signal = SIGTERM);

  private:
    pid_t pid_ = -1;
    int fds_[2] = {-1, -1};  // stdout (none when merged) and stderr
    std::string text_[2];
};

// The GPIB addresses and ports that zentra-pulse-sim's first line names ("zentra-pulse-sim: serving
// analyzer on 127.0.0.1:5024, 11 on 127.0.0.1:5025, 12 on ..."), the analyzer as address -1;
// empty when the line is not of that form for `host`.
std::vector<std::pair<int, int>> servedPorts(RunningProgram& sim,
                                             const std::string& host = "127.0.0.1");

// What the programs are given for what a sim serves on 127.0.0.1: the analyzer's resource and the
// --bus value for its generators; `count` the number of ports served.
struct Served {
    std::string analyzer, bus;
    std::size_t count = 0;
};
Served served(RunningProgram& sim);

}  // namespace zp::testing
