// The profile plot redrawn after a sweep of the largest size: 16000 points painted offscreen into
// an image of the profile window's size. The target is one frame at 60 Hz (16 ms).

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <memory>

#include "profile/profile_format.h"
#include "ui/plot_painter.h"

namespace {

// Fonts need a GUI application; without a screen it runs on the offscreen platform. It lives for
// one run of the benchmark, so none outlives Qt's own statics.
struct GuiApplication {
    int argc = 3;
    char name[9] = "zp_bench";
    char option[10] = "-platform";
    char platform[10] = "offscreen";
    char* argv[4] = {name, option, platform, nullptr};
    std::unique_ptr<QGuiApplication> app =
        QGuiApplication::instance() ? nullptr : std::make_unique<QGuiApplication>(argc, argv);
};

void BM_PlotRedraw16000(benchmark::State& state) {
    const GuiApplication gui;
    constexpr int kPoints = 16000;
    zp::ProfileData data(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        const double t = i / double(kPoints);
        data[i] = {std::exp(-t) * std::cos(40 * t) + 0.01 * (i % 13), 0.2 * std::sin(300 * t)};
    }
    zp::TraceDisplay display;
    const int trace = display.addTrace(0, 20e-6, kPoints);
    display.setTraceColour(trace, {0, 255, 0});
    display.setTraceValues(zp::plotValues(data, 0), trace);
    display.declareUnit("s");
    display.declareUnitPrefix("n", 1e-9);
    display.declareUnitPrefix("u", 1e-6);
    display.setTraceName("S21", trace);
    const int marker = display.addMarker(false, 10e-6, trace);
    display.setMarkerLabel("point-in-pulse marker", marker, trace);

    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        zp::ui::paintPlot(painter, display, image.rect());
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["points"] = kPoints;
}
BENCHMARK(BM_PlotRedraw16000)->Unit(benchmark::kMillisecond);

}  // namespace
