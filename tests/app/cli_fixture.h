#pragma once
// The command line's actions in-process: a started main window on the bench that options
// describe, and transcripts in expected/ that pin what runs print.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/bench_options.h"
#include "common/bench_wiring.h"
#include "common/cli_actions.h"
#include "common/console_interaction.h"
#include "core/pulsed_module.h"
#include "forms/golden.h"

namespace zp::app::clitest {

inline std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> std::quoted(w);) out.push_back(w);
    return out;
}

inline std::vector<std::string> fileLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline std::filesystem::path expectedPath(const std::string& name) {
    return std::filesystem::path(__FILE__).parent_path() / "expected" / name;
}

// The "INPUT => EXPECTED" rows of expected/NAME ("#" lines are notes).
inline std::vector<std::pair<std::string, std::string>> arrowRows(const std::string& name) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const std::string& line : fileLines(expectedPath(name))) {
        const std::size_t arrow = line.find(" => ");
        if (!line.starts_with("#") && arrow != std::string::npos) {
            rows.emplace_back(line.substr(0, arrow), line.substr(arrow + 4));
        }
    }
    return rows;
}

// A freshly started main window; run() runs actions on it as the command line does.
struct Session {
    explicit Session(const BenchOptions& options = {})
        : bench(makeBench(options)), ui(out, options.yes), keepGoing(options.keepGoing) {
        pulsedModule() = PulsedModule{};
        form = std::make_unique<MainForm>(pulsedModule(), *bench, ui);
        form->Form_Load();
    }
    int run(const std::vector<std::string>& actions) {
        out.str("");
        err.str("");
        ActionContext ctx{*form, ui, out, nullptr, keepGoing};
        return runActions(parseActions(actions), ctx, err);
    }
    std::unique_ptr<Bench> bench;
    std::ostringstream out;
    std::ostringstream err;
    ConsoleInteraction ui;
    bool keepGoing;
    std::unique_ptr<MainForm> form;
};

// The message of the ActionError that parsing the words raises, "(nothing thrown)" when none.
inline std::string parseError(const std::vector<std::string>& actions) {
    return test::thrown<ActionError>([&] { parseActions(actions); });
}

inline std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; !from.empty() && (at = text.find(from, at)) != std::string::npos;
         at += to.size()) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Plays expected/NAME: "> OPTIONS ACTIONS" runs on a fresh window, the lines below are what it
// prints ("! " for stderr); a run ends with status 1 exactly when it printed to stderr. "$DIR"
// stands for `dir`. ZP_UPDATE_EXPECTED=1 rewrites the file from the runs (read the diff).
inline void playTranscript(const std::string& name, const std::string& dir = "") {
    std::string command, want, updated;
    int runs = 0;
    const auto finish = [&] {
        if (command.empty()) return;
        SCOPED_TRACE(command);
        const ParsedCommandLine cmd =
            parseCommandLine(words(replaced(command, "$DIR", dir)), Program::Cli);
        ASSERT_EQ(cmd.error, "");
        Session s(cmd.options);
        const int status = s.run(cmd.rest);
        std::string got = s.out.str();
        std::istringstream err(s.err.str());
        for (std::string l; std::getline(err, l);) got += "! " + l + "\n";
        got = replaced(got, dir, "$DIR");
        EXPECT_EQ(got, want);
        EXPECT_EQ(status, s.err.str().empty() ? 0 : 1);
        updated += got;
        command.clear();
        ++runs;
    };
    for (const std::string& line : fileLines(expectedPath(name))) {
        if (line.starts_with("> ") || line.starts_with("#")) finish();
        if (line.starts_with("> ")) {
            command = line.substr(2);
            want.clear();
        }
        if (command.empty() || line.starts_with("> ")) {
            updated += line + "\n";
        } else {
            want += line + "\n";
        }
    }
    finish();
    EXPECT_GT(runs, 3) << name;
    if (std::getenv("ZP_UPDATE_EXPECTED") != nullptr) std::ofstream(expectedPath(name)) << updated;
}

}  // namespace zp::app::clitest
