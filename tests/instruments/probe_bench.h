/*
 * Wraps the simulated bench so that the analyzer application and bus it hands out are decorators
 * that forward every call to the simulated objects. Their destructors note how many trace lines
 * existed at that moment. timeline() splices those notes into the trace, so a test sees where each
 * object was released relative to the I/O. Setting connectError or busError makes the matching
 * factory throw instead. Every wrapper holds a reference to the bench, so the bench must outlive
 * them.
 */
#pragma once
// The simulated bench with the two things its trace does not show: when the procedure's
// application and bus objects are released, and a bench that cannot connect or make a bus.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "instruments/bench.h"
#include "instruments/instrument_error.h"
#include "instruments/io_trace.h"
#include "sim/sim_bench.h"

namespace zp::testing_support {

class ProbeBench : public sim::SimBench {
  public:
    // The model and the generator addresses go to SimBench; the middle argument is passed empty.
    explicit ProbeBench(std::string_view model = "kt622",
                        std::vector<int> generators = {11, 12, 13})
        : SimBench(model, {}, std::move(generators)) {}

    std::optional<InstrumentError> connectError;  // thrown by connectAnalyzer when set
    std::optional<InstrumentError> busError;      // thrown by createBus when set

    // Gives tests the base class for faults(), analyzer() and the like.
    sim::SimBench& sim() { return *this; }

    std::unique_ptr<AnalyzerApplication> connectAnalyzer() override {
        // A copy is thrown and the optional stays set, so each later call throws again.
        if (connectError) throw *connectError;
        return std::make_unique<Application>(SimBench::connectAnalyzer(), *this);
    }
    std::unique_ptr<InstrumentBus> createBus() override {
        if (busError) throw *busError;
        return std::make_unique<Bus>(SimBench::createBus(), *this);
    }

    // The trace with "release Application" and "release Bus" where those objects went.
    std::vector<std::string> timeline() {
        std::vector<std::string> lines = trace()->lines();
        for (auto it = releases_.rbegin(); it != releases_.rend(); ++it)
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(it->first), it->second);
        return lines;
    }

  private:
    void released(const char* what) {
        // The position is the trace length at destruction, so the note lands after all I/O traced
        // so far.
        releases_.emplace_back(trace()->lines().size(), std::string("release ") + what);
    }

    class Application : public AnalyzerApplication {
      public:
        Application(std::unique_ptr<AnalyzerApplication> inner, ProbeBench& bench)
            : in_(std::move(inner)), bench_(bench) {}
        // Records the release when the procedure drops its application object; the inner
        // application is destroyed after this.
        ~Application() override { bench_.released("Application"); }
        std::unique_ptr<Channel> currentChannel() override { return in_->currentChannel(); }
        std::unique_ptr<ChannelCollection> channels() override { return in_->channels(); }
        void setUpdateSwitch(bool on) override { in_->setUpdateSwitch(on); }
        void setBusSwitch(bool on) override { in_->setBusSwitch(on); }
        std::unique_ptr<MessageArea> messageArea() override { return in_->messageArea(); }
        std::unique_ptr<CommandParser> commandParser() override { return in_->commandParser(); }
        std::string modelText() override { return in_->modelText(); }
        std::string optionText() override { return in_->optionText(); }
        std::unique_ptr<AnalyzerCaps> hardwareInfo() override { return in_->hardwareInfo(); }
        std::unique_ptr<Measurement> activeMeasurement() override {
            return in_->activeMeasurement();
        }
        void setTriggerSource(int source) override { in_->setTriggerSource(source); }
        void setTriggerMode(int mode) override { in_->setTriggerMode(mode); }
        void acquirePoint(bool wait, bool flag) override { in_->acquirePoint(wait, flag); }

      private:
        std::unique_ptr<AnalyzerApplication> in_;
        ProbeBench& bench_;
    };

    class Bus : public InstrumentBus {
      public:
        Bus(std::unique_ptr<InstrumentBus> inner, ProbeBench& bench)
            : in_(std::move(inner)), bench_(bench) {}
        // Same for the bus, so the timeline shows whether the bus is released before or after the
        // application.
        ~Bus() override { bench_.released("Bus"); }
        std::int16_t openDevice(int board, int address, int secondary, int timeout, int eoi,
                                int eos) override {
            return in_->openDevice(board, address, secondary, timeout, eoi, eos);
        }
        void writeText(std::int16_t d, const std::string& text) override {
            in_->writeText(d, text);
        }
        void readText(std::int16_t d, std::string& buffer) override { in_->readText(d, buffer); }
        std::uint16_t status() const override { return in_->status(); }
        void clearDevice(std::int16_t d) override { in_->clearDevice(d); }
        int addressOf(std::int16_t d) const override { return in_->addressOf(d); }

      private:
        std::unique_ptr<InstrumentBus> in_;
        ProbeBench& bench_;
    };

    // Kept in release order; the positions are non-decreasing as the trace only grows.
    std::vector<std::pair<std::size_t, std::string>> releases_;  // trace position, note
};

}  // namespace zp::testing_support
