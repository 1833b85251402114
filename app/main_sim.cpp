// zentra-pulse-sim: serves simulated pulse generators, and the simulated analyzer wired to them,
// as raw SCPI sockets, so that the program's socket transport (or any raw SCPI client) can be
// tried without instruments.

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <filesystem>

#include "instruments/scpi/analyzer_map.h"
#include "sim/server/scpi_server.h"
#include "sim/server/served_bench.h"
#include "sim/sim_model.h"

namespace {

// This is the upper bound for --idle-timeout in seconds, used both by the range check and by its
// error text.
constexpr int kMaxIdleSeconds = 86400;

constexpr const char* kUsage =
    "Usage: zentra-pulse-sim [--serve ADDRESS=PORT ...] [--serve-analyzer MODEL=PORT]\n"
    "                        [--analyzer-map FILE] [--bind ADDR] [--idle-timeout SECONDS]\n"
    "\n"
    "Serves one simulated two-output pulse generator per GPIB ADDRESS (0..30), and the\n"
    "simulated analyzer MODEL wired to them, as raw SCPI sockets on TCP PORT (0 picks a free\n"
    "port), until SIGINT or SIGTERM. The first line printed names the ports bound:\n"
    "\"zentra-pulse-sim: serving analyzer on 127.0.0.1:5024, 11 on 127.0.0.1:5025\" (an\n"
    "IPv6 address in brackets, [::1]:5025).\n"
    "\n"
    "  --serve ADDRESS=PORT    generators to serve; entries separated by blanks or commas\n"
    "  --serve-analyzer MODEL=PORT\n"
    "                          the simulated analyzer MODEL (see zentra-pulse-cli\n"
    "                          --list-models), its pulse inputs wired to the generators served\n"
    "                          beside it; it speaks the dialect of the analyzer map\n"
    "  --analyzer-map FILE     the analyzer map the served analyzer reads commands with\n"
    "                          (default ../share/zentra-pulse/maps/zentra-sim.map beside\n"
    "                          the program, else the source tree's copy)\n"
    "  --bind ADDR             address to listen on (default 127.0.0.1; an IPv6 address\n"
    "                          may be bracketed, [::1])\n"
    "  --idle-timeout SECONDS  close a client that for this long neither ends a command line\n"
    "                          nor takes any reply (0..86400, default 60, 0 never)\n"
    "  --help                  show this text\n"
    "\n"
    "Each port takes 64 clients; a newcomer beyond that gets one line starting \"ERROR:\"\n"
    "and is closed. A line longer than 1 MiB closes its client.\n"
    "\n"
    "Example: zentra-pulse-sim --serve 11=5025 12=5026 13=5027 --serve-analyzer kt622=5024\n"
    "then point the program at them with --analyzer TCPIP0::127.0.0.1::5024::SOCKET\n"
    "--bus 11=TCPIP0::127.0.0.1::5025::SOCKET,12=TCPIP0::127.0.0.1::5026::SOCKET,...\n";

// Holds the parsed command line. ports maps each GPIB address to its TCP port, and the analyzer
// shares this map under its own key, so one emptiness check covers both kinds of entry.
struct Options {
    std::map<int, int> ports;  // ScpiServer::kAnalyzer for the analyzer
    std::optional<std::string> analyzerModel;
    std::optional<std::string> map;
    std::string bind = "127.0.0.1";
    int idleSeconds = 60;
    bool help = false;
};

// Parses the whole string as a decimal int. "12" gives 12, while "", "12x", "+5" or a value beyond
// int give nullopt, because from_chars takes no leading plus and reports overflow through ec. "-3"
// parses, so callers check the range themselves.
std::optional<int> number(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool isSeparator(char c) {
    return c == ',' || std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Splits text at commas and blanks and adds each ADDRESS=PORT entry, so "11=5025,12=5026" adds
// two. A run of separators yields empty entries, which are skipped.
void addServeEntries(std::string_view text, Options& options) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = pos;
        while (end < text.size() && !isSeparator(text[end])) ++end;
        const std::string_view entry = text.substr(pos, end - pos);
        // Steps past the separator that ended the entry. At the end of text pos goes past size,
        // which ends the loop.
        pos = end + 1;
        if (entry.empty()) continue;
        const std::size_t eq = entry.find('=');
        // Without an '=', eq is npos and substr takes the whole entry, so the address may parse
        // while the port stays nullopt and the entry is refused.
        const auto address = number(entry.substr(0, eq));
        const auto port =
            eq == std::string_view::npos ? std::nullopt : number(entry.substr(eq + 1));
        // Port 0 passes, since the usage text lets 0 pick a free port.
        if (!address || *address < 0 || *address > 30 || !port || *port < 0 || *port > 65535) {
            throw std::invalid_argument("bad --serve entry \"" + std::string(entry) +
                                        "\" (expected ADDRESS=PORT, ADDRESS 0..30, PORT 0..65535)");
        }
        // emplace returns false for an address already present, so a repeated address fails even
        // when its port is the same.
        if (!options.ports.emplace(*address, *port).second) {
            throw std::invalid_argument("GPIB address " + std::to_string(*address) +
                                        " is served twice");
        }
    }
}

// Takes MODEL=PORT. eq == 0 refuses an empty model name. The format is checked before the "given
// twice" test, so a malformed second entry reports its format.
void setAnalyzer(std::string_view entry, Options& options) {
    const std::size_t eq = entry.find('=');
    const auto port = eq == std::string_view::npos ? std::nullopt : number(entry.substr(eq + 1));
    if (eq == 0 || !port || *port < 0 || *port > 65535) {
        throw std::invalid_argument("bad --serve-analyzer \"" + std::string(entry) +
                                    "\" (expected MODEL=PORT, PORT 0..65535)");
    }
    if (options.analyzerModel) throw std::invalid_argument("--serve-analyzer is given twice");
    options.analyzerModel = std::string(entry.substr(0, eq));
    zp::sim::simModelNamed(*options.analyzerModel);  // an unknown model is refused here
    // Stored in the generators' map under kAnalyzer, so the emptiness check in parseArguments
    // counts it and main filters it out of the generator addresses.
    options.ports[zp::sim::ScpiServer::kAnalyzer] = *port;
}

// Accepts 0..kMaxIdleSeconds, where 0 means never. "60" gives 60, while "-1" or "1.5" throw with
// the allowed range in the message.
int idleSeconds(std::string_view text) {
    const auto seconds = number(text);
    if (!seconds || *seconds < 0 || *seconds > kMaxIdleSeconds) {
        throw std::invalid_argument("bad --idle-timeout \"" + std::string(text) +
                                    "\" (expected whole seconds 0.." +
                                    std::to_string(kMaxIdleSeconds) + ", 0 for never)");
    }
    return *seconds;
}

// Walks the arguments once and throws std::invalid_argument at the first bad one. Each option
// takes its value either from the next argument or after '='.
Options parseArguments(const std::vector<std::string>& args) {
    Options options;
    // serving is true after --serve or --serve=, so the bare words that follow, such as "12=5026",
    // count as more entries. Every other option clears it, and a bare word anywhere else is an
    // unknown argument.
    bool serving = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            // This sets a flag instead of returning, so later arguments are still checked and a
            // --serve list stays open.
            options.help = true;
        } else if (a == "--serve") {
            serving = true;
        } else if (a.rfind("--serve=", 0) == 0) {
            serving = true;
            addServeEntries(std::string_view(a).substr(8), options);
        } else if (a == "--serve-analyzer" || a == "--analyzer-map") {
            if (i + 1 >= args.size()) {
                throw std::invalid_argument(
                    a + (a == "--analyzer-map" ? " needs a file" : " needs MODEL=PORT"));
            }
            if (a == "--analyzer-map") {
                options.map = args[++i];
            } else {
                setAnalyzer(args[++i], options);
            }
            serving = false;
        } else if (a.rfind("--serve-analyzer=", 0) == 0) {
            setAnalyzer(std::string_view(a).substr(17), options);
            serving = false;
        } else if (a.rfind("--analyzer-map=", 0) == 0) {
            options.map = a.substr(15);
            serving = false;
        } else if (a == "--bind") {
            if (i + 1 >= args.size()) throw std::invalid_argument("--bind needs an address");
            options.bind = args[++i];
            serving = false;
        } else if (a.rfind("--bind=", 0) == 0) {
            options.bind = a.substr(7);
            serving = false;
        } else if (a == "--idle-timeout") {
            if (i + 1 >= args.size()) throw std::invalid_argument("--idle-timeout needs seconds");
            options.idleSeconds = idleSeconds(args[++i]);
            serving = false;
        } else if (a.rfind("--idle-timeout=", 0) == 0) {
            options.idleSeconds = idleSeconds(std::string_view(a).substr(15));
            serving = false;
        } else if (serving && a.rfind("-", 0) != 0) {
            addServeEntries(a, options);
        } else {
            throw std::invalid_argument("unknown argument \"" + a + "\"");
        }
    }
    // With --help nothing needs serving, because main prints the usage and returns before any port
    // is opened.
    if (!options.help && options.ports.empty()) {
        throw std::invalid_argument(
            "nothing to serve: give --serve ADDRESS=PORT or --serve-analyzer MODEL=PORT");
    }
    if (options.map && !options.analyzerModel) {
        throw std::invalid_argument("--analyzer-map needs --serve-analyzer MODEL=PORT");
    }
    // The serving line brackets an IPv6 address; a script may hand it back that way.
    if (options.bind.size() > 2 && options.bind.front() == '[' && options.bind.back() == ']') {
        // "[::1]" becomes "::1". The size check leaves a bare "[]" untouched.
        options.bind = options.bind.substr(1, options.bind.size() - 2);
    }
    // Catches an empty value from "--bind=" or an empty next argument.
    if (options.bind.empty()) throw std::invalid_argument("--bind needs an address");
    return options;
}

