/*
 * Starts programs under test as child processes through fork and execv, with stdin on /dev/null
 * and stdout and stderr piped back, and collects what they print. RunningProgram owns the child's
 * pid and the read ends of the pipes; read() polls both pipes and appends to out() and err() until
 * both close or a deadline passes, and stop() signals, reaps and reports the exit status.
 * runProgram drives one child to its end. servedPorts and served parse the simulator's first
 * stderr line into ports and the resource strings the programs are given.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <stdexcept>
#include <utility>

namespace zp::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The argument vector is built before fork, so the child only sets the environment, redirects and
// execs; a negative fd sends that stream to /dev/null, and 127 is the exit status when execv
// fails.
pid_t spawn(const std::string& program, const std::vector<std::string>& args, const Env& env,
            int outFd, int errFd) {
    std::vector<std::string> argvStore{program};
    argvStore.insert(argvStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into argvStore, which stays alive across fork and execv.
    for (std::string& a : argvStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, 0);
        dup2(outFd >= 0 ? outFd : devNull, 1);
        dup2(errFd >= 0 ? errFd : devNull, 2);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

}  // namespace

RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     const Env& env, std::chrono::milliseconds timeout) {
    RunningProgram p(program, args, env);
    const auto deadline = Clock::now() + timeout;
    // Ends once both pipes have closed or the deadline has passed.
    while (p.read(deadline)) {
    }
    // Still printing when the time is up: killed.
    const bool printing = Clock::now() >= deadline;
    // A child that finished in time is only reaped (signal 0); one still running at the deadline
    // is killed and reported as -1.
    const int status = p.stop(printing ? SIGKILL : 0);
    return {printing ? -1 : status, p.out(), p.err()};
}

RunningProgram::RunningProgram(const std::string& program, const std::vector<std::string>& args,
                               const Env& env, bool mergeOut) {
    int out[2], err[2];
    // With mergeOut only the stderr pipe exists; both streams are written to it and fds_[0] stays
    // -1.
    if (pipe(err) != 0 || (!mergeOut && pipe(out) != 0)) throw std::runtime_error("pipe failed");
    pid_ = spawn(program, args, env, mergeOut ? err[1] : out[1], err[1]);
    if (!mergeOut) {
        close(out[1]);
        fds_[0] = out[0];
    }
    // The parent closes its write ends so that a read end sees end of file once the child exits;
    // without this read() would never see both pipes closed.
    close(err[1]);
    fds_[1] = err[0];
}

RunningProgram::~RunningProgram() {
    stop();
    for (const int fd : fds_) close(fd);  // -1 when closed already: harmless
}

bool RunningProgram::read(Clock::time_point deadline) {
    pollfd polled[2] = {{fds_[0], POLLIN, 0}, {fds_[1], POLLIN, 0}};
    // Waits at most 100 ms; poll skips the negative fds of pipes already closed. On timeout the
    // caller keeps reading only until the deadline.
    if (poll(polled, 2, 100) <= 0) return Clock::now() < deadline;
    for (int i = 0; i < 2; ++i) {
        char buffer[4096];
        // A pipe with no events gets n = 1 so it is neither read nor closed; a read of 0 bytes
        // (end of file) or an error closes it and marks it -1.
        const ssize_t n = polled[i].revents == 0 ? 1 : ::read(fds_[i], buffer, sizeof buffer);
        if (polled[i].revents != 0 && n > 0) text_[i].append(buffer, static_cast<std::size_t>(n));
        if (n <= 0) close(std::exchange(fds_[i], -1));
    }
    return (fds_[0] >= 0 || fds_[1] >= 0) && Clock::now() < deadline;
}

bool RunningProgram::waitForErr(const std::string& text, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (err().find(text) == std::string::npos && read(deadline)) {
    }
    return err().find(text) != std::string::npos;
}

int RunningProgram::stop(int signal) {
    if (pid_ < 0) return -1;
    if (signal != 0) kill(pid_, signal);
    int raw = 0;
    bool ended = false;
    // Up to 50 checks 100 ms apart, that is 5 s, before the child is killed.
    for (int i = 0; i < 50 && !(ended = waitpid(pid_, &raw, WNOHANG) == pid_); ++i) usleep(100000);
    if (!ended) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &raw, 0);
    }
    pid_ = -1;
    // -1 for a child that was killed, ended by a signal or had to be killed here.
    return ended && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::vector<std::pair<int, int>> servedPorts(RunningProgram& sim, const std::string& host) {
    // Waits up to 10 s for the first complete line on stderr.
    if (!sim.waitForErr("\n", std::chrono::seconds(10))) return {};
    const std::string first = sim.err().substr(0, sim.err().find('\n'));
    const std::string at = std::regex_replace(host, std::regex(R"([\[\].])"), R"(\$&)");
    const std::string e = "(analyzer|[0-9]+) on " + at + ":([0-9]+)";
    const std::regex entry(e);
    // The whole line must be "zentra-pulse-sim: serving " and one or more entries joined by ", ";
    // anything else gives no ports.
    if (!std::regex_match(first, std::regex("zentra-pulse-sim: serving " + e + "(, " + e + ")*")))
        return {};
    std::vector<std::pair<int, int>> ports;
    for (std::sregex_iterator it(first.begin(), first.end(), entry), end; it != end; ++it)
        ports.emplace_back((*it)[1] == "analyzer" ? -1 : std::stoi((*it)[1]), std::stoi((*it)[2]));
    return ports;
}

Served served(RunningProgram& sim) {
    Served s;
    for (const auto& [address, port] : servedPorts(sim)) {
        const std::string resource = "TCPIP0::127.0.0.1::" + std::to_string(port) + "::SOCKET";
        if (address < 0) s.analyzer = resource;
        if (address >= 0)
            s.bus += (s.bus.empty() ? "" : ",") + std::to_string(address) + "=" + resource;
        ++s.count;
    }
    return s;
}

}  // namespace zp::testing
