#pragma once
// The profile window's trace display as a model: what the window asks of it (clear, a trace by its
// x span and point count, values, colour, value format with units and prefixes, trace name, one
// labelled marker) and what the person does to it (drag the marker). The Qt plot widget draws
// from it and tests read it; nothing here knows about widgets.
//
// Identifiers are handed out afresh after every clear, starting at 0. Values that are not
// numbers are gaps in the trace. A trace shows at most as many points as it was given values.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zp {

struct TraceColour {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const TraceColour&) const = default;
};

struct DisplayTrace {
    int id = -1;
    double xStart = 0.0;  // s
    double xStop = 0.0;   // s
    std::int32_t points = 0;
    TraceColour colour{};
    std::vector<double> values;
    std::string name;
    // The x of point i (points spread evenly from xStart to xStop).
    double x(std::int64_t i) const;
    // Points that have a value: min(points, values.size()).
    std::int64_t shownPoints() const;
};

struct DisplayMarker {
    int id = -1;
    int traceId = -1;
    double x = 0.0;
    bool option = false;
    std::string label;
};

struct UnitPrefix {
    std::string prefix;  // "n"
    double multiplier = 1.0;
    bool operator==(const UnitPrefix&) const = default;
};

class TraceDisplay {
  public:
    // ---- What the window asks, in the order it draws.
    // The marker's x position; throws std::out_of_range for an unknown marker or trace.
    double markerPosition(int markerId, int traceId) const;
    void clear();
    int addTrace(double xStart, double xStop, std::int32_t points);
    void setTraceColour(int traceId, TraceColour colour);
    void setTraceValues(std::vector<double> values, int traceId);
    void setValueFormat(int formatCode);  // 0 Log Mag (dB), 1 Lin Mag, 2 Phase (degrees)
    void declareUnit(std::string baseUnit);
    void declareUnitPrefix(std::string prefix, double multiplier);
    void setTraceName(std::string name, int traceId);
    int addMarker(bool flag, double x, int traceId);
    void setMarkerOption(bool on, int markerId, int traceId);
    void setMarkerLabel(std::string label, int markerId, int traceId);
    // Tells the views to draw again.
    void redraw();

    // ---- What the person does: drags the marker (kept within its trace's x span).
    void moveMarker(int markerId, double x);

    // ---- Reading, for views and tests.
    const std::vector<DisplayTrace>& traces() const { return traces_; }
    const std::vector<DisplayMarker>& markers() const { return markers_; }
    int valueFormat() const { return valueFormat_; }
    const std::string& baseUnit() const { return baseUnit_; }
    const std::vector<UnitPrefix>& prefixes() const { return prefixes_; }
    // The marker's value on its trace: the value of the point nearest its x; NaN when none.
    double markerValue(int markerId) const;
    int redrawCount() const { return redraws_; }
    void onRedraw(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }

  private:
    DisplayTrace& trace(int traceId);
    const DisplayTrace& trace(int traceId) const;
    DisplayMarker& marker(int markerId);
    const DisplayMarker& marker(int markerId) const;

    std::vector<DisplayTrace> traces_;
    std::vector<DisplayMarker> markers_;
    int nextTraceId_ = 0;
    int nextMarkerId_ = 0;
    int valueFormat_ = 0;
    std::string baseUnit_;
    std::vector<UnitPrefix> prefixes_;
    int redraws_ = 0;
    std::vector<std::function<void()>> listeners_;
};

}  // namespace zp
