// The 五行 bars of one chart as a widget, in the palette's text colour; the counts are also its
// accessible text and tool tip. The 命式 and 相性 windows show it.
#pragma once

#include "reading_aids.h"

#include <QWidget>
#include <optional>

namespace ruvo {

class ElementBars : public QWidget {
public:
    explicit ElementBars(QWidget* parent);
    // The counts drawn; none leaves the widget empty.
    void setCounts(const std::optional<chart::ElementCounts>& e);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<chart::ElementCounts> counts_;
};

} // namespace ruvo
