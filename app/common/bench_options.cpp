/*
 * Turns the arguments of either program into BenchOptions plus the words left over. It checks
 * every value as it is read, so that a bad resource, model, bus list, fault or analyzer map
 * becomes an error text before the bench starts. parseCommandLine walks the options up to "--" or
 * the first non-option. It handles flags directly for each Program, and value options through a
 * table, takeValue and, for --analyzer, checkAnalyzer. earlyExit then turns the result into an
 * exit status or lets the program go on. The text functions supply the help, version, model list
 * and default map path.
 */
#include "bench_options.h"

#include <filesystem>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "common/cli_actions.h"
#include "instruments/scpi/analyzer_map.h"
#include "sim/faults.h"
#include "transport/resource.h"
#include "transport/transport_factory.h"

namespace zp::app {
namespace {

// "--name=value" or "--name value"; nothing when `arg` is not this option.
struct ValueOption {
    // True whenever the argument named this option, even with its value missing, so the caller can
    // report "needs a value" instead of "unknown option".
    bool matched = false;
    std::optional<std::string> value;
};

// In the "--name value" form the index is moved onto the value, so the caller's loop skips it, and
// the next argument is taken as the value whatever it looks like. For {"--bus", "sim"} at i = 0
// this returns "sim" and leaves i = 1. For "--bus=sim" i stays put. "--busy" matches neither form,
// because the name must be followed by "=".
ValueOption takeValue(const std::vector<std::string>& args, std::size_t& i,
                      const std::string& name) {
    const std::string& arg = args[i];
    if (arg == name) {
        if (i + 1 >= args.size()) return {true, std::nullopt};
        return {true, args[++i]};
    }
    // rfind at position 0 is a prefix test; the value is everything after "=" and may be empty.
    if (arg.rfind(name + "=", 0) == 0) return {true, arg.substr(name.size() + 1)};
    return {};
}

// Returns an empty string on success and the error text otherwise. A resource sets analyzer and
// leaves model alone, while sim:MODEL sets model and clears analyzer. So the last --analyzer given
// decides between a networked and a simulated analyzer.
std::string checkAnalyzer(const std::string& value, BenchOptions& o) {
    const std::string prefix = "sim:";
    if (value.rfind(prefix, 0) != 0) {
        try {
            // Called only to check the syntax; the parsed resource is dropped and the text is
            // kept.
            transport::parseResource(value);
        } catch (const transport::BadResource& e) {
            return "bad --analyzer value '" + value + "': " + e.reason() +
                   " (or sim:MODEL, see --list-models)";
        }
        o.analyzer = value;
        return {};
    }
    const std::string name = value.substr(prefix.size());
    if (sim::findSimModel(name) == nullptr) {
        return "unknown analyzer model '" + name + "' (see --list-models)";
    }
    o.model = name;
    o.analyzer.reset();
    return {};
}

// Each action's usage with its help beside it, or below it when the usage is too long.
void printActionHelp(std::ostream& out) {
    // A usage that, with a two-space gap, fits in this width shares its line with the first help
    // line; every help line starts at this column.
    constexpr std::size_t kHelpColumn = 30;
    for (const ActionKind& kind : actionTable()) {
        std::string line = "  " + kind.usage;
        std::istringstream help(kind.help);
        // The loop's increment clears the buffer, so only the first help line carries the usage
        // and later lines are padded from empty. E.g. "  step FIELD [ROW] up|down" is 26
        // characters and is padded to 30, followed by its one help line.
        for (std::string text; std::getline(help, text); line.clear()) {
            // A usage too long for the column, such as that of "set" or "profile", goes on its own
            // line, and its help starts below it, indented.
            if (line.size() + 2 > kHelpColumn) {
                out << line << '\n';
                line.clear();
            }
            // Pads with spaces; the check above keeps the text to at most 28 characters, so
            // nothing is cut.
            line.resize(kHelpColumn, ' ');
            out << line << text << '\n';
        }
        // Still holds text only when the help is empty, and the usage then stands alone.
        if (!line.empty()) out << line << '\n';
    }
}

}  // namespace

const char* programName(Program program) {
    return program == Program::Gui ? "zentra-pulse" : "zentra-pulse-cli";
}

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args, Program program) {
    ParsedCommandLine result;
    BenchOptions& o = result.options;
    std::size_t i = 0;
    // Stores the message and returns the result as parsed so far, so callers must look at error
    // before using the options.
    auto fail = [&](std::string text) {
        result.error = std::move(text);
        return result;
    };
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The "--" itself is consumed, and every later word goes to rest even if it starts with
        // '-'.
        if (arg == "--") {
            ++i;
            break;
        }
        // A lone "-" or a negative number is not an option: it starts the actions.
        if (arg.size() < 2 || arg[0] != '-' || (arg[1] >= '0' && arg[1] <= '9') || arg[1] == '.') {
            break;
        }
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            continue;
        }
        if (arg == "--version") {
            o.version = true;
            continue;
        }
        if (arg == "--list-models") {
            o.listModels = true;
            continue;
        }
        // A flag of the other program is not matched here and is not in this program's column of
        // the value table, so it ends as "unknown option".
        if (program == Program::Cli && (arg == "--yes" || arg == "-y")) {
            o.yes = true;
            continue;
        }
        if (program == Program::Gui && arg == "--front-panel") {
            o.frontPanel = true;
            continue;
        }
        if (program == Program::Cli && arg == "--keep-going") {
            o.keepGoing = true;
            continue;
        }
        if (program == Program::Gui && arg == "--screenshot-dialog") {
            // Takes two separate arguments with no "=" form, both non-empty; i then moves past
            // them.
            if (i + 2 >= args.size() || args[i + 1].empty() || args[i + 2].empty())
                return fail(
                    "option --screenshot-dialog needs a menu entry and a file, e.g. "
                    "--screenshot-dialog m_about about.png");
            o.screenshotDialog = DialogShot{args[i + 1], args[i + 2]};
            i += 2;
            continue;
        }
        if (program == Program::Cli && arg == "--check-map") {
            o.checkMap = true;
            continue;
        }
        struct Named {
            const char* name;
            bool gui;
            bool cli;
        };
        // The gui and cli columns say which program accepts each option. Since takeValue needs the
        // exact name or "name=", "--screenshot" never matches "--screenshot-profile", and the
        // order of the entries does not matter.
        static constexpr Named kValueOptions[] = {{"--analyzer", true, true},
                                                  {"--analyzer-map", true, true},
                                                  {"--bus", true, true},
                                                  {"--trace-io", true, true},
                                                  {"--fault", true, true},
                                                  {"--screenshot", true, false},
                                                  {"--screenshot-profile", true, false},
                                                  {"--screenshot-traffic", true, false}};
        bool handled = false;
        for (const Named& named : kValueOptions) {
            if ((program == Program::Gui && !named.gui) || (program == Program::Cli && !named.cli))
                continue;
            const std::string name = named.name;
            ValueOption v = takeValue(args, i, name);
            if (!v.matched) continue;
            handled = true;
            // An empty value, as in "--bus=", is refused like a missing one.
            if (!v.value || v.value->empty()) return fail("option " + name + " needs a value");
            const std::string& value = *v.value;
            if (name == "--analyzer") {
                if (std::string e = checkAnalyzer(value, o); !e.empty()) return fail(e);
            } else if (name == "--analyzer-map") {
                o.analyzerMap = value;
            } else if (name == "--bus") {
                // "sim" clears any earlier --bus, so the last one wins. Other text is parsed only
                // to check it, and the kept text is parsed again when the bench is built.
                if (value != "sim") {
                    try {
                        parseBusResources(value);
                    } catch (const std::exception& e) {
                        return fail("bad --bus value: " + std::string(e.what()));
                    }
                    o.bus = value;
                } else {
                    o.bus.reset();
                }
            } else if (name == "--trace-io") {
                o.traceFile = value;
            } else if (name == "--fault") {
                try {
                    // A throwaway SimFaults only checks the text; each accepted fault is kept, in
                    // order, and the list grows with each repeat of the option.
                    sim::SimFaults check;
                    check.add(value);
                } catch (const std::exception& e) {
                    return fail("bad --fault value: " + std::string(e.what()));
                }
                o.faults.push_back(value);
            } else if (name == "--screenshot") {
                o.screenshot = value;
            } else if (name == "--screenshot-profile") {
                o.screenshotProfile = value;
            } else if (name == "--screenshot-traffic") {
                o.screenshotTraffic = value;
            }
            break;
        }
        if (!handled) return fail("unknown option '" + arg + "'");
    }
    // Checked after the loop, so option order does not matter. A later --analyzer sim:MODEL clears
    // the resource and makes an earlier --analyzer-map an error.
    if ((o.analyzerMap || o.checkMap) && !o.analyzer) {
        return fail(std::string(o.checkMap ? "--check-map" : "--analyzer-map") +
                    " needs a networked analyzer (--analyzer RESOURCE)");
    }
    if (o.analyzerMap) {
        try {
            // Loaded only to report a bad map now; the loaded map is discarded.
            AnalyzerMap::load(*o.analyzerMap);
        } catch (const MapError& e) {
            return fail("bad --analyzer-map value: " + std::string(e.what()));
        }
    }
    // i stands on the first non-option word, on the word after "--", or at the end, so rest holds
    // the CLI's actions.
    result.rest.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    // Stray words fail the GUI unless --help or --version makes it exit first.
    if (program == Program::Gui && !result.rest.empty() && !o.help && !o.version) {
        return fail("unexpected argument '" + result.rest.front() + "'");
    }
    return result;
}

