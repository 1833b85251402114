#pragma once
// A main window model on the simulated bench, loaded for one of its analyzer models.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "core/pulsed_module.h"
#include "fake_analyzer.h"
#include "forms/form_json.h"
#include "forms/json_writer.h"
#include "forms/main_form.h"
#include "instruments/instrument_error.h"
#include "instruments/io_trace.h"
#include "sim/sim_bench.h"

namespace zp::test {

// Simulated models by what the window makes of them.
inline constexpr const char* kTwoPortExternal = "kt611";   // listed, no internal generators
inline constexpr const char* kTwoPortInternal = "kt622";   // internal generators, 100 MHz clock
inline constexpr const char* kTwoPortSlowClock = "kt633";  // internal generators, 60 MHz clock
inline constexpr const char* kFourPortThreeSources = "kt655";
inline constexpr const char* kUnlisted = "zx20-j55";

// The simulated bench of one model at a time, so that a window can be started again on another.
class ModelBench : public Bench {
  public:
    explicit ModelBench(std::string_view model = kTwoPortExternal, sim::SimFaults faults = {}) {
        use(model, std::move(faults));
    }
    void use(std::string_view model, sim::SimFaults faults = {}) {
        sim_ = std::make_unique<sim::SimBench>(model, std::move(faults));
    }
    sim::SimBench& sim() { return *sim_; }
    std::vector<std::string> lines() { return sim_->trace()->lines(); }

    std::unique_ptr<AnalyzerApplication> connectAnalyzer() override {
        return unreachable ? throw InstrumentError(0, "The analyzer cannot be reached.")
                           : sim_->connectAnalyzer();
    }
    bool unreachable = false;
    std::unique_ptr<InstrumentBus> createBus() override { return sim_->createBus(); }
    IoTrace* trace() override { return sim_->trace(); }
    std::string describe() const override { return sim_->describe(); }
    bool simulated() const override { return sim_->simulated(); }

  private:
    std::unique_ptr<sim::SimBench> sim_;
};

// Compares with a file in expected/; ZP_UPDATE_EXPECTED=1 rewrites it from the code (read the
// diff before committing it).
inline void expectFile(const std::string& actual, const std::string& name) {
    const auto path = std::filesystem::path(__FILE__).parent_path() / "expected" / name;
    if (std::getenv("ZP_UPDATE_EXPECTED") != nullptr) std::ofstream(path) << actual;
    std::ifstream in(path);
    EXPECT_EQ(actual, std::string(std::istreambuf_iterator<char>(in), {})) << name;
}

// The JSON members of a table's controls, a line each in its order.
inline std::string controlsJson(const ControlRegistry& table) {
    JsonWriter w;
    w.beginObject();
    writeControls(w, table);
    w.endObject();
    return w.text();
}

// The JSON view's lines of the named controls, as scripts read them ("NAME": {...}).
inline std::vector<std::string> shown(const ControlRegistry& table,
                                      std::initializer_list<std::string> names) {
    const std::string text = controlsJson(table);
    std::vector<std::string> out;
    for (const std::string& name : names) {
        const std::size_t at = text.find("\"" + name + "\":");
        out.push_back(at == std::string::npos ? "(no " + name + ")"
                                              : text.substr(at, text.find('\n', at) - at));
    }
    return out;
}

// A window of its own, started on one simulated model; it answers yes and saves with filter 1.
struct Window {
    PulsedModule state;
    ModelBench bench;
    ScriptedInteraction ui;
    MainForm form;
    explicit Window(std::string_view model = kTwoPortExternal,
                    MainForm::SolverFactory solver = makeDefaultSolver)
        : bench(model), form(state, bench, ui, std::move(solver)) {
        ui.answerYes = true;
        form.Form_Load();
    }
    void click(const char* button, const std::optional<std::string>& file) {
        ui.openFile = file;
        ui.saveFile = file ? std::optional(SaveFileChoice{*file, 1}) : std::nullopt;
        ASSERT_EQ(form.controls().click(button), std::nullopt);
    }
    void save(const std::string& file) { click("b_save", file); }
    void recall(const std::string& file) { click("b_recall", file); }
};

class FormTest : public ::testing::Test {
  protected:
    PulsedModule state;
    ModelBench bench;
    ScriptedInteraction ui;
    SolverScript solver;
    MainForm form{state, bench, ui, recordingFactory(solver)};

    void load(std::string_view model) { bench.use(model), form.Form_Load(); }
    void SetUp() override { form.Form_Load(); }
    // Types a value into a field as a person would; the entry must be accepted.
    static void type(EntryField& field, double v, ChangeSource how = ChangeSource::Typed) {
        ASSERT_EQ(field.enter(v, how), std::nullopt) << field.name() << " refused " << v;
    }
    void typePrf(double v) { type(form.VexoEdit_prf, v); }
};

}  // namespace zp::test
