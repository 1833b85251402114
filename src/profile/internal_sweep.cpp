// SMeasureIntPG: the analyzer's internal pulse generator steps the test gate itself during one
// triggered sweep of channel 32; in Continuous Sweep the sweep repeats until Stop.

#include "instruments/instrument_error.h"
#include "profile/param_gates.h"
#include "profile/pip_measurement.h"
#include "profile/profile_sweep.h"
#include "profile/sweep_frame.h"

namespace zp {

namespace {

constexpr int kPipChannel = 32;
// The internal generator that works with the signal-processing module (software gating).
constexpr int kGatingGenerator = 0;

// Channel 32 and the two objects of it the sweep programs.
struct PipChannel {
    // Filled only when findChannel32 finds a channel numbered 32; otherwise all three stay empty
    // and the accessors below throw.
    std::unique_ptr<Channel> channel;
    std::unique_ptr<InternalPulseGenerator> pulse;
    std::unique_ptr<SignalProcessingModule> processing;

    // Turns a missing object into an InstrumentError with kOwnCheckError that names it, so the
    // step using it fails instead of dereferencing null.
    template <class T>
    static T& need(const std::unique_ptr<T>& object, const char* what) {
        if (!object) {
            throw InstrumentError(kOwnCheckError,
                                  std::string("The analyzer has no ") + what +
                                      " of channel 32 for the point-in-pulse sweep.");
        }
        return *object;
    }
    Channel& ch() { return need(channel, "channel object"); }
    InternalPulseGenerator& generators() { return need(pulse, "PulseGenerator"); }
    SignalProcessingModule& module() { return need(processing, "SignalProcessingModuleFour"); }
};

// Walks the channel collection from index 1 up to its count, one step per call, and stops at the
// first item numbered 32. It takes that channel's pulse generator and signal-processing module and
// begins its setup; with no such channel, pip stays empty.
void findChannel32(SweepFrame& frame, PipChannel& pip) {
    std::unique_ptr<ChannelCollection> channels;
    frame.runStep([&] { channels = frame.application().channels(); });
    int count = 0;
    frame.runStep([&] { count = channels ? channels->count() : 0; });
    for (int index = 1; index <= count && !frame.failed(); ++index) {
        std::unique_ptr<Channel> item;
        int number = 0;
        frame.runStep([&] { item = channels->item(index); });
        frame.runStep([&] { number = item ? item->channelNumber() : 0; });
        if (number != kPipChannel) continue;
        pip.channel = std::move(item);
        frame.runStep([&] { pip.pulse = pip.ch().pulseGenerator(); });
        frame.runStep([&] { pip.processing = pip.ch().signalProcessingModule(); });
        frame.runStep([&] { pip.ch().beginChannelSetup(true); });
        break;
    }
}

// Both swept generators: to `start` with `step` per point (a step of 0 resets them).
void programSlots(SweepFrame& frame, PipChannel& pip, const int (&outputs)[2], int slots,
                  double start, double step) {
    // For each of the first `slots` outputs, the delay is set before its step; outputs[1] is the
    // reference gate's output when there are two.
    for (int s = 0; s < slots; ++s) {
        frame.runStep([&] { pip.generators().setDelay(outputs[s], start); });
        frame.runStep([&] { pip.generators().setDelayStep(outputs[s], step); });
    }
}

}  // namespace

SweepOutcome runInternalSweep(Bench& bench, const SweepSettings& settings, SweepHost& host) {
    if (auto refused = refusedByPointsRule(settings, host)) return *refused;
    SweepOutcome outcome;
    SweepFrame frame(bench, BusUse::None);
    {
        std::unique_ptr<Measurement> measurement;
        bool correctionOn = false;
        // The active measurement is read first and handed to SSetupPIPMeas, which activates it
        // again after channel 32 is set up.
        frame.runStep([&] { measurement = frame.application().activeMeasurement(); });
        frame.runStep([&] { frame.startChannel().beginChannelSetup(true); });
        frame.runStep([&] { frame.application().setTriggerMode(1); });
        frame.runStep([&] { frame.application().setTriggerSource(0); });
        frame.runStep([&] {
            if (measurement) correctionOn = measurement->correctionOn();
        });
        SSetupPIPMeas(frame, settings, correctionOn, measurement.get());

        PipChannel pip;
        findChannel32(frame, pip);

        const GateRows rows = SParamGates(settings.param, settings.state.isFourPort());
        int outputs[2] = {0, 0};
        // Two slots when the parameter has a reference gate row, as an S-parameter does; otherwise
        // only the test gate is stepped.
        const int slots = rows.refRow != -1 ? 2 : 1;
        frame.runStep([&] { outputs[0] = settings.state.SReadRow(rows.testRow).intPGOutput; });
        if (slots == 2) {
            frame.runStep([&] { outputs[1] = settings.state.SReadRow(rows.refRow).intPGOutput; });
        }
        // The measurement handle is not used after this point.
        measurement.reset();

        double start = 0.0;
        double step = 0.0;
        // Start and step are read once, so every repetition of a Continuous Sweep uses these
        // values.
        frame.runStep([&] {
            start = host.start();
            step = host.step();
        });
        // No coupling offset here: the reference gate steps with the test gate from the start.
        programSlots(frame, pip, outputs, slots, start, step);
        // Software gating steps along only when noSWGating is off and GatedSolveTime2 is nonzero.
        // Generator 0 then gets the same step, and filter parameter D gets GatedSolveTime1 minus
        // highestGateDelay, e.g. 5e-6 - 2e-6 = 3e-6.
        if (!settings.noSWGating && settings.state.GatedSolveTime2 != 0.0) {
            frame.runStep([&] { pip.generators().setDelayStep(kGatingGenerator, step); });
            frame.runStep([&] {
                pip.module().setFilterParameter(
                    "D", settings.state.GatedSolveTime1 - settings.highestGateDelay);
            });
        }

        bool again = !frame.failed();
        while (again) {
            frame.runStep([&] { pip.ch().singleSweep(true); });
            host.yield();
            // Each repetition replaces outcome.data with the latest sweep's stepCount + 1 points
            // and counts one more completed sweep.
            if (auto data = readProfileData(frame, settings.stepCount + 1)) {
                outcome.data = std::move(*data);
                ++outcome.completedSweeps;
                host.dataRead(*outcome.data);
            }
            // Without Continuous Sweep (modeChecked false) the loop runs once; a failed step also
            // ends it.
            again = !frame.failed() && settings.modeChecked;
            // Stop ends the repetition after a complete sweep, whose data stay.
            if (again && host.stopRequested()) {
                outcome.aborted = true;
                again = false;
            }
        }
        // Clean-up is requested whatever ended the loop: the measurement is deleted, then each
        // output is left at the start delay with a step of 0.
        deletePipMeasurement(frame);
        programSlots(frame, pip, outputs, slots, start, 0.0);
    }
    outcome.failure = frame.finish();
    host.progressEnd();
    return outcome;
}

}  // namespace zp
