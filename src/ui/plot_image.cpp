/*
 * Renders a trace display into a PNG file with QPainter, after checking the file name and the
 * size. paintPlot draws the image and QImageWriter writes it; each failure comes back as a
 * message.
 */
#include "ui/plot_image.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <memory>

#include "ui/plot_painter.h"

namespace zp::ui {
namespace {

// Text needs a GUI application; a program without one gets it for the drawing only.
class OffscreenApplication {
  public:
    OffscreenApplication() {
        // An existing application is reused. The temporary one is destroyed with this object, when
        // writePlotImage returns.
        if (QCoreApplication::instance() == nullptr)
            app_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }

  private:
    // The argument strings live inside the object because QGuiApplication requires argc and argv
    // to stay valid for its whole life.
    int argc_ = 3;
    char name_[12] = "zentra-plot";
    char option_[10] = "-platform";
    char platform_[10] = "offscreen";
    char* argv_[4] = {name_, option_, platform_, nullptr};
    std::unique_ptr<QGuiApplication> app_;
};

}  // namespace

std::optional<std::string> writePlotImage(const TraceDisplay& display, const std::string& file,
                                          int width, int height) {
    const QString path = QString::fromStdString(file);
    if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        return "the picture is a PNG file: expected a name ending in .png, not '" + file + "'";
    if (width < 1 || height < 1) return "the picture needs a width and a height of 1 or more";
    const OffscreenApplication app;
    QImage image(width, height, QImage::Format_RGB32);
    {
        // The painter's scope ends, and so finishes painting, before the image is written.
        QPainter painter(&image);
        paintPlot(painter, display, image.rect());
    }
    QImageWriter writer(path, "png");
    if (!writer.write(image))
        return "cannot write " + file + ": " + writer.errorString().toStdString();
    return std::nullopt;
}

}  // namespace zp::ui
