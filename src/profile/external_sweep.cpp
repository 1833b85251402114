// SMeasureExtPG: an external generator moves the test gate before every point; the analyzer takes
// one point of channel 32 per delay and the data are read in one block at the end.

#include <string>

#include "core/numeric.h"
#include "instruments/instrument_error.h"
#include "profile/param_gates.h"
#include "profile/pip_measurement.h"
#include "profile/profile_sweep.h"
#include "profile/sweep_frame.h"

namespace zp {

namespace {

// Trigger source for points taken one by one under program control.
constexpr int kTriggerManual = 3;

// One generator output the sweep drives: slot 0 the test gate's, slot 1 the reference gate's.
struct Slot {
    int row = -1;
    PGRow values;  // all zero when the slot has no row
    GeneratorDescriptor generator;
    bool opened = false;

    bool enabled() const { return values.enabled == kChecked; }
    std::string output() const { return std::to_string(values.gateOutput); }
};

void openSlot(SweepFrame& frame, Slot& slot) {
    frame.runStep([&] {
        slot.generator = frame.generators().open(slot.values.gpibAddress);
        slot.opened = true;
    });
    frame.runStep([&] { frame.generators().bus().clearDevice(slot.generator.descriptor); });
    frame.runStep([&] { frame.generators().checkIdentification(slot.generator); });
    frame.runStep([&] { frame.generators().write(slot.generator, "DISP OFF"); });
}

void writeDelay(SweepFrame& frame, const Slot& slot, double seconds) {
    frame.runStep([&] {
        frame.generators().write(slot.generator,
                                 ":SOUR:PULS:DEL" + slot.output() + " " + generalText(seconds));
    });
}

// "*OPC?" waits until the generator has applied the delay; the reply is not examined.
void handshake(SweepFrame& frame, const Slot& slot) {
    frame.runStep([&] {
        GeneratorSession& g = frame.generators();
        g.write(slot.generator, "*OPC?");
        std::string reply(2, ' ');
        g.bus().readText(slot.generator.descriptor, reply);
    });
}

// The width and delay of the slot's gate fields, one command per step.
void restore(SweepFrame& frame, const Slot& slot, SweepHost& host) {
    frame.runStep([&] {
        frame.generators().write(slot.generator, ":SOUR:PULS:WIDT" + slot.output() + " " +
                                                     generalText(host.gateWidth(slot.row)));
    });
    frame.runStep([&] {
        frame.generators().write(slot.generator, ":SOUR:PULS:DEL" + slot.output() + " " +
                                                     generalText(host.gateDelay(slot.row)));
    });
}

// After Stop or a failure the opened generators go back to the gate fields; nothing of that may
// hide the error that ended the sweep.
void restoreBestEffort(SweepFrame& frame, const Slot (&slots)[2], SweepHost& host) {
    for (const Slot& slot : slots) {
        if (!slot.opened || slot.row < 0) continue;
        try {
            GeneratorSession& g = frame.generators();
            g.write(slot.generator, ":SOUR:PULS:WIDT" + slot.output() + " " +
                                        generalText(host.gateWidth(slot.row)));
            g.write(slot.generator,
                    ":SOUR:PULS:DEL" + slot.output() + " " + generalText(host.gateDelay(slot.row)));
        } catch (...) {
        }
    }
}

}  // namespace

SweepOutcome runExternalSweep(Bench& bench, const SweepSettings& settings, SweepHost& host) {
    if (auto refused = refusedByPointsRule(settings, host)) return *refused;
    SweepOutcome outcome;
    SweepFrame frame(bench, BusUse::Generators);
    Slot slots[2];
    {
        std::unique_ptr<Measurement> measurement;
        bool correctionOn = false;
        int correctionType = 0;
        frame.runStep([&] { frame.application().setBusSwitch(true); });
        frame.runStep([&] { frame.startChannel().beginChannelSetup(true); });
        frame.runStep([&] { frame.application().setTriggerMode(1); });
        frame.runStep([&] { frame.application().setTriggerSource(kTriggerManual); });
        frame.runStep([&] { measurement = frame.application().activeMeasurement(); });
        frame.runStep([&] {
            if (measurement) correctionOn = measurement->correctionOn();
        });
        frame.runStep([&] {
            if (measurement) correctionType = measurement->correctionType();
        });
        SSetupPIPMeas(frame, settings, correctionOn, measurement.get());

        const GateRows rows = SParamGates(settings.param, settings.state.isFourPort());
        slots[0].row = rows.testRow;
        frame.runStep([&] { slots[0].values = settings.state.SReadRow(rows.testRow); });
        if (rows.refRow != -1) {
            slots[1].row = rows.refRow;
            frame.runStep([&] { slots[1].values = settings.state.SReadRow(rows.refRow); });
        }
        if (!frame.failed()) openSlot(frame, slots[0]);
        if (!frame.failed() && slots[1].enabled()) {
            if (slots[1].values.gpibAddress != slots[0].values.gpibAddress) {
                openSlot(frame, slots[1]);
            } else {
                slots[1].generator = slots[0].generator;
                slots[1].opened = slots[0].opened;
            }
            double referenceDelay = 0.0;
            frame.runStep([&] { referenceDelay = host.gateDelay(rows.refRow); });
            writeDelay(frame, slots[1], referenceDelay);
        }
        // Corrections that measure both directions take every point twice.
        const int passes = correctionOn && (correctionType == 5 || correctionType == 6) ? 2 : 1;
        measurement.reset();

        if (!frame.failed()) host.progressStart(passes * settings.stepCount);
        for (int pass = 0; pass < passes && !frame.failed(); ++pass) {
            for (std::int64_t i = 0; i <= settings.stepCount && !frame.failed(); ++i) {
                if (host.stopRequested()) {
                    frame.fail("Measurement Aborted");
                    outcome.aborted = true;
                    break;
                }
                host.yield();
                const double start = host.start();
                const double step = host.step();
                const double offset = static_cast<double>(i) * step;
                writeDelay(frame, slots[0], start + offset);
                if (!settings.modeChecked) handshake(frame, slots[0]);
                // Only a reference generator that was opened follows the test gate.
                if (slots[1].opened && host.coupled()) {
                    writeDelay(frame, slots[1], start + host.coupleOffset() + offset);
                    if (!settings.modeChecked) handshake(frame, slots[1]);
                }
                frame.runStep([&] { frame.application().acquirePoint(true, true); });
                if (!frame.failed()) host.progress(i + pass * settings.stepCount);
            }
        }

        for (const Slot& slot : slots) {
            if (!slot.enabled()) continue;
            frame.runStep([&] { frame.generators().checkErrorQueue(slot.generator); });
        }
        if (auto data = readProfileData(frame, settings.stepCount + 1)) {
            outcome.data = std::move(*data);
            outcome.completedSweeps = 1;
            host.dataRead(*outcome.data);
        }
        deletePipMeasurement(frame);
        if (!frame.failed()) {
            restore(frame, slots[0], host);
            if (slots[1].enabled() && slots[1].row != -1) restore(frame, slots[1], host);
        } else {
            restoreBestEffort(frame, slots, host);
        }
    }
    outcome.failure = frame.finish();
    host.progressEnd();
    return outcome;
}

}  // namespace zp
