// The 五行 balance as a picture, the bars or the pentagon. The bars: one for each element in the
// feeding order 木 火 土 金 水, its count above it and its name below, the day master's element
// underlined. Both fill the elements with the customary colours but outline each in the text
// colour and write its number out, so the picture reads in grey print and on a dark background
// alike. The window and the printed page draw it with the same functions.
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
// Paints the usual pentagon of e into box: 木 at the top and 火 土 金 水 clockwise, each a circle
// whose size follows its count, with its name and count outside; the feeding cycle (相生) as the
// ring of solid arrows, the overcoming one (相剋) as the star of dashed arrows inside; the day
// master's element with a heavier outline and its name underlined.
void drawElementPentagon(QPainter& p, const QRectF& box, const chart::ElementCounts& e,
                         const QColor& text);
// The counts as one sentence for screen readers: "木 2、火 1、土 3、金 1、水 1 (8字、日主 火)".
QString elementSummary(const chart::ElementCounts& e);

} // namespace ruvo
