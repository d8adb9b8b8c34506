// The 五行 picture of one chart as a widget, in the palette's text colour: the bars, or the
// pentagon (chosen in its context menu); the counts are also its accessible text and tool tip.
// The 命式 and 相性 windows show it.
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
    bool pentagon() const { return pentagon_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setPentagon(bool on);

    bool pentagon_ = false;
    std::optional<chart::ElementCounts> counts_;
};

} // namespace ruvo
