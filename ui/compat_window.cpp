/*
 * Shows two people's charts side by side with what links them, and lets the pair be copied,
 * printed or saved as PDF. setPeople reads the stored chart settings once and builds each person's
 * chart with that person's own longitude. On success it fills both sides and the shared facts
 * through setCharts and showSide. On the first chart that cannot be made it empties everything
 * through clearPair, which shows the error instead. a_, b_ and names_ are set together and cleared
 * together, and copy, print and PDF act only while both charts exist.
 */
#include "compat_window.h"

#include "element_bars.h"

#include "chart_page.h"
#include "chart_settings.h"
#include "chart_text.h"
#include "compat.h"
#include "fonts.h"
#include "summer_time.h"

#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ruvo {

namespace {

// Turns the chart code's UTF-16 text into a QString for the widgets.
QString qs(const std::u16string& t) {
    return QString::fromStdU16String(t);
}

// A person's birth as the chart takes it: the summer-time reading by the program's table.
chart::Birth birthOf(const Person& p) {
    chart::Birth b;
    b.year = p.birthDate.year();
    b.month = p.birthDate.month();
    b.day = p.birthDate.day();
    // Without a birth time, hour and minute keep chart::Birth's own defaults, and those defaults
    // also feed the summer-time check below.
    if (p.birthTime) {
        b.hour = p.birthTime->hour();
        b.minute = p.birthTime->minute();
    }
    // Any PersonSex other than Male or Female charts as Sex::None.
    b.sex = p.sex == PersonSex::Male     ? chart::Sex::Male
            : p.sex == PersonSex::Female ? chart::Sex::Female
                                         : chart::Sex::None;
    // The check takes the local clock reading, so a birth inside a summer-time period is marked
    // for the chart code to handle.
    b.inSummerTime = inJapanSummerTime(b.year, b.month, b.day, b.hour, b.minute);
    return b;
}

} // namespace

// Qt::Window keeps this a separate top-level window even with a parent. clearPair must come after
// createControls, because it clears the labels and grids created there.
CompatWindow::CompatWindow(QWidget* parent) : QMainWindow(parent, Qt::Window) {
    createControls();
    clearPair(QStringLiteral("名簿で二人を選んで「相性…」を押してください"));
}

// Builds one person's column and stores its widgets in side. The letter suffixes every object
// name, so the A and B widgets can be told apart.
QWidget* CompatWindow::createSide(QWidget* parent, const QString& letter, Side& side) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("Person") + letter);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    side.name = new QLabel(box);
    side.name->setObjectName(QStringLiteral("LName") + letter);
    QFont bold = side.name->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    side.name->setFont(bold);
    side.name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(side.name);
    side.birth = new QLabel(box);
    side.birth->setObjectName(QStringLiteral("LBirth") + letter);
    side.birth->setWordWrap(true);
    side.birth->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(side.birth);

    QStringList rows, columns;
    for (const char16_t* r : chart::GridRows)
        rows << QString::fromUtf16(r);
    for (const char16_t* c : chart::GridColumns)
        columns << QString::fromUtf16(c);
    // The 7×4 shape takes its labels from chart::GridRows and GridColumns; showSide fills it
    // column by column with chart::columnCells.
    auto* grid = new QTableWidget(7, 4, box);
    grid->setObjectName(QStringLiteral("Grid") + letter);
    grid->setAccessibleName(letter + QStringLiteral(" の命式"));
    grid->setVerticalHeaderLabels(rows);
    grid->setHorizontalHeaderLabels(columns);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setTabKeyNavigation(false);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QFontMetrics fm = grid->fontMetrics();
    // Sizes come from the font, so the grid scales with it. For example, with a 14 px font height
    // each row is 20 px and the seven rows take 140 px.
    const int rowH = fm.height() + 6;
    const int colW = fm.horizontalAdvance(QStringLiteral("蔵干の通")) + 8;
    const int titleW = fm.horizontalAdvance(QStringLiteral("蔵干の通変星")) + 12;
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setDefaultSectionSize(colW);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(rowH);
    grid->verticalHeader()->setFixedWidth(titleW);
    // Fixed size is the header column plus four columns, and the header row plus seven rows, plus
    // 4 px for the frame. With both scroll bars off, this keeps the whole grid visible without
    // scrolling.
    grid->setFixedSize(titleW + 4 * colW + 4,
                       grid->horizontalHeader()->sizeHint().height() + 7 * rowH + 4);
    side.grid = grid;
    layout->addWidget(grid);
    side.voids = new QLabel(box);
    side.voids->setObjectName(QStringLiteral("LVoid") + letter);
    side.voids->setWordWrap(true);
    layout->addWidget(side.voids);
    side.bars = new ElementBars(box);
    side.bars->setObjectName(QStringLiteral("ElementBars") + letter);
    layout->addWidget(side.bars);
    side.counts = new QLabel(box);
    side.counts->setObjectName(QStringLiteral("LCounts") + letter);
    side.counts->setWordWrap(true);
    side.counts->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(side.counts);
    layout->addStretch(1);
    return box;
}

