#pragma once
// Test doubles for the main window model: a scripted person at the screen and timing solvers that
// record their calls. The analyzer is the simulated bench's (form_fixture.h).

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/timing_solver.h"
#include "forms/control_registry.h"
#include "forms/interaction.h"
#include "golden.h"

namespace zp::test {

class ScriptedInteraction : public Interaction {
  public:
    std::vector<std::string> messages;
    std::vector<MessageKind> kinds;  // of each message
    std::vector<Pointer> pointers;
    std::vector<HelpRequest> helpCalls;
    // What the person does while a sweep yields, and while a window is shown modally.
    std::function<void()> onProcessEvents;
    std::function<void(FormModel&)> onShowModal;
    int modalShown = 0;
    // Questions asked, each answered `answerYes`.
    std::vector<std::string> questions;
    bool answerYes = false;
    // The next open dialog's file and save dialog's choice (each used once), and the save filters.
    std::optional<std::string> openFile;
    std::optional<SaveFileChoice> saveFile;
    std::vector<std::string> saveFilters;

    void message(const std::string& text, MessageKind kind) override {
        messages.push_back(text);
        kinds.push_back(kind);
    }
    bool ask(const std::string& text) override {
        questions.push_back(text);
        return answerYes;
    }
    std::optional<std::string> chooseOpenFile(const std::string&) override {
        return std::exchange(openFile, std::nullopt);
    }
    std::optional<SaveFileChoice> chooseSaveFile(const std::string& filter) override {
        saveFilters.push_back(filter);
        return std::exchange(saveFile, std::nullopt);
    }
    void processEvents() override {
        if (onProcessEvents) onProcessEvents();
    }
    void showModal(FormModel& form) override {
        ++modalShown;
        if (onShowModal) onShowModal(form);
    }
    void setPointer(Pointer p) override { pointers.push_back(p); }
    bool showHelp(const HelpRequest& request) override {
        helpCalls.push_back(request);
        return true;
    }
};

// What a recording solver answers and saw. Shared with the test after the form's factory has
// handed the solver over.
struct SolverScript {
    // Answers: the solved PRF and IF bandwidth in Hz (nothing keeps the desired), or an error.
    std::optional<double> prf, ifbw;
    std::optional<std::string> error;
    int created = 0;
    // "SolveExternal prf ifbwHz converterDelay decade fixedPrf flag",
    // "SolveInternal[Gated] prf ifbw pulseClockHz fixedPrf [highestGateDelay widestGateWidth]".
    std::vector<std::string> calls;
};

class RecordingSolver : public TimingSolver {
  public:
    explicit RecordingSolver(SolverScript& s) : s_(s) {}
    void SolveReceiver(double, double, std::int16_t& rxValue) override { rxValue = 0; }

  private:
    ExternalSolution external(const ExternalRequest& r) override {
        record("SolveExternal", r.prf, r.ifbwHz, r.converterDelay, r.decade, r.fixedPrf, r.flag);
        ExternalSolution out{r.prf, 7, r.ifbwHz, 123.0, r.converterDelay};
        answer(out.prf);
        if (s_.ifbw) out.ifbwHz = static_cast<std::int32_t>(*s_.ifbw);
        return out;
    }
    InternalSolution internal(const InternalRequest& r) override {
        record("SolveInternal", r.prf, r.ifbw, r.pulseClockHz, r.fixedPrf);
        return internalAnswer(r, {1, 2, 3});
    }
    InternalSolution internalGated(const InternalRequest& r, const GateWindow& gate) override {
        record("SolveInternalGated", r.prf, r.ifbw, r.pulseClockHz, r.fixedPrf,
               gate.highestGateDelay, gate.widestGateWidth);
        InternalSolution out = internalAnswer(r, {4, 5});
        out.gate.time1 = gate.highestGateDelay;
        out.gate.ticks = 42;
        return out;
    }
    InternalSolution internalAnswer(const InternalRequest& r, std::vector<std::int32_t> list) {
        InternalSolution out{r.prf, r.ifbw, 1.0, 2.0, r.pulseClockHz, std::move(list), {}, {}, {}};
        answer(out.prf);
        if (s_.ifbw) out.ifbw = *s_.ifbw;
        return out;
    }
    template <class... T>
    void record(const char* name, const T&... given) {
        std::string line = name;
        ((line += " " + note(given)), ...);
        s_.calls.push_back(line);
    }
    void answer(double& prf) {
        if (s_.prf) prf = *s_.prf;
        if (s_.error) throw std::runtime_error(*s_.error);
    }
    SolverScript& s_;
};

inline std::function<std::unique_ptr<TimingSolver>()> recordingFactory(SolverScript& s) {
    return [&s]() -> std::unique_ptr<TimingSolver> {
        ++s.created;
        return std::make_unique<RecordingSolver>(s);
    };
}

}  // namespace zp::test
