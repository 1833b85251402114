/*
 * Turns a TraceDisplay into pixel geometry. layOutPlot spans the time axis over all trace x ranges
 * and the value axis over finite shown values, then builds trace paths and marker positions and
 * labels. Tick steps are 1, 2 or 5 times a power of ten. Traces with more points than pixel
 * columns become per-column vertical extents.
 */
#include "profile/plot_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

namespace zp {
namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
// Room for the rounding of values that are whole multiples of a step.
constexpr double kSlack = 1e-9;

// Uses %g with the given significant digits and turns negative zero's "-0" into "0".
std::string numberText(double v, int significantDigits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", significantDigits, v);
    std::string s = buf;
    return s == "-0" ? "0" : s;
}

std::string fixedText(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// The ticks at the multiples of `step` within low..high, placed by `pixel`.
template <class ToPixel, class Label>
std::vector<AxisTick> ticksOf(double low, double high, double step, ToPixel pixel, Label label) {
    std::vector<AxisTick> ticks;
    // kSlack lets a value that lands on a multiple after rounding count as inside. For example,
    // low 0.3, high 1.7 and step 0.5 give k from 1 to 3, so the ticks are 0.5, 1 and 1.5.
    const double first = std::ceil(low / step - kSlack);
    const double last = std::floor(high / step + kSlack);
    for (double k = first; k <= last; ++k) {
        double v = k * step;
        // A tick computed as a tiny nonzero value near zero is snapped to exactly 0.
        if (std::abs(v) < step * kSlack) v = 0.0;
        ticks.push_back({v, pixel(v), label(v)});
    }
    return ticks;
}

// A span with room to draw in: an empty one is widened around its value.
void widen(double& low, double& high, double empty) {
    // Non-finite ends collapse to 0. An empty or reversed span grows by 10% of |low| on each side,
    // or by `empty` when low is 0, e.g. 5..5 becomes 4.5..5.5.
    if (!std::isfinite(low) || !std::isfinite(high)) low = high = 0.0;
    if (high > low) return;
    const double d = low == 0.0 ? empty : std::abs(low) * 0.1;
    low -= d;
    high += d;
}

}  // namespace

double roundStep(double span, int maxTicks) {
    // Non-positive, non-finite or NaN spans and a maxTicks below 1 give 1. Otherwise the span per
    // tick is rounded up to 1, 2, 5 or 10 times its power of ten, e.g. span 7 over 5 ticks gives
    // raw 1.4, magnitude 1 and step 2.
    if (!(span > 0) || !std::isfinite(span) || maxTicks < 1) return 1.0;
    const double raw = span / maxTicks;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double f : {1.0, 2.0, 5.0}) {
        if (raw <= f * magnitude * (1 + kSlack)) return f * magnitude;
    }
    return 10.0 * magnitude;
}

std::string timeText(double seconds, const std::string& unit,
                     const std::vector<UnitPrefix>& prefixes, int significantDigits) {
    // Candidates are sorted largest first with the plain unit added, and the first not above
    // |seconds| wins, else the smallest. With unit "s" and prefix m at 1e-3, 0.0025 reads "2.5
    // ms".
    std::vector<UnitPrefix> choices = prefixes;
    choices.push_back({"", 1.0});
    std::sort(choices.begin(), choices.end(),
              [](const UnitPrefix& a, const UnitPrefix& b) { return a.multiplier > b.multiplier; });
    UnitPrefix chosen{"", 1.0};
    const double size = std::abs(seconds);
    if (size != 0.0 && std::isfinite(size)) {
        chosen = choices.back();
        for (const UnitPrefix& p : choices) {
            if (p.multiplier > 0 && size >= p.multiplier * (1 - kSlack)) {
                chosen = p;
                break;
            }
        }
    }
    const std::string suffix = chosen.prefix + unit;
    const std::string number = numberText(seconds / chosen.multiplier, significantDigits);
    return suffix.empty() ? number : number + " " + suffix;
}

std::string valueUnit(int formatCode) {
    switch (formatCode) {
        case 0:
            return "dB";
        case 2:
            return "deg";
        default:
            return "";
    }
}

