#include "chart_page.h"

#include "compat.h"
#include "element_picture.h"
#include "reading_aids.h"

#include "chart_boundary.h"
#include "fonts.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <functional>

#ifndef RUVO_VERSION
#define RUVO_VERSION "?"
#endif

namespace ruvo {

namespace {

QString qs(const std::u16string& t) {
    return QString::fromStdU16String(t);
}
QString qs(std::u16string_view t) {
    return QString::fromUtf16(t.data(), static_cast<qsizetype>(t.size()));
}

// The page is drawn in tenths of a millimetre: A4 is 2100 × 2970, the text stays 150 inside.
constexpr double kPageW = 2100, kPageH = 2970, kMargin = 150;
constexpr double kTextW = kPageW - 2 * kMargin;
constexpr int kBody = 30, kSmall = 26, kTitle = 52; // font heights in tenths of a millimetre

QFont pageFont(int height, bool bold = false) {
    QFont f = proportionalGothicFont(10);
    f.setPixelSize(height);
    f.setBold(bold);
    return f;
}

// Draws text wrapped to the text width from y and returns the y below it.
double paragraph(QPainter& p, double y, const QString& text, int height, bool bold = false) {
    p.setFont(pageFont(height, bold));
    const QRectF box(kMargin, y, kTextW, kPageH);
    QRectF used;
    p.drawText(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text, &used);
    return y + used.height() + height * 0.25;
}

// A table of cells with a heading row and, when given, a heading column; the cell text is
// centred, the marked row (or column, for a table read across) drawn bold on a grey band.
struct Table {
    QStringList columnTitles;      // the heading row (first entry over the heading column)
    std::vector<QStringList> rows; // the cells of each row, the heading cell first
    double headWidth = 0;          // the heading column's width
    int markedRow = -1, markedColumn = -1;
    int fontHeight = kBody;
    double left = kMargin, width = kTextW; // where the table stands across the page
};

double drawTable(QPainter& p, double y, const Table& t) {
    const int columns = static_cast<int>(t.columnTitles.size());
    const double cellW = (t.width - t.headWidth) / (columns - 1);
    const double rowH = t.fontHeight * 1.6;
    auto x = [&](int col) { return t.left + (col == 0 ? 0 : t.headWidth + (col - 1) * cellW); };
    auto w = [&](int col) { return col == 0 ? t.headWidth : cellW; };
    std::vector<QStringList> all{t.columnTitles};
    all.insert(all.end(), t.rows.begin(), t.rows.end());
    for (size_t r = 0; r < all.size(); ++r) {
        const double top = y + static_cast<double>(r) * rowH;
        for (int col = 0; col < columns; ++col) {
            const QRectF cell(x(col), top, w(col), rowH);
            const bool marked = (static_cast<int>(r) - 1 == t.markedRow && r > 0) ||
                                (col == t.markedColumn && col > 0);
            if (marked) p.fillRect(cell, QColor(225, 225, 225));
            p.setPen(QPen(QColor(120, 120, 120), 2));
            p.drawRect(cell);
            p.setPen(Qt::black);
            p.setFont(pageFont(t.fontHeight, r == 0 || col == 0 || marked));
            const QString text = col < all[r].size() ? all[r][col] : QString();
            p.drawText(cell, Qt::AlignCenter, text);
        }
    }
    return y + static_cast<double>(all.size()) * rowH + kBody * 0.6;
}

// The chart's grid into a table: the pillars' titles, then a row per line of the grid.
void addGridRows(Table& grid, const chart::Chart& c) {
    using namespace chart;
    grid.columnTitles << QString();
    for (const char16_t* title : GridColumns)
        grid.columnTitles << QString::fromUtf16(title);
    std::array<std::array<std::u16string, 7>, 4> cells;
    for (int col = 0; col < 4; ++col)
        cells.at(static_cast<size_t>(col)) = columnCells(c, col);
    for (size_t row = 0; row < GridRows.size(); ++row) {
        QStringList r{QString::fromUtf16(GridRows.at(row))};
        for (const auto& col : cells)
            r << qs(col.at(row));
        grid.rows.push_back(r);
    }
}

// The footer: the program's name and version on the left, right on the right.
void drawFooter(QPainter& p, const QString& right) {
    p.setFont(pageFont(kSmall));
    p.setPen(QColor(80, 80, 80));
    const QRectF foot(kMargin, kPageH - kMargin + 20, kTextW, kSmall * 1.5);
    p.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("RUVO %1 — 四柱推命").arg(QStringLiteral(RUVO_VERSION)));
    p.drawText(foot, Qt::AlignRight | Qt::AlignVCenter, right);
}

void paintPage(QPainter& p, const chart::Chart& c, const ChartPageExtras& e) {
    using namespace chart;
    p.setPen(Qt::black);
    double y = kMargin;
    y = paragraph(p, y, QStringLiteral("命式"), kTitle, true);
    for (const auto& line : headerLines(c))
        y = paragraph(p, y, qs(line), kBody);
    for (const auto& line : noteLines(c))
        y = paragraph(p, y, qs(line), kBody, true);
    if (!e.mainReading.isEmpty()) y = paragraph(p, y, e.mainReading, kBody);
    y = paragraph(p, y, QStringLiteral("設定: ") + chartSettingsText(c.settings), kSmall);
    y += kBody * 0.3;

    Table grid;
    addGridRows(grid, c);
    QStringList voids{QString::fromUtf16(GridVoidRow)};
    for (const auto& mark : gridVoidCells(c))
        voids << qs(mark);
    grid.rows.push_back(voids);
    grid.headWidth = 300;
    y = drawTable(p, y, grid);
    y = paragraph(p, y, qs(voidLine(c)), kBody);

    // The 五行 picture on the left, the counts and relations beside it.
    const ElementCounts counts = countElements(c);
    p.setFont(pageFont(kSmall));
    const double barsH = 330;
    if (e.pentagon) {
        drawElementPentagon(p, QRectF(kMargin, y, 560, barsH), counts, Qt::black);
    } else {
        drawElementBars(p, QRectF(kMargin, y, 560, barsH), counts, Qt::black);
    }
    QStringList aids{qs(gridVoidLine(c)), QStringLiteral("五行 ") + qs(elementLine(counts)),
                     QStringLiteral("通変星 ") + qs(groupLine(counts))};
    const auto relations = chartRelationTexts(c);
    QStringList joined;
    for (const auto& r : relations)
        joined << qs(r);
    aids << QStringLiteral("合・冲・刑・害 ") +
                (joined.isEmpty() ? QStringLiteral("なし") : joined.join(QStringLiteral("　")));
    p.setFont(pageFont(kSmall));
    QRectF used;
    p.drawText(QRectF(kMargin + 600, y, kTextW - 600, kPageH), Qt::TextWordWrap | Qt::AlignLeft,
               aids.join(QLatin1Char('\n')), &used);
    y += std::max(barsH, used.height()) + kBody * 0.6;

    y = paragraph(p, y, QStringLiteral("大運 ") + qs(luckLine(c)), kBody, true);
    if (c.hasLuck) {
        Table luck;
        luck.fontHeight = kSmall;
        luck.headWidth = 150;
        luck.columnTitles << QString();
        QStringList years{QStringLiteral("西暦")}, pillars{QStringLiteral("干支")},
            stars{QStringLiteral("通変星")}, stages{QStringLiteral("十二運")},
            voids{QStringLiteral("空亡")};
        for (int k = 0; k < 10; ++k) {
            const auto cell = luckCells(c, k);
            luck.columnTitles << qs(cell[0]);
            years << qs(luckYears(c, k));
            pillars << qs(cell[1]);
            stars << qs(cell[2]);
            stages << qs(cell[3]);
            const bool isVoid = isVoidBranch(c.columns[DayCol].pillar,
                                             branchOf(c.luck[static_cast<size_t>(k)].pillar));
            voids << (isVoid ? QStringLiteral("空亡") : QString());
        }
        luck.rows = {years, pillars, stars, stages, voids};
        const int current = currentLuck(c, e.readingDay);
        luck.markedColumn = current < 0 ? -1 : current + 1;
        y = drawTable(p, y, luck);
    }

    y = paragraph(p, y, QStringLiteral("年運 (鑑定年 %1)").arg(e.readingDay.year), kBody, true);
    Table years;
    years.fontHeight = kSmall;
    years.columnTitles =
        QStringList{QStringLiteral("西暦"),   QStringLiteral("年齢"),   QStringLiteral("干支"),
                    QStringLiteral("通変星"), QStringLiteral("十二運"), QStringLiteral("空亡")};
    // 年運 on the left half, 月運 on the right.
    years.width = kTextW / 2 - 20;
    years.headWidth = years.width / 6;
    const auto [from, to] = yearRange(c, e.readingDay);
    for (int32_t yr = from; yr <= to; ++yr) {
        const auto cell = yearCells(c, yr);
        const bool isVoid = isVoidBranch(c.columns[DayCol].pillar, branchOf(yearIndex(yr)));
        years.rows.push_back({qs(cell[0]), qs(cell[1]), qs(cell[2]), qs(cell[3]), qs(cell[4]),
                              isVoid ? QStringLiteral("空亡") : QString()});
        if (yr == e.readingDay.year) years.markedRow = yr - from;
    }
    Table months;
    months.fontHeight = kSmall;
    months.left = kMargin + kTextW / 2 + 20;
    months.width = kTextW / 2 - 20;
    months.columnTitles =
        QStringList{QStringLiteral("節入り"), QStringLiteral("干支"), QStringLiteral("通変星"),
                    QStringLiteral("十二運"), QStringLiteral("空亡")};
    months.headWidth = months.width * 0.36;
    try {
        const auto rows = monthLuck(c, e.readingDay.year, e.readingDay);
        for (int k = 0; k < 12; ++k) {
            const auto cell = monthCells(rows[static_cast<size_t>(k)]);
            months.rows.push_back(
                {qs(cell[0]), qs(cell[1]), qs(cell[2]), qs(cell[3]), qs(cell[4])});
            if (rows[static_cast<size_t>(k)].current) months.markedRow = k;
        }
    } catch (const ChartError&) {
        months.rows.push_back({QStringLiteral("この年の節入りは計算できません")});
    }
    p.setFont(pageFont(kBody, true));
    p.drawText(QRectF(months.left, y - kBody * 1.5, months.width, kBody * 1.4), Qt::AlignLeft,
               QStringLiteral("月運 (%1)").arg(e.readingDay.year));
    drawTable(p, y, years);
    drawTable(p, y, months);

    drawFooter(p, QStringLiteral("鑑定年 %1").arg(e.readingDay.year));
}

// One person's half of the 相性 page: the name, the birth, the grid and the 五行 bars with
// their counts, from x across width; returns the y below it.
double paintPerson(QPainter& p, double x, double width, double y, const QString& letter,
                   const CompatPerson& person) {
    using namespace chart;
    const chart::Chart& c = person.chart;
    auto text = [&](double top, const QString& t, int height, bool bold) {
        p.setFont(pageFont(height, bold));
        QRectF used;
        p.drawText(QRectF(x, top, width, kPageH), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                   t, &used);
        return top + used.height() + height * 0.25;
    };
    y = text(y, letter + QLatin1Char(' ') + person.name, kBody, true);
    y = text(y, qs(headerLines(c).front()), kSmall, false);
    Table grid;
    grid.fontHeight = kSmall;
    grid.left = x;
    grid.width = width;
    grid.headWidth = 260;
    addGridRows(grid, c);
    y = drawTable(p, y, grid);
    y = text(y, qs(voidLine(c)), kSmall, false);
    const ElementCounts counts = countElements(c);
    p.setFont(pageFont(kSmall));
    const double barsH = 300;
    drawElementBars(p, QRectF(x, y, std::min(width, 560.0), barsH), counts, Qt::black);
    y += barsH + kSmall * 0.4;
    return text(y, QStringLiteral("五行 ") + qs(elementLine(counts)), kSmall, false);
}

// The 相性 page: both people side by side, then what joins them.
void paintCompatPage(QPainter& p, const CompatPerson& a, const CompatPerson& b) {
    p.setPen(Qt::black);
    double y = kMargin;
    y = paragraph(p, y, QStringLiteral("相性"), kTitle, true);
    const double half = kTextW / 2 - 30;
    const double below =
        std::max(paintPerson(p, kMargin, half, y, QStringLiteral("A"), a),
                 paintPerson(p, kMargin + kTextW / 2 + 30, half, y, QStringLiteral("B"), b));
    y = below + kBody * 0.5;
    y = paragraph(p, y, QStringLiteral("二人をつなぐもの"), kBody, true);
    // The longest list two charts give (every stem and every compared branch joined, about 35
    // lines) still ends above the footer.
    for (const auto& line :
         chart::compatLines(a.chart, b.chart, chart::compareCharts(a.chart, b.chart)))
        y = paragraph(p, y, qs(line), kBody);
    drawFooter(p, QString());
}

} // namespace

