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
    // Messages shown (and their kinds), questions asked (each answered `answerYes`), filters of
    // the save dialogs.
    std::vector<std::string> messages, questions, saveFilters;
    std::vector<MessageKind> kinds;
    bool answerYes = false;
    std::vector<Pointer> pointers;
    std::vector<HelpRequest> helpCalls;
    // What the person does while a sweep yields, and while a window is shown modally.
    std::function<void()> onProcessEvents;
    std::function<void(FormModel&)> onShowModal;
    int modalShown = 0;
    // The next open dialog's file and save dialog's choice, each used once.
    std::optional<std::string> openFile;
    std::optional<SaveFileChoice> saveFile;

    void message(const std::string& text, MessageKind kind) override {
        messages.push_back(text);
        kinds.push_back(kind);
    }
    bool ask(const std::string& text) override { return questions.push_back(text), answerYes; }
    std::optional<std::string> chooseOpenFile(const std::string&) override {
        return std::exchange(openFile, std::nullopt);
    }
    std::optional<SaveFileChoice> chooseSaveFile(const std::string& filter) override {
        return saveFilters.push_back(filter), std::exchange(saveFile, std::nullopt);
    }
    void processEvents() override { onProcessEvents ? onProcessEvents() : void(); }
    void showModal(FormModel& f) override { ++modalShown, onShowModal ? onShowModal(f) : void(); }
    void setPointer(Pointer p) override { pointers.push_back(p); }
    bool showHelp(const HelpRequest& r) override { return helpCalls.push_back(r), true; }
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
        const auto ifbw = s_.ifbw ? static_cast<std::int32_t>(*s_.ifbw) : r.ifbwHz;
        return {answer(r.prf), 7, ifbw, 123.0, r.converterDelay};
    }
    InternalSolution internal(const InternalRequest& r) override {
        record("SolveInternal", r.prf, r.ifbw, r.pulseClockHz, r.fixedPrf);
        return internalAnswer(r, {1, 2, 3});
    }
    InternalSolution internalGated(const InternalRequest& r, const GateWindow& gate) override {
        record("SolveInternalGated", r.prf, r.ifbw, r.pulseClockHz, r.fixedPrf,
               gate.highestGateDelay, gate.widestGateWidth);
        InternalSolution out = internalAnswer(r, {4, 5});
        out.gate = {gate.highestGateDelay, 0.0, 42};
        return out;
    }
    InternalSolution internalAnswer(const InternalRequest& r, std::vector<std::int32_t> list) {
        return {answer(r.prf),
                s_.ifbw.value_or(r.ifbw),
                1.0,
                2.0,
                r.pulseClockHz,
                std::move(list),
                {},
                {},
                {}};
    }
    template <class... T>
    void record(const char* name, const T&... given) {
        s_.calls.push_back((std::string(name) + ... + (" " + note(given))));
    }
    double answer(double prf) {
        if (s_.error) throw std::runtime_error(*s_.error);
        return s_.prf.value_or(prf);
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