std::string valueText(double value, int formatCode) {
    // Non-finite values read "no value"; dB and degrees get two decimals, and other formats four
    // significant digits.
    if (!std::isfinite(value)) return "no value";
    switch (formatCode) {
        case 0:
            return fixedText(value, 2) + " dB";
        case 2:
            return fixedText(value, 2) + " deg";
        default:
            return numberText(value, 4);
    }
}

double timeToPixel(const PlotAxis& axis, double seconds, const PlotRect& area) {
    return area.left + (seconds - axis.low) / (axis.high - axis.low) * area.width;
}

double pixelToTime(const PlotAxis& axis, double pixelX, const PlotRect& area) {
    // A zero-width area maps every pixel to the axis's low end.
    if (area.width <= 0) return axis.low;
    return axis.low + (pixelX - area.left) / area.width * (axis.high - axis.low);
}

double valueToPixel(const PlotAxis& axis, double value, const PlotRect& area) {
    // Values grow upward: axis.high lands on area.top and axis.low on area.top + height.
    return area.top + (axis.high - value) / (axis.high - axis.low) * area.height;
}

PlotAxis timeAxis(double start, double stop, const std::string& unit,
                  const std::vector<UnitPrefix>& prefixes, double left, double width,
                  int maxTicks) {
    // Reversed start and stop give the same axis. An empty span at 0 widens by 1e-6 on each side,
    // otherwise by 10% of its value.
    PlotAxis axis{std::min(start, stop), std::max(start, stop), {}};
    widen(axis.low, axis.high, 1e-6);
    const PlotRect area{left, 0, width, 0};
    axis.ticks = ticksOf(
        axis.low, axis.high, roundStep(axis.high - axis.low, maxTicks),
        [&](double v) { return timeToPixel(axis, v, area); },
        [&](double v) { return timeText(v, unit, prefixes); });
    return axis;
}