void CompatWindow::createControls() {
    setWindowTitle(QStringLiteral("相性"));
    setObjectName(QStringLiteral("CompatWindow"));
    setFont(proportionalGothicFont(10));
    auto* surface = new QWidget(this);
    auto* outer = new QVBoxLayout(surface);
    outer->setContentsMargins(8, 6, 8, 6);
    outer->setSpacing(6);

    // Only the two sides and the facts scroll; the message and buttons stay below them, always in
    // view.
    auto* scroll = new QScrollArea(surface);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* pair = new QHBoxLayout;
    pair->setSpacing(24);
    pair->addWidget(createSide(content, QStringLiteral("A"), sides_[0]), 0, Qt::AlignTop);
    pair->addWidget(createSide(content, QStringLiteral("B"), sides_[1]), 0, Qt::AlignTop);
    pair->addStretch(1);
    layout->addLayout(pair);

    auto* title = new QLabel(QStringLiteral("二人をつなぐもの"), content);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    facts_ = new QLabel(content);
    facts_->setObjectName(QStringLiteral("LFacts"));
    facts_->setWordWrap(true);
    facts_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    facts_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(facts_);
    layout->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    message_ = new QLabel(surface);
    message_->setObjectName(QStringLiteral("LCompatMsg"));
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    outer->addWidget(message_);

    auto* buttons = new QHBoxLayout;
    // Each button is parented to the surface, named for lookup by objectName, wired to its slot
    // and placed in the row in call order.
    auto button = [&](const char* name, const QString& text, auto slot) {
        auto* b = new QPushButton(text, surface);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    button("BCompatCopy", QStringLiteral("コピー"), [this] { copyText(); });
    button("BCompatPrint", QStringLiteral("印刷…"), [this] { printPage(); });
    button("BCompatPdf", QStringLiteral("PDF…"), [this] { exportPdfAsked(); });
    buttons->addStretch(1);
    button("BCompatClose", QStringLiteral("閉じる"), [this] { close(); });
    outer->addLayout(buttons);
    setCentralWidget(surface);

    // WindowShortcut makes the keys work from any widget in this window, not only the focused one.
    auto action = [&](const char* name, const QList<QKeySequence>& keys, auto slot) {
        auto* a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, slot);
        addAction(a);
    };
    action("CompatCopy", {QKeySequence(Qt::CTRL | Qt::Key_C)}, [this] { copyText(); });
    action("CompatPrint", {QKeySequence(Qt::CTRL | Qt::Key_P)}, [this] { printPage(); });
    action("CompatPdf", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
           [this] { exportPdfAsked(); });
    action("CompatClose", {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::Key_Escape)},
           [this] { close(); });
    // Opens at least 900×640, larger if the layout asks for more.
    resize(sizeHint().expandedTo(QSize(900, 640)));
}

// Returns false when a chart fails. In that case the previous pair is gone too, even if the first
// person's chart was made.
bool CompatWindow::setPeople(const Person& a, const Person& b) {
    QString problem;
    // problem receives any trouble with the settings file; the stored or default settings are used
    // either way.
    const chart::Settings stored = loadChartSettings(&problem);
    std::array<std::optional<chart::Chart>, 2> charts;
    const std::array<const Person*, 2> people{&a, &b};
    for (size_t k = 0; k < 2; ++k) {
        // Copied per person so one person's longitude never carries over to the other. Without a
        // longitude, 135.0 is used.
        chart::Settings s = stored;
        s.longitude = people[k]->longitude.value_or(135.0);
        try {
            charts[k] = chart::makeChart(birthOf(*people[k]), s);
        } catch (const chart::ChartError& e) {
            clearPair(QStringLiteral("%1 の命式を作れません: %2")
                          .arg(people[k]->name, QString::fromUtf8(e.what())));
            // Stops at the first failure, so B is not tried when A fails.
            return false;
        }
    }
    setCharts(a.name, *charts[0], b.name, *charts[1]);
    // Must follow setCharts, which clears the message; otherwise the settings problem would be
    // lost.
    if (!problem.isEmpty()) message_->setText(problem);
    return true;
}