// A parse error wins over everything. After it come --help, then --version, then --list-models,
// each printing its text and giving status 0.
std::optional<int> earlyExit(const ParsedCommandLine& cmd, Program program, std::ostream& out,
                             std::ostream& err) {
    if (!cmd.error.empty()) {
        err << programName(program) << ": " << cmd.error << "\nTry '" << programName(program)
            << " --help'.\n";
        return kUsageExit;
    }
    const BenchOptions& options = cmd.options;
    if (options.help) {
        out << usageText(program);
    } else if (options.version) {
        out << versionText(program);
    } else if (options.listModels) {
        out << modelListText();
    } else {
        return std::nullopt;
    }
    return 0;
}

// The CLI gets --yes, --keep-going, --check-map and the action list, and the GUI gets the
// screenshot options and --front-panel. The action list is drawn from actionTable, so the help
// follows that table.
std::string usageText(Program program) {
    std::ostringstream out;
    const bool cli = program == Program::Cli;
    out << "Usage: " << programName(program) << " [OPTIONS]" << (cli ? " ACTION..." : "") << "\n";
    out << (cli ? "Runs the Zentra Pulse main window without a screen, action by action.\n"
                : "Sets a vector network analyzer up for pulsed RF measurements.\n");
    out << "\nOptions:\n"
           "  --analyzer sim:MODEL  simulated analyzer model (default sim:"
        << sim::kDefaultModel
        << ")\n"
           "  --analyzer RESOURCE   networked analyzer over SCPI, e.g.\n"
           "                        TCPIP0::192.0.2.5::5025::SOCKET (VXI-11 and GPIB as --bus)\n"
           "  --analyzer-map FILE   its analyzer map (default: the installed\n"
           "                        ../share/zentra-pulse/maps/zentra-sim.map beside the\n"
           "                        program, else the source tree's copy)\n"
           "  --list-models         list the simulated analyzer models and exit\n"
           "  --bus RESOURCES       pulse generator transport: sim (default) or\n"
           "                        ADDR=RESOURCE,... e.g. 11=TCPIP0::127.0.0.1::5025::SOCKET\n"
           "  --trace-io FILE       write every analyzer call and bus text to FILE\n"
           "  --fault FAULT         make the simulated bench fail (repeatable): analyzer:OP=TEXT,\n"
           "                        noidn:ADDR, generror:ADDR=ENTRY, timeout:ADDR, baddata\n";
    if (cli) {
        out << "  --yes, -y             answer yes to every question\n"
               "  --keep-going          run every action: a failed one prints its reason and\n"
               "                        the rest still run (the exit status is still 1)\n"
               "  --check-map           run every read-only query of the analyzer map once and\n"
               "                        list missing or failing entries (no actions; exit\n"
               "                        status 0 when all pass)\n";
    }
    if (!cli)
        out << "  --screenshot FILE     start unattended, save the window as PNG FILE, exit\n"
               "  --screenshot-profile FILE\n"
               "                        the same for the pulse profile window after one sweep\n"
               "                        of a 3 us pulse 1 us late through a 100 ns gate\n"
               "  --screenshot-traffic FILE\n"
               "                        the main window with the Instrument Traffic view after\n"
               "                        that sweep\n"
               "  --screenshot-dialog ENTRY FILE\n"
               "                        the same for the dialog that the main window's menu\n"
               "                        entry ENTRY (e.g. m_about) opens\n"
               "  --front-panel         open the simulated bench's Front Panel window\n";
    out << "  --help, -h            show this help and exit\n"
           "  --version             show the version and exit\n";
    if (cli) {
        out << "\nActions (run in order; the first failure ends the run with status 1,\n"
               "unless --keep-going):\n";
        printActionHelp(out);
    }
    out << "\nExit status: 0 success, 1 failure, 2 bad command line.\n";
    return out.str();
}