PlotAxis valueAxis(const std::vector<const DisplayTrace*>& traces, double top, double height,
                   int maxTicks) {
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (const DisplayTrace* t : traces) {
        // Only shown, finite values count; with none, the span 0..0 is widened to -1..1.
        for (std::int64_t i = 0; i < t->shownPoints(); ++i) {
            const double v = t->values[static_cast<std::size_t>(i)];
            if (!std::isfinite(v)) continue;
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    if (low > high) low = high = 0.0;
    widen(low, high, 1.0);
    const double step = roundStep(high - low, maxTicks);
    // The ends are pushed out to whole steps so the edge ticks sit on the plot edges, e.g.
    // 0.3..1.7 with step 0.5 gives 0..2.
    PlotAxis axis{
        std::floor(low / step + kSlack) * step, std::ceil(high / step - kSlack) * step, {}};
    const PlotRect area{0, top, 0, height};
    axis.ticks = ticksOf(
        axis.low, axis.high, step, [&](double v) { return valueToPixel(axis, v, area); },
        [](double v) { return numberText(v, 6); });
    return axis;
}

TracePath tracePath(const DisplayTrace& trace, const PlotAxis& time, const PlotAxis& value,
                    const PlotRect& area) {
    TracePath path;
    path.traceId = trace.id;
    path.name = trace.name;
    path.colour = trace.colour;
    const std::int64_t n = trace.shownPoints();
    const int columns = std::max(1, static_cast<int>(std::ceil(area.width)));
    const auto valueAt = [&](std::int64_t i) { return trace.values[static_cast<std::size_t>(i)]; };
    const auto yOf = [&](double v) { return valueToPixel(value, v, area); };

    // When every point fits its own column, consecutive finite points are joined. A finite point
    // with no finite neighbour becomes a dot, and non-finite values break the line.
    if (n <= columns) {
        PlotPoint previous;
        bool joined = false;  // the previous point had a value
        for (std::int64_t i = 0; i < n; ++i) {
            const double v = valueAt(i);
            if (!std::isfinite(v)) {
                joined = false;
                continue;
            }
            const PlotPoint p{timeToPixel(time, trace.x(i), area), yOf(v)};
            if (joined) {
                path.segments.push_back({previous, p});
            } else if (i + 1 >= n || !std::isfinite(valueAt(i + 1))) {
                path.dots.push_back(p);
            }
            previous = p;
            joined = true;
        }
        return path;
    }

    // One column at a time: its extent, and the join from the column before when no gap lies
    // between. A column that is one point with nothing joined is a dot.
    path.envelope = true;
    // Each point goes to the column under its x, clamped to the area. A column's finite values
    // make a vertical segment from lowest to highest y, and a change of column adds a joining
    // segment. A single-y column with nothing joined in waits in pendingDot, dropped if the next
    // column joins to it.
    int column = -1;
    double low = 0.0, high = 0.0;
    bool hasValue = false, joinedIn = false;
    std::optional<PlotPoint> pendingDot;
    PlotPoint previous;
    int previousColumn = -1;
    bool previousHasValue = false;
    const auto centre = [&](int c) { return area.left + c + 0.5; };
    const auto flush = [&] {
        if (!hasValue) return;
        if (pendingDot) path.dots.push_back(*pendingDot);
        pendingDot.reset();
        if (low < high) {
            path.segments.push_back({{centre(column), low}, {centre(column), high}});
        } else if (!joinedIn) {
            pendingDot = PlotPoint{centre(column), low};
        }
    };
    for (std::int64_t i = 0; i < n; ++i) {
        const double px = timeToPixel(time, trace.x(i), area) - area.left;
        const int c = std::clamp(static_cast<int>(std::floor(px)), 0, columns - 1);
        if (c != column) {
            flush();
            column = c;
            hasValue = joinedIn = false;
        }
        const double v = valueAt(i);
        if (!std::isfinite(v)) {
            previousHasValue = false;
            continue;
        }
        const PlotPoint p{centre(c), yOf(v)};
        if (previousHasValue && previousColumn != c) {
            path.segments.push_back({previous, p});
            pendingDot.reset();
            joinedIn = true;
        }
        low = hasValue ? std::min(low, p.y) : p.y;
        high = hasValue ? std::max(high, p.y) : p.y;
        hasValue = true;
        previous = p;
        previousColumn = c;
        previousHasValue = true;
    }
    flush();
    // The last column's dot is still pending after the final flush, so it is added here.
    if (pendingDot) path.dots.push_back(*pendingDot);
    return path;
}

PlotLayout layOutPlot(const TraceDisplay& display, const PlotRect& area, int maxTimeTicks,
                      int maxValueTicks) {
    PlotLayout layout;
    layout.area = area;
    std::vector<const DisplayTrace*> traces;
    double start = std::numeric_limits<double>::infinity();
    double stop = -start;
    for (const DisplayTrace& t : display.traces()) {
        traces.push_back(&t);
        // Both xStart and xStop enter the span, so a trace swept from high to low still counts.
        start = std::min({start, t.xStart, t.xStop});
        stop = std::max({stop, t.xStart, t.xStop});
    }
    if (traces.empty()) start = stop = 0.0;
    layout.time = timeAxis(start, stop, display.baseUnit(), display.prefixes(), area.left,
                           area.width, maxTimeTicks);
    layout.value = valueAxis(traces, area.top, area.height, maxValueTicks);
    const int format = display.valueFormat();
    static const char* const kTitles[] = {"Log Mag (dB)", "Lin Mag", "Phase (deg)"};
    layout.valueTitle = format >= 0 && format <= 2 ? kTitles[format] : "";
    for (const DisplayTrace* t : traces)
        layout.traces.push_back(tracePath(*t, layout.time, layout.value, area));
    for (const DisplayMarker& m : display.markers()) {
        // A marker without a finite value gets kNoValue as its y but still an x and a label, with
        // its time and value joined by two spaces.
        const double v = display.markerValue(m.id);
        layout.markers.push_back(
            {m.id, timeToPixel(layout.time, m.x, area),
             std::isfinite(v) ? valueToPixel(layout.value, v, area) : kNoValue, m.label,
             timeText(m.x, display.baseUnit(), display.prefixes()) + "  " + valueText(v, format)});
    }
    return layout;
}

}  // namespace zp
