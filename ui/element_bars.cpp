#include "element_bars.h"

#include "element_picture.h"

#include <QAction>
#include <QActionGroup>
#include <QPainter>
#include <utility>

namespace ruvo {

ElementBars::ElementBars(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ElementBars"));
    setAccessibleName(QStringLiteral("五行"));
    // As wide as the room beside the grid allows, the bars keeping their own width.
    setMinimumWidth(fontMetrics().height() * 12);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* kinds = new QActionGroup(this);
    for (const auto& [name, text] : {std::pair{"elementBarsChart", "棒グラフ"},
                                     std::pair{"elementPentagon", "五角形 (相生・相剋)"}}) {
        QAction* a = kinds->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        addAction(a);
    }
    kinds->actions().first()->setChecked(true);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(kinds, &QActionGroup::triggered, this,
            [this, kinds] { setPentagon(kinds->actions().last()->isChecked()); });
    setPentagon(false);
}

void ElementBars::setCounts(const std::optional<chart::ElementCounts>& e) {
    counts_ = e;
    setAccessibleDescription(e ? elementSummary(*e) : QString());
    setToolTip(e ? elementSummary(*e) + QStringLiteral("\n右クリックで 棒グラフ / 五角形")
                 : QString());
    update();
}

void ElementBars::paintEvent(QPaintEvent*) {
    if (!counts_) return;
    QPainter p(this);
    p.setFont(font());
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    const QColor text = palette().color(QPalette::WindowText);
    if (pentagon_) {
        drawElementPentagon(p, box, *counts_, text);
    } else {
        drawElementBars(p, box, *counts_, text);
    }
}

void ElementBars::setPentagon(bool on) {
    pentagon_ = on;
    // The pentagon needs more height than the bars to keep its names clear of the circles.
    setFixedHeight(fontMetrics().height() * (on ? 11 : 7));
    update();
}

} // namespace ruvo