// Fills one side from chart c. The name label reads, for example, "A " followed by the name.
void CompatWindow::showSide(Side& side, const QString& letter, const QString& name,
                            const chart::Chart& c) {
    side.name->setText(letter + QLatin1Char(' ') + name);
    // Only the first header line is shown, as the birth summary.
    side.birth->setText(qs(chart::headerLines(c).front()));
    for (int col = 0; col < 4; ++col) {
        const auto cells = chart::columnCells(c, col);
        // Rows are written up to the number of cells the chart code returns for that column.
        for (int row = 0; row < static_cast<int>(cells.size()); ++row) {
            auto* item = new QTableWidgetItem(qs(cells[static_cast<size_t>(row)]));
            item->setTextAlignment(Qt::AlignCenter);
            side.grid->setItem(row, col, item);
        }
    }
    side.voids->setText(qs(chart::voidLine(c)));
    // One count feeds both the bars and the text line, so they always agree.
    const chart::ElementCounts counts = chart::countElements(c);
    side.bars->setCounts(counts);
    side.counts->setText(QStringLiteral("五行 ") + qs(chart::elementLine(counts)) +
                         QStringLiteral("\n通変星 ") + qs(chart::groupLine(counts)));
}

// Stores copies of both charts and the names, because copy, print and PDF read them later.
void CompatWindow::setCharts(const QString& nameA, const chart::Chart& a, const QString& nameB,
                             const chart::Chart& b) {
    a_ = a;
    b_ = b;
    names_ = {nameA, nameB};
    showSide(sides_[0], QStringLiteral("A"), nameA, a);
    showSide(sides_[1], QStringLiteral("B"), nameB, b);
    QStringList lines;
    // compareCharts finds the links between the two charts, and compatLines puts them into words
    // for the facts label.
    for (const auto& line : chart::compatLines(a, b, chart::compareCharts(a, b)))
        lines << qs(line);
    facts_->setText(lines.join(QLatin1Char('\n')));
    setWindowTitle(QStringLiteral("相性 — %1・%2").arg(nameA, nameB));
    message_->clear();
}

// Empties both sides and the facts, and shows message in their place. After this, copy, print and
// PDF do nothing.
void CompatWindow::clearPair(const QString& message) {
    a_.reset();
    b_.reset();
    names_ = {};
    for (Side& s : sides_) {
        s.name->clear();
        s.birth->clear();
        s.grid->clearContents();
        s.voids->clear();
        // nullopt leaves the bars with no counts to draw.
        s.bars->setCounts(std::nullopt);
        s.counts->clear();
    }
    facts_->clear();
    setWindowTitle(QStringLiteral("相性"));
    message_->setText(message);
}

QString CompatWindow::compatText() const {
    // Empty text while the pair is incomplete.
    if (!a_ || !b_) return {};
    return qs(chart::compatText(*a_, names_[0].toStdU16String(), *b_, names_[1].toStdU16String()));
}

QString CompatWindow::message() const {
    return message_->text();
}

void CompatWindow::copyText() {
    // With no pair this does nothing, not even a message, and the clipboard is left as it was.
    if (!a_ || !b_) return;
    QGuiApplication::clipboard()->setText(compatText());
    message_->setText(QStringLiteral("相性をクリップボードにコピーしました"));
}

std::optional<QString> CompatWindow::exportPdf(const QString& path) const {
    // Without a pair this returns an error message instead of writing a file. Otherwise
    // writeCompatPdf's result is passed through: nullopt on success, a message on failure.
    if (!a_ || !b_) return QStringLiteral("相性を見る二人がいません");
    return writeCompatPdf(path, {names_[0], *a_}, {names_[1], *b_});
}

void CompatWindow::exportPdfAsked() {
    if (!a_ || !b_) return;
    // An empty path means the dialog was cancelled, and nothing is written.
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("相性を PDF に保存"), QStringLiteral("相性.pdf"),
        QStringLiteral("PDF (*.pdf)"), nullptr, QFileDialog::DontUseNativeDialog);
    if (path.isEmpty()) return;
    const std::optional<QString> error = exportPdf(path);
    // Shows writeCompatPdf's message on failure, and the saved path on success.
    message_->setText(error ? *error : QStringLiteral("PDF に保存しました: %1").arg(path));
}

void CompatWindow::printPage() {
    if (!a_ || !b_) return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("相性を印刷"));
    // Cancelling the print dialog leaves the message unchanged.
    if (dialog.exec() != QDialog::Accepted) return;
    // printCompatPage reports success as a bool, which picks the message shown.
    const bool ok = printCompatPage(printer, {names_[0], *a_}, {names_[1], *b_});
    message_->setText(ok ? QStringLiteral("相性を印刷しました")
                         : QStringLiteral("印刷できませんでした"));
}

} // namespace ruvo
