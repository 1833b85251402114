/*
 * Keeps the display's traces and markers in two vectors and looks them up by id with a linear
 * search; an unknown id throws std::out_of_range. A marker names its trace by id, and its x is
 * clamped into that trace's span whenever it is added or moved. markerValue maps that x back to
 * the nearest point index and reads the value there. The setters only change state; only redraw
 * counts a redraw and calls the registered listeners.
 */
#include "profile/trace_display.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace zp {

// Points are spaced (xStop - xStart) / (points - 1) apart. For example, xStart 0, xStop 2 and 5
// points put point 1 at 0.5. With fewer than two points there is no spacing, so every index gives
// xStart.
double DisplayTrace::x(std::int64_t i) const {
    if (points < 2) return xStart;
    return xStart + (xStop - xStart) * static_cast<double>(i) / static_cast<double>(points - 1);
}

// The lower bound of 0 covers a negative count set directly in the field. The upper bound stops
// reads past the values. For example, 101 points with 80 values gives 80.
std::int64_t DisplayTrace::shownPoints() const {
    return std::clamp<std::int64_t>(points, 0, static_cast<std::int64_t>(values.size()));
}

namespace {

// The trace's span whichever way round it was given; a NaN goes to the start.
double keptInSpan(const DisplayTrace& t, double x) {
    // Sorting the ends lets a reversed span clamp correctly: start 5 and stop 1 give lo 1 and hi
    // 5, so x 7 becomes 5. The NaN check comes first because std::clamp would pass a NaN through
    // unchanged.
    const double lo = std::min(t.xStart, t.xStop);
    const double hi = std::max(t.xStart, t.xStop);
    if (std::isnan(x)) return t.xStart;
    return std::clamp(x, lo, hi);
}

}  // namespace

DisplayTrace& TraceDisplay::trace(int traceId) {
    // This forwards to the const overload so the search exists once. The object is non-const here,
    // so removing const from the result is valid.
    return const_cast<DisplayTrace&>(std::as_const(*this).trace(traceId));
}

const DisplayTrace& TraceDisplay::trace(int traceId) const {
    // Ids come from a counter that only resets in clear, so at most one trace matches.
    for (const DisplayTrace& t : traces_)
        if (t.id == traceId) return t;
    throw std::out_of_range("no trace " + std::to_string(traceId) + " on the display");
}

DisplayMarker& TraceDisplay::marker(int markerId) {
    return const_cast<DisplayMarker&>(std::as_const(*this).marker(markerId));
}

// This is the same search as for traces, over markers_.
const DisplayMarker& TraceDisplay::marker(int markerId) const {
    for (const DisplayMarker& m : markers_)
        if (m.id == markerId) return m;
    throw std::out_of_range("no marker " + std::to_string(markerId) + " on the display");
}

double TraceDisplay::markerPosition(int markerId, int traceId) const {
    const DisplayMarker& m = marker(markerId);
    // This call only checks the trace. The order of errors is: unknown marker, then unknown trace,
    // then a marker that sits on another trace.
    trace(traceId);
    if (m.traceId != traceId)
        throw std::out_of_range("marker " + std::to_string(markerId) + " is not on trace " +
                                std::to_string(traceId));
    return m.x;
}

void TraceDisplay::clear() {
    traces_.clear();
    markers_.clear();
    nextTraceId_ = 0;
    nextMarkerId_ = 0;
}

int TraceDisplay::addTrace(double xStart, double xStop, std::int32_t points) {
    DisplayTrace t;
    t.id = nextTraceId_++;
    t.xStart = xStart;
    t.xStop = xStop;
    // A negative count becomes 0, so x() and shownPoints never see a negative number of points.
    t.points = std::max<std::int32_t>(points, 0);
    traces_.push_back(std::move(t));
    // The id is read back from the stored element because t has been moved from.
    return traces_.back().id;
}

void TraceDisplay::setTraceColour(int traceId, TraceColour colour) {
    trace(traceId).colour = colour;
}

void TraceDisplay::setTraceValues(std::vector<double> values, int traceId) {
    trace(traceId).values = std::move(values);
}

void TraceDisplay::setValueFormat(int formatCode) {
    valueFormat_ = formatCode;
}

void TraceDisplay::declareUnit(std::string baseUnit) {
    baseUnit_ = std::move(baseUnit);
}

void TraceDisplay::declareUnitPrefix(std::string prefix, double multiplier) {
    // Declared again at every redraw: a known prefix takes the new multiplier in its place.
    for (UnitPrefix& p : prefixes_) {
        if (p.prefix == prefix) {
            p.multiplier = multiplier;
            return;
        }
    }
    prefixes_.push_back({std::move(prefix), multiplier});
}

void TraceDisplay::setTraceName(std::string name, int traceId) {
    trace(traceId).name = std::move(name);
}

int TraceDisplay::addMarker(bool flag, double x, int traceId) {
    DisplayMarker m;
    // The id is taken before the trace lookup below. An unknown traceId therefore throws with the
    // counter already advanced, and no marker is added.
    m.id = nextMarkerId_++;
    m.traceId = traceId;
    m.x = keptInSpan(trace(traceId), x);
    m.option = flag;
    markers_.push_back(std::move(m));
    return markers_.back().id;
}

void TraceDisplay::setMarkerOption(bool on, int markerId, int traceId) {
    // This is called only for its checks, so an unknown marker or trace, or a marker on another
    // trace, throws before anything changes.
    markerPosition(markerId, traceId);
    marker(markerId).option = on;
}

void TraceDisplay::setMarkerLabel(std::string label, int markerId, int traceId) {
    // This uses the same check as setMarkerOption, and the label is only replaced once it passes.
    markerPosition(markerId, traceId);
    marker(markerId).label = std::move(label);
}

void TraceDisplay::redraw() {
    // The count goes up before the listeners run, so a listener reading redrawCount sees the new
    // value. Listeners run in the order they were registered.
    ++redraws_;
    for (const auto& listener : listeners_) listener();
}

void TraceDisplay::moveMarker(int markerId, double x) {
    DisplayMarker& m = marker(markerId);
    // The clamp uses the marker's own trace, so a drag can never move a marker off its span.
    m.x = keptInSpan(trace(m.traceId), x);
}

double TraceDisplay::markerValue(int markerId) const {
    const DisplayMarker& m = marker(markerId);
    const DisplayTrace& t = trace(m.traceId);
    const double noValue = std::numeric_limits<double>::quiet_NaN();
    // A trace with no points, or with no values, has no value to report.
    if (t.shownPoints() == 0) return noValue;
    std::int64_t i = 0;
    // With one point, or a zero-width span, the division below would be undefined, so index 0 is
    // used.
    if (t.points > 1 && t.xStop != t.xStart) {
        // This is the fractional index along the span. For example, xStart 0, xStop 10, 11 points
        // and x 3.4 give 3.4, which rounds to index 3. A reversed span flips the sign of both the
        // numerator and the denominator, so it gives the same index.
        const double at = (m.x - t.xStart) / (t.xStop - t.xStart) * (t.points - 1);
        i = std::clamp<std::int64_t>(std::llround(at), 0, t.points - 1);
    }
    // When fewer values than points were given, a marker past the last value reads NaN instead of
    // indexing out of range.
    return i < t.shownPoints() ? t.values[static_cast<std::size_t>(i)] : noValue;
}

}  // namespace zp
