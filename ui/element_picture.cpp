#include "element_picture.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <array>
#include <cmath>

namespace ruvo {

namespace {

// 木 green, 火 red, 土 ochre, 金 light grey (drawn with its outline), 水 dark blue: light and dark
// enough apart that grey print still tells 金 from 水.
constexpr std::array<QRgb, 5> kFills{0xff3f9f4f, 0xffd94a3a, 0xffc8a040, 0xffe0e0e0, 0xff2f4f8f};

QString name(int k) {
    return QString::fromStdU16String(
        std::u16string(chart::elementName(static_cast<chart::Element>(k))));
}

} // namespace

void drawElementBars(QPainter& p, const QRectF& box, const chart::ElementCounts& e,
                     const QColor& text) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF fm(p.font());
    const double line = fm.height();
    const double slot = box.width() / 5;
    const double barW = std::min(slot * 0.6, line * 2.5);
    const double top = box.top() + line;             // room for the counts
    const double bottom = box.bottom() - line * 1.3; // room for the names
    const int most = std::max(1, *std::max_element(e.elements.begin(), e.elements.end()));
    const double unit = std::max(0.0, bottom - top) / most;
    for (int k = 0; k < 5; ++k) {
        const int n = e.elements[static_cast<size_t>(k)];
        const double cx = box.left() + slot * (k + 0.5);
        const QRectF bar(cx - barW / 2, bottom - unit * n, barW, unit * n);
        p.setPen(QPen(text, std::max(1.0, line / 14)));
        p.setBrush(QColor::fromRgb(kFills[static_cast<size_t>(k)]));
        if (n > 0) p.drawRect(bar);
        p.drawLine(QPointF(cx - slot / 2 + 2, bottom), QPointF(cx + slot / 2 - 2, bottom));
        p.setBrush(Qt::NoBrush);
        p.drawText(QRectF(cx - slot / 2, bar.top() - line, slot, line), Qt::AlignCenter,
                   QString::number(n));
        QFont f = p.font();
        const bool master = static_cast<int>(e.dayMaster) == k;
        f.setBold(master);
        f.setUnderline(master);
        p.setFont(f);
        p.drawText(QRectF(cx - slot / 2, bottom + line * 0.15, slot, line * 1.1), Qt::AlignCenter,
                   name(k));
        f.setBold(false);
        f.setUnderline(false);
        p.setFont(f);
    }
    p.restore();
}

void drawElementPentagon(QPainter& p, const QRectF& box, const chart::ElementCounts& e,
                         const QColor& text) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF fm(p.font());
    const double line = fm.height();
    const double pen = std::max(1.0, line / 14);
    // The names sit outside the circles, which reach at most 0.3 of the radius.
    const double labelW = fm.horizontalAdvance(QStringLiteral("木 00")) + pen * 2;
    const double gap = line * 0.2;
    const double room = std::min(box.width() / 2 - labelW - gap, box.height() / 2 - line - gap);
    const double radius = std::max(0.0, room / 1.3);
    const double largest = radius * 0.3, least = std::min(largest, line * 0.3);
    const QPointF centre = box.center();
    const int most = std::max(1, *std::max_element(e.elements.begin(), e.elements.end()));
    std::array<QPointF, 5> corner;
    std::array<double, 5> size{};
    std::array<QPointF, 5> outward;
    for (int k = 0; k < 5; ++k) {
        const double a = (-90.0 + 72.0 * k) * 3.14159265358979323846 / 180.0;
        const auto i = static_cast<size_t>(k);
        outward[i] = QPointF(std::cos(a), std::sin(a));
        corner[i] = centre + outward[i] * radius;
        size[i] = least + (largest - least) * e.elements[i] / most;
    }
    // An arrow from one circle's edge to the other's.
    auto arrow = [&](int from, int to, Qt::PenStyle style) {
        const auto f = static_cast<size_t>(from), t = static_cast<size_t>(to);
        const QLineF whole(corner[f], corner[t]);
        const double length = whole.length();
        if (length <= size[f] + size[t] + pen * 4) return;
        const QPointF unit = (corner[t] - corner[f]) / length;
        const QPointF start = corner[f] + unit * (size[f] + pen * 2);
        const QPointF end = corner[t] - unit * (size[t] + pen * 2);
        p.setPen(QPen(text, pen, style));
        p.drawLine(start, end);
        p.setPen(QPen(text, pen));
        const double head = std::max(line * 0.35, 4.0);
        for (double turn : {25.0, -25.0}) {
            QLineF back(end, start);
            back.setLength(head);
            back.setAngle(back.angle() + turn);
            p.drawLine(back);
        }
    };
    for (int k = 0; k < 5; ++k) {
        arrow(k, (k + 1) % 5, Qt::SolidLine); // 相生
        arrow(k, (k + 2) % 5, Qt::DashLine);  // 相剋
    }
    for (int k = 0; k < 5; ++k) {
        const auto i = static_cast<size_t>(k);
        const bool master = static_cast<int>(e.dayMaster) == k;
        const int n = e.elements[i];
        p.setPen(QPen(text, master ? pen * 3 : pen, n > 0 ? Qt::SolidLine : Qt::DotLine));
        p.setBrush(n > 0 ? QBrush(QColor::fromRgb(kFills[i])) : QBrush(Qt::NoBrush));
        p.drawEllipse(corner[i], size[i], size[i]);
        p.setBrush(Qt::NoBrush);
        QFont f = p.font();
        f.setBold(master);
        f.setUnderline(master);
        p.setFont(f);
        // The label's box moves out from the circle by half its own size along the direction
        // of the corner, so it never covers the circle.
        const QPointF at = corner[i] + outward[i] * (size[i] + gap) +
                           QPointF(outward[i].x() * labelW / 2, outward[i].y() * line / 2);
        p.drawText(QRectF(at.x() - labelW / 2, at.y() - line / 2, labelW, line), Qt::AlignCenter,
                   name(k) + QLatin1Char(' ') + QString::number(n));
        f.setBold(false);
        f.setUnderline(false);
        p.setFont(f);
    }
    p.restore();
}

QString elementSummary(const chart::ElementCounts& e) {
    QStringList parts;
    for (int k = 0; k < 5; ++k)
        parts << name(k) + QLatin1Char(' ') + QString::number(e.elements[static_cast<size_t>(k)]);
    return parts.join(QStringLiteral("、")) + QStringLiteral(" (%1字、日主 %2)")
                                                  .arg(e.characters)
                                                  .arg(name(static_cast<int>(e.dayMaster)));
}

} // namespace ruvo
