#include "element_bars.h"

#include "element_picture.h"

#include <QPainter>

namespace ruvo {

ElementBars::ElementBars(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ElementBars"));
    setAccessibleName(QStringLiteral("五行"));
    const int line = fontMetrics().height();
    setFixedSize(line * 12, line * 7);
}

void ElementBars::setCounts(const std::optional<chart::ElementCounts>& e) {
    counts_ = e;
    setAccessibleDescription(e ? elementSummary(*e) : QString());
    setToolTip(e ? elementSummary(*e) : QString());
    update();
}

void ElementBars::paintEvent(QPaintEvent*) {
    if (!counts_) return;
    QPainter p(this);
    p.setFont(font());
    drawElementBars(p, QRectF(rect()).adjusted(2, 2, -2, -2), *counts_,
                    palette().color(QPalette::WindowText));
}

} // namespace ruvo
