#pragma once
// The frame both profile sweeps run in. Unlike the apply procedures' frame it leaves the display
// update alone: the person watches the trace while the sweep runs.
//
// Opening: the sweep's own application object, the bus object (external sweep), currentChannel()
// as the start channel. End, normal or after a failure: endChannelSetup() on the start channel,
// setTriggerSource(0), the bus object released and setBusSwitch(false) (external sweep), then
// every analyzer object released. The error rule is the apply procedures' one: "+106"/"+143"
// skipped and the next step runs; anything else ends the sweep here, the end's calls then run
// with their own errors ignored so that only the first error is reported.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "instruments/analyzer_frame.h"
#include "instruments/bench.h"
#include "instruments/generator_session.h"

namespace zp {

struct SweepOutcome;
class SweepHost;
struct SweepSettings;

// The points rule before any instrument is touched: the outcome of a refused sweep (the
// progress bar hidden), or nothing when the sweep may run.
std::optional<SweepOutcome> refusedByPointsRule(const SweepSettings& settings, SweepHost& host);

class SweepFrame {
  public:
    explicit SweepFrame(Bench& bench, BusUse bus);
    ~SweepFrame();
    SweepFrame(const SweepFrame&) = delete;
    SweepFrame& operator=(const SweepFrame&) = delete;

    // One step under the error rule; it does not run once the sweep has failed.
    void runStep(const std::function<void()>& step);
    // Ends the sweep with the program's own error (Stop, the generator checks).
    void fail(std::string description);

    AnalyzerApplication& application();
    Channel& startChannel();
    GeneratorSession& generators();

    bool failed() const { return failure_.has_value(); }
    const std::optional<ProcedureFailure>& failure() const { return failure_; }

    // Runs the end once (the sweep releases its own analyzer objects before). Later calls
    // return the same failure.
    [[nodiscard]] std::optional<ProcedureFailure> finish();

  private:
    void guarded(const std::function<void()>& call);
    void endCall(const std::function<void()>& call);

    Bench& bench_;
    BusUse busUse_;
    bool closed_ = false;
    std::optional<ProcedureFailure> failure_;
    std::unique_ptr<AnalyzerApplication> app_;
    std::unique_ptr<GeneratorSession> generators_;
    std::unique_ptr<Channel> start_;
};

}  // namespace zp
