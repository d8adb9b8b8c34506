// The 五行 balance as a picture: one bar for each element in the feeding order 木 火 土 金 水,
// its count above it and its name below, the day master's element underlined. The bars are
// filled with the customary colours but each has an outline in the text colour and its number
// written out, so the picture reads in grey print and on a dark background alike. The window
// and the printed page draw it with the same function.
#pragma once

#include "reading_aids.h"

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace ruvo {

// Paints the bars of e into box; text is the colour of the outlines, numbers and names.
void drawElementBars(QPainter& p, const QRectF& box, const chart::ElementCounts& e,
                     const QColor& text);
// The counts as one sentence for screen readers: "木 2、火 1、土 3、金 1、水 1 (8字、日主 火)".
QString elementSummary(const chart::ElementCounts& e);

} // namespace ruvo
