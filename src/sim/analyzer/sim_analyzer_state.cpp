/*
 * Models a simulated analyzer as a table of channels keyed by channel number, alongside the model
 * description, an optional list of injected faults and an I/O trace. The constructor seeds channel
 * 1 with one selected measurement. makeChannel fills a new channel's path elements according to
 * the model, its port count and its options. setPoints, copyChannel, singleSweep and acquirePoint
 * keep every measurement's data sized to the channel's point count and fill it through measure.
 * takeFault is how callers consume the injected faults.
 */
#include "sim/analyzer/sim_analyzer_state.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/pulsed_module.h"
#include "sim/analyzer/sim_errors.h"

namespace zp::sim {

namespace {

// copyChannel refuses a target channel above this number.
constexpr int kMaxChannel = 200;
// setPoints refuses a point count above this number.
constexpr int kMaxPoints = 32001;

bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

SimAnalyzerState::SimAnalyzerState(SimModel model, SimFaults* faults, IoTrace* trace,
                                   const GeneratorMap* generators)
    : model_(std::move(model)),
      faults_(faults),
      trace_(trace),
      generators_(generators),
      wiring_(Wiring::defaultTable(model_.ports)) {
    // Only channel 1 exists at start, and its measurement's data is sized to the channel's points
    // so point reads line up with indexes.
    SimChannel first = makeChannel(1);
    first.measurements.push_back({"CH1_S11_1", "S11", 0, {}});
    first.measurements.back().data.assign(static_cast<std::size_t>(first.points), {});
    // Selecting the measurement means the application's active measurement resolves at once.
    first.selected = "CH1_S11_1";
    channels_.emplace(1, std::move(first));
}

bool SimAnalyzerState::isListedModel() const {
    return isListedModelText(model_.modelText);
}

// Only a listed model can have a modulator. Source 1 and source 2 are each matched by two option
// codes, and any other source number has none.
bool SimAnalyzerState::hasSourceModulator(int source) const {
    if (!isListedModel()) return false;
    const std::string& options = model_.optionText;
    if (source == 1) return contains(options, "M81") || contains(options, "M83");
    if (source == 2) return contains(options, "M82") || contains(options, "M84");
    return false;
}

// Only a hardware value that parses as exactly 5 selects the 100 MHz clock. For example, "5.0"
// gives 100e6. Text that does not start with a number, or any other number, gives 60e6.
double SimAnalyzerState::pulseClockHz() const {
    char* end = nullptr;
    const double value = std::strtod(model_.hardwareValue.c_str(), &end);
    const bool five = end != model_.hardwareValue.c_str() && value == 5.0;
    return five ? 100e6 : 60e6;
}

// The first fault for this key with a non-zero count wins. A positive count is spent one per hit:
// a count of 2 fires twice and is then skipped. A negative count is never decremented, so that
// fault fires every time.
std::optional<std::string> SimAnalyzerState::takeFault(std::string_view objectOperation) {
    if (faults_ == nullptr) return std::nullopt;
    for (auto& fault : faults_->analyzer) {
        if (fault.operation != objectOperation || fault.remaining == 0) continue;
        if (fault.remaining > 0) --fault.remaining;
        return fault.description;
    }
    return std::nullopt;
}

bool SimAnalyzerState::malformedData() const {
    return faults_ != nullptr && faults_->malformedData;
}

// A listed four-port model gates eight receivers and a listed two-port model gates four. Each
// gated receiver gets the same narrowband attenuation text. Every port from 1 up starts in ALC
// mode 0, whatever the model.
SimChannel SimAnalyzerState::makeChannel(int number) const {
    SimChannel channel;
    channel.number = number;
    auto& elements = channel.pathElements;
    elements["IFSigPathAll"] = "WBF";
    elements["IFAntiAliasFilter"] = "AUTO";
    if (isListedModel()) {
        const bool four = model_.ports == 4;
        const std::vector<std::string> receivers =
            four ? std::vector<std::string>{"A", "B", "C", "D", "R1", "R2", "R3", "R4"}
                 : std::vector<std::string>{"A", "B", "R1", "R2"};
        for (const auto& r : receivers) {
            elements[Wiring::gateElement(r)] = "ON";
            elements["NBFATN" + r] = "3";
        }
        // The shared source element is switched on if either source has a modulator. Each
        // modulator's own pulse modulation starts disabled.
        if (hasSourceModulator(1) || hasSourceModulator(2)) elements[Wiring::kSourceElement] = "ON";
        if (hasSourceModulator(1)) elements["Src1Out1PulseModEnable"] = "Disable";
        if (hasSourceModulator(2)) elements["Src2Out1PulseModEnable"] = "Disable";
    }
    for (int port = 1; port <= model_.ports; ++port) channel.alcMode[port] = 0;
    return channel;
}

// A missing channel is reported as a header-suffix error, just as the analyzer reports a bad
// channel number in a command.
SimChannel& SimAnalyzerState::channel(int number) {
    SimChannel* found = findChannel(number);
    if (found == nullptr) throw analyzerError(kHeaderSuffixOutOfRange);
    return *found;
}

SimChannel* SimAnalyzerState::findChannel(int number) {
    const auto it = channels_.find(number);
    return it == channels_.end() ? nullptr : &it->second;
}

std::vector<int> SimAnalyzerState::channelNumbers() const {
    std::vector<int> numbers;
    for (const auto& [number, channel] : channels_) numbers.push_back(number);
    return numbers;
}

// The target range is checked before the source is looked up, so a target of 0 or 201 is refused
// even when the source exists. A target that already exists keeps its own measurements and
// selection and takes only the source's settings. A new target gets the source's measurements
// renamed: copying 1 to 3 turns "CH1_S11_1" into "CH3_S11_1", and names without the "CH1_" prefix
// stay as they are.
void SimAnalyzerState::copyChannel(int from, int to) {
    if (to < 1 || to > kMaxChannel) throw analyzerError(kHeaderSuffixOutOfRange);
    SimChannel copy = channel(from);
    copy.number = to;
    copy.inSetup = false;
    copy.nextPoint = 0;
    if (SimChannel* existing = findChannel(to); existing != nullptr) {
        copy.measurements = std::move(existing->measurements);
        copy.selected = existing->selected;
    } else {
        const std::string oldPrefix = "CH" + std::to_string(from) + "_";
        const std::string newPrefix = "CH" + std::to_string(to) + "_";
        for (auto& m : copy.measurements) {
            if (m.name.rfind(oldPrefix, 0) == 0)
                m.name = newPrefix + m.name.substr(oldPrefix.size());
        }
        if (copy.selected.rfind(oldPrefix, 0) == 0) {
            copy.selected = newPrefix + copy.selected.substr(oldPrefix.size());
        }
    }
    // Copied or kept, every measurement's data is emptied and sized to the copied point count, so
    // no stale trace survives the copy.
    for (auto& m : copy.measurements) m.data.assign(static_cast<std::size_t>(copy.points), {});
    channels_[to] = std::move(copy);
    // The copied-to channel becomes the current one, so acquirePoint then works on it.
    current_ = to;
}

std::vector<std::string> SimAnalyzerState::alcModes(int port) const {
    // A two-port analyzer's second source comes out as port 3.
    const int lastPort = model_.ports == 2 && model_.sources >= 2 ? 3 : model_.ports;
    if (port < 1 || port > lastPort) throw analyzerError(kDataOutOfRange);
    return {"INTernal", "EXTernal", "OPENloop"};
}

void SimAnalyzerState::setInternalWidth(SimChannel& channel, int generator, double seconds) {
    // Writing the test as !(seconds > 0.0) also refuses a NaN width.
    if (generator < 0 || generator > 4 || !(seconds > 0.0) || seconds > 1.0) {
        throw analyzerError(kDataOutOfRange);
    }
    const double clock = pulseClockHz();
    // The width is rounded to whole clock ticks, with at least one tick. At 60 MHz, 1e-7 s is 6
    // ticks and stays 1e-7. 1e-9 s rounds to 0 ticks, is raised to 1, and becomes about 16.7 ns.
    const double ticks = std::max(1.0, std::nearbyint(seconds * clock));
    channel.pulse.generators[static_cast<std::size_t>(generator)].width = ticks / clock;
}

void SimAnalyzerState::setPoints(SimChannel& channel, int points) {
    if (points < 1 || points > kMaxPoints) throw analyzerError(kDataOutOfRange);
    channel.points = points;
    // A new point count restarts point-by-point acquisition at point 0 and empties every
    // measurement's data.
    channel.nextPoint = 0;
    for (auto& m : channel.measurements) m.data.assign(static_cast<std::size_t>(points), {});
}

void SimAnalyzerState::acquirePoint() {
    SimChannel& ch = channel(current_);
    // The max guards the modulo against a zero point count. For example, 3 points with nextPoint 2
    // measure index 2, and nextPoint then wraps to 0.
    const int index = ch.nextPoint % std::max(ch.points, 1);
    for (auto& m : ch.measurements) {
        // Resizing keeps each measurement's data as long as the point count, even if it has
        // drifted from it, before the index is written.
        m.data.resize(static_cast<std::size_t>(ch.points));
        m.data[static_cast<std::size_t>(index)] = measure(ch, m.parameter, index);
    }
    ch.nextPoint = (index + 1) % std::max(ch.points, 1);
}

// A full sweep refills every point of every measurement, so a point-by-point acquisition in
// progress starts over at point 0.
void SimAnalyzerState::singleSweep(int number) {
    SimChannel& ch = channel(number);
    for (auto& m : ch.measurements) {
        m.data.assign(static_cast<std::size_t>(ch.points), {});
        for (int i = 0; i < ch.points; ++i) {
            m.data[static_cast<std::size_t>(i)] = measure(ch, m.parameter, i);
        }
    }
    ch.nextPoint = 0;
}

std::string SimAnalyzerState::helpFilePath() const {
    namespace fs = std::filesystem;
    // A package installs under another prefix than the build was configured with, so the manual
    // beside the running program comes first; the source tree's serves development.
    std::error_code ec;
    // On failure, ec is set, and the folder beside the program is left empty and skipped below.
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    // Taking parent_path twice goes from the program to its folder and then up one more level: a
    // program in prefix/bin looks in prefix/share.
    const fs::path beside =
        ec ? fs::path() : program.parent_path().parent_path() / "share/zentra-pulse/help";
    for (const fs::path& folder : {beside, fs::path(ZP_HELP_DIR_INSTALL)}) {
        if (!folder.empty() && fs::exists(folder / "zentra-pulse.html", ec))
            return (folder / "zentra-pulse.html").string();
    }
    // The build tree's copy is returned without checking that it exists, so this function always
    // returns a path.
    return (fs::path(ZP_HELP_DIR_BUILD) / "zentra-pulse.html").string();
}

}  // namespace zp::sim