// Falls back to the build tree's map when /proc/self/exe cannot be read, or when the installed map
// is absent or cannot be checked. E.g. a program at /usr/bin/zentra-pulse gives
// /usr/bin/../share/zentra-pulse/maps/zentra-sim.map, normalised to
// /usr/share/zentra-pulse/maps/zentra-sim.map.
std::string defaultAnalyzerMap() {
    namespace fs = std::filesystem;
    const fs::path name = "zentra-sim.map";
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path installed =
            program.parent_path() / ".." / "share" / "zentra-pulse" / "maps" / name;
        if (fs::exists(installed, ec)) return installed.lexically_normal().string();
    }
    return (fs::path(ZP_MAP_DIR_BUILD) / name).string();
}

std::string versionText(Program program) {
    return std::string(programName(program)) + " " + ZP_VERSION + "\n";
}

// Tab-separated with a header row; an empty option text is written as "-" so that every row keeps
// all five columns.
std::string modelListText() {
    std::ostringstream out;
    out << "name\tmodel\toptions\tports\tsources\n";
    for (const sim::SimModel& m : sim::simModels()) {
        out << m.name << '\t' << m.modelText << '\t' << (m.optionText.empty() ? "-" : m.optionText)
            << '\t' << m.ports << '\t' << m.sources << '\n';
    }
    return out.str();
}

}  // namespace zp::app
