/*
 * Paints an hourglass into a transparent pixmap kWaitPointerSize pixels square, centred on the hot
 * spot, with the sand level set by the frame. It then wraps the pixmap as a cursor whose hot spot
 * is that same point.
 */
#include "ui/wait_pointers.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace zp::ui {

QPixmap waitFrame(int frame) {
    if (frame < 1 || frame > 3) frame = 1;
    QPixmap pixmap(kWaitPointerSize, kWaitPointerSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Glass centred on the hot spot: 18 wide, 26 high.
    const double left = kWaitHotX - 9, right = kWaitHotX + 9;
    const double top = kWaitHotY - 13, bottom = kWaitHotY + 13;
    const double neck = kWaitHotY;
    const QPolygonF glass{{left + 2, top + 2},     {right - 2, top + 2},   {kWaitHotX + 1.5, neck},
                          {right - 2, bottom - 2}, {left + 2, bottom - 2}, {kWaitHotX - 1.5, neck}};
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::white);
    p.drawPolygon(glass);

    // The sand: full on top in frame 1, half and half in frame 2, run down in frame 3.
    const double upper[] = {0.8, 0.45, 0.1};
    const double lower[] = {0.15, 0.5, 0.85};
    // half is the glass height from the inner top to the neck, 11 here, and each sand fraction
    // scales it.
    const double half = neck - (top + 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 150, 40));
    const double u = upper[frame - 1] * half;
    // The upper sand is a trapezium narrowing to the neck, its top width in proportion to its
    // height so it follows the slanted glass. Frame 2 gives u 4.95 and a half-width of 3.15.
    const double uw = (right - left - 4) / 2 * (u / half);
    p.drawPolygon(QPolygonF{{kWaitHotX - uw, neck - u},
                            {kWaitHotX + uw, neck - u},
                            {kWaitHotX + 1, neck - 1},
                            {kWaitHotX - 1, neck - 1}});
    const double l = lower[frame - 1] * half;
    // The lower sand rests on the inner bottom at full width and rises by l, its top edge narrowed
    // by l/half. Frame 3 gives l 9.35 with its top at y 16.65.
    const double lw = (right - left - 4) / 2;
    const double lt = bottom - 2 - l;
    p.drawPolygon(QPolygonF{{kWaitHotX - lw * l / half, lt},
                            {kWaitHotX + lw * l / half, lt},
                            {right - 2, bottom - 2},
                            {left + 2, bottom - 2}});
    // The falling stream runs from the neck to the top of the lower sand and is left out once the
    // sand has run down.
    if (frame != 3) p.drawRect(QRectF(kWaitHotX - 0.6, neck, 1.2, bottom - 2 - l - neck));

    // Caps top and bottom.
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(90, 60, 30));
    p.drawRect(QRectF(left, top, right - left, 2.5));
    p.drawRect(QRectF(left, bottom - 2.5, right - left, 2.5));
    return pixmap;
}

QCursor waitPointer(int frame) {
    return QCursor(waitFrame(frame), kWaitHotX, kWaitHotY);
}

}  // namespace zp::ui
