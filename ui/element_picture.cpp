#include "element_picture.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <array>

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

QString elementSummary(const chart::ElementCounts& e) {
    QStringList parts;
    for (int k = 0; k < 5; ++k)
        parts << name(k) + QLatin1Char(' ') + QString::number(e.elements[static_cast<size_t>(k)]);
    return parts.join(QStringLiteral("、")) + QStringLiteral(" (%1字、日主 %2)")
                                                  .arg(e.characters)
                                                  .arg(name(static_cast<int>(e.dayMaster)));
}

} // namespace ruvo
