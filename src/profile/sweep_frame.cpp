/*
 * Runs the profile sweeps' setup, steps and teardown under one error rule. The constructor opens
 * the analyzer, then the generator session on the external path, then the start channel, each
 * through guarded so that a failure skips the rest. runStep then runs the sweep's steps. finish
 * undoes the setup once, whether the sweep calls it directly or the destructor does. The first
 * error that is not skippable is kept as the sweep's failure and is returned by finish.
 */
#include "profile/sweep_frame.h"

#include <exception>
#include <stdexcept>

#include "instruments/analyzer_connection.h"
#include "instruments/instrument_error.h"
#include "profile/profile_sweep.h"

namespace zp {

// This runs before any frame exists, so a refused sweep opens no instrument and only hides the
// progress bar.
std::optional<SweepOutcome> refusedByPointsRule(const SweepSettings& settings, SweepHost& host) {
    const std::optional<std::string> refusal = pointsRuleRefusal(settings.stepCount);
    if (!refusal) return std::nullopt;
    host.progressEnd();
    SweepOutcome outcome;
    outcome.failure = ProcedureFailure{kOwnCheckError, *refusal};
    return outcome;
}

SweepFrame::SweepFrame(Bench& bench, BusUse bus) : bench_(bench), busUse_(bus) {
    guarded([&] { app_ = openAnalyzer(bench_); });
    if (busUse_ == BusUse::Generators) {
        guarded([&] { generators_ = std::make_unique<GeneratorSession>(bench_); });
    }
    guarded([&] {
        start_ = application().currentChannel();
        if (!start_) {
            throw InstrumentError(kOwnCheckError, "The analyzer reports no current channel.");
        }
    });
}

SweepFrame::~SweepFrame() {
    (void)finish();
}

void SweepFrame::runStep(const std::function<void()>& step) {
    // This is thrown outside guarded, so it reaches the caller instead of becoming the sweep's
    // failure.
    if (closed_) throw std::logic_error("A sweep step cannot run after the sweep's end.");
    guarded(step);
}

void SweepFrame::fail(std::string description) {
    if (!failure_) failure_ = ProcedureFailure{kOwnCheckError, std::move(description)};
}

void SweepFrame::guarded(const std::function<void()>& call) {
    if (failure_) return;
    try {
        call();
    } catch (const InstrumentError& e) {
        // A skippable error leaves no failure, so the next step still runs; other exceptions keep
        // number 0.
        if (!isSkippableError(e)) failure_ = ProcedureFailure{e.number(), e.description()};
    } catch (const std::exception& e) {
        failure_ = ProcedureFailure{0, e.what()};
    } catch (...) {
        failure_ = ProcedureFailure{0, "An unknown error ended the sweep."};
    }
}

void SweepFrame::endCall(const std::function<void()>& call) {
    if (!failure_) {
        guarded(call);
        return;
    }
    try {
        call();
    } catch (...) {
        // Only the first error is reported.
    }
}

AnalyzerApplication& SweepFrame::application() {
    // Thrown inside runStep or guarded, this becomes the sweep's failure.
    if (!app_) throw InstrumentError(kOwnCheckError, "The analyzer cannot be reached.");
    return *app_;
}

Channel& SweepFrame::startChannel() {
    if (!start_) throw InstrumentError(kOwnCheckError, "The analyzer reports no current channel.");
    return *start_;
}

GeneratorSession& SweepFrame::generators() {
    if (!generators_) throw InstrumentError(kOwnCheckError, "The generator bus is not open.");
    return *generators_;
}

std::optional<ProcedureFailure> SweepFrame::finish() {
    if (closed_) return failure_;
    closed_ = true;
    if (start_) endCall([&] { start_->endChannelSetup(); });
    if (app_) endCall([&] { app_->setTriggerSource(0); });
    if (busUse_ == BusUse::Generators) {
        // The generator session is released before the bus switch is turned off.
        generators_.reset();
        if (app_) endCall([&] { app_->setBusSwitch(false); });
    }
    // The start channel, got from the application, is released before the application itself.
    start_.reset();
    app_.reset();
    return failure_;
}

}  // namespace zp