// The installed map beside the program, else the source tree's copy.
std::string defaultMap() {
    std::error_code ignored;
    // /proc/self/exe links to the running program on Linux. On failure the path is empty and the
    // error goes to ignored instead of being thrown.
    const auto program = std::filesystem::read_symlink("/proc/self/exe", ignored);
    const auto installed = program.parent_path() / "../share/zentra-pulse/maps/zentra-sim.map";
    // The empty check matters because an empty program would make installed a path relative to the
    // working directory.
    if (!program.empty() && std::filesystem::exists(installed, ignored)) {
        return installed.lexically_normal().string();
    }
    return ZP_MAP_SOURCE;
}

// Every port may hold its full share of clients; the soft limit on open files is often lower.
void raiseFileLimit(std::size_t sockets) {
    // The 128 leaves room for refused newcomers and the process's other files. For example, 3
    // ports with 64 clients each give 3 * 65 = 195 sockets, so wanted is 323.
    const rlim_t wanted = static_cast<rlim_t>(sockets) + 128;  // refused newcomers and the rest
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= wanted) return;
    // The soft limit may not exceed the hard one, so it is capped at rlim_max unless that is
    // unlimited. A failing setrlimit is ignored, and the old limit stays.
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

// Exits with 2 for a bad command line, 1 when serving cannot start, and 0 after --help or a stop
// signal.
int main(int argc, char** argv) {
    Options options;
    try {
        options = parseArguments(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& e) {
        std::cerr << "zentra-pulse-sim: " << e.what() << "\n" << kUsage;
        // Status 2 keeps command-line mistakes apart from the status 1 used for failures while
        // serving.
        return 2;
    }
    if (options.help) {
        std::cout << kUsage;
        return 0;
    }

    // Block the stop signals before the server thread starts so that only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A write to a client that has already closed would otherwise raise SIGPIPE and end the
    // process. With the signal ignored, the write fails with an error instead.
    signal(SIGPIPE, SIG_IGN);

    try {
        std::vector<int> addresses;
        // ports is a std::map, so the generator addresses come out in ascending order.
        for (const auto& [address, port] : options.ports) {
            if (address != zp::sim::ScpiServer::kAnalyzer) addresses.push_back(address);
        }
        // The map file is read only when an analyzer is served, so a generator-only run never
        // calls defaultMap or needs a map file.
        const zp::AnalyzerMap map = options.analyzerModel
                                        ? zp::AnalyzerMap::load(options.map.value_or(defaultMap()))
                                        : zp::AnalyzerMap();
        zp::sim::ServedBench bench(addresses, options.analyzerModel, map);
        zp::sim::ScpiServerLimits limits;
        limits.idleTimeout = std::chrono::seconds(options.idleSeconds);
        // Raised before the server is built, so the server's sockets are opened under the new
        // limit.
        raiseFileLimit(options.ports.size() * (limits.clientsPerPort + 1));
        zp::sim::ScpiServer server(options.ports, bench.sessions(), options.bind, limits);
        // Scripts read the bound ports from this first line. std::endl flushes it at once, even
        // when stdout is a pipe.
        std::cout << "zentra-pulse-sim: serving " << server.describe() << std::endl;
        int received = 0;
        // Blocks until SIGINT or SIGTERM arrives. server and bench are destroyed when the try
        // block ends, after "stopped" is printed.
        sigwait(&stopSignals, &received);
        std::cout << "zentra-pulse-sim: stopped" << std::endl;
    } catch (const std::exception& e) {
        // Errors from loading the map, building the bench or binding the ports end up here.
        std::cerr << "zentra-pulse-sim: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
