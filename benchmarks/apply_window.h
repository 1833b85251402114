#pragma once
// The main window as the Apply benchmarks drive it: nobody answers, and an Apply that reports a
// failure ends the run as an error instead of being timed.

#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "core/pulsed_module.h"
#include "forms/interaction.h"
#include "forms/main_form.h"
#include "instruments/io_trace.h"

class Unattended : public zp::Interaction {
  public:
    void message(const std::string& text, zp::MessageKind) override { messages.push_back(text); }
    bool ask(const std::string&) override { return false; }
    std::optional<std::string> chooseOpenFile(const std::string&) override { return {}; }
    std::optional<zp::SaveFileChoice> chooseSaveFile(const std::string&) override { return {}; }
    void processEvents() override {}
    void setPointer(zp::Pointer) override {}
    bool showHelp(const zp::HelpRequest&) override { return false; }
    std::vector<std::string> messages;
};

// Started and calculated on `bench`, which must be wired already.
struct CalculatedWindow {
    explicit CalculatedWindow(zp::Bench& bench) : bench(bench) {
        form.Form_Load();
        form.b_calculate_Click();
    }
    // One Apply per iteration, each with a fresh trace.
    void applyEachIteration(benchmark::State& state) {
        for (auto _ : state) {
            bench.trace()->clear();
            form.b_Apply_Click();
            if (!ui.messages.empty()) {
                state.SkipWithError(ui.messages.front().c_str());
                break;
            }
        }
    }
    zp::Bench& bench;
    zp::PulsedModule state;
    Unattended ui;
    zp::MainForm form{state, bench, ui};
};