QString chartSettingsText(const chart::Settings& s) {
    using namespace chart;
    QString lon = QString::number(s.longitude, 'f', 2);
    return QStringLiteral("子の刻 %1　時刻補正 %2%3　夏時刻補正 %4　蔵干 %5　立運の端数 %6")
        .arg(qs(lateRatName(s.lateRat)), qs(clockFixName(s.clockFix)),
             s.clockFix == ClockFix::None ? QString() : QStringLiteral(" (東経%1°)").arg(lon),
             s.summerTimeFix ? QStringLiteral("あり") : QStringLiteral("なし"),
             qs(hiddenCountName(s.hiddenCount)), qs(ageRoundingName(s.ageRounding)));
}

namespace {

// Paints a page on a device set up as A4 portrait with no margins.
bool paintOn(QPagedPaintDevice& device, int resolution,
             const std::function<void(QPainter&)>& paint) {
    QPainter p;
    if (!p.begin(&device)) return false;
    // Tenths of a millimetre on the paper, whatever the device's resolution.
    const QRectF paper = device.pageLayout().fullRectPixels(resolution);
    p.scale(paper.width() / kPageW, paper.height() / kPageH);
    paint(p);
    return p.end();
}

bool printPage(QPrinter& printer, const std::function<void(QPainter&)>& paint) {
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(true);
    return paintOn(printer, printer.resolution(), paint);
}

std::optional<QString> writePdf(const QString& path, const QString& title,
                                const std::function<void(QPainter&)>& paint) {
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return QStringLiteral("PDF を保存できません (普通のファイルではありません): %1").arg(path);
    // Written beside the target and moved over it only when every byte was written, so a full
    // disk leaves no half file and no earlier file lost.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("PDF を保存できませんでした: %1 (%2)").arg(path, file.errorString());
    bool painted = false;
    {
        QPdfWriter pdf(&file);
        pdf.setCreator(QStringLiteral("RUVO %1").arg(QStringLiteral(RUVO_VERSION)));
        pdf.setTitle(title);
        pdf.setResolution(600);
        pdf.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        painted = paintOn(pdf, pdf.resolution(), paint);
    }
    if (!painted || !file.commit()) {
        file.cancelWriting();
        return QStringLiteral("PDF を保存できませんでした: %1 (%2)").arg(path, file.errorString());
    }
    return std::nullopt;
}

} // namespace

bool printChartPage(QPrinter& printer, const chart::Chart& c, const ChartPageExtras& extras) {
    return printPage(printer, [&](QPainter& p) { paintPage(p, c, extras); });
}

std::optional<QString> writeChartPdf(const QString& path, const chart::Chart& c,
                                     const ChartPageExtras& extras) {
    return writePdf(path, QStringLiteral("命式"), [&](QPainter& p) { paintPage(p, c, extras); });
}

bool printCompatPage(QPrinter& printer, const CompatPerson& a, const CompatPerson& b) {
    return printPage(printer, [&](QPainter& p) { paintCompatPage(p, a, b); });
}

std::optional<QString> writeCompatPdf(const QString& path, const CompatPerson& a,
                                      const CompatPerson& b) {
    return writePdf(path, QStringLiteral("相性"), [&](QPainter& p) { paintCompatPage(p, a, b); });
}

} // namespace ruvo
