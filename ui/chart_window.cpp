/*
 * Shows the 命式 for a birth date handed in by the main window, and keeps it in step with the time,
 * sex, reading year and settings typed or chosen here. setDate and setPerson store the date;
 * refresh builds a chart::Birth from the inputs and asks chart::makeChart for chart_; showChart
 * then fills the header, the grid and the 大運 and 年運 tables, and showAids adds the 五行 picture, the
 * relation lines and the 月運 table. chart_ is the state every view, copy, print and PDF reads, and
 * each of those returns early or clears itself while it is empty. Settings are loaded at
 * construction and again each time the program shows the window; each menu or longitude change
 * goes through settingsChanged, which stores it and refreshes. The constructor's order matters:
 * the controls exist before the menus that enable longitude_, and both exist before connectEvents
 * wires them.
 */
#include "chart_window.h"

#include "element_bars.h"
#include "element_picture.h"
#include "reading_aids.h"

#include "chart_boundary.h"
#include "chart_page.h"
#include "chart_settings.h"
#include "chart_text.h"
#include "fonts.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ruvo {

namespace {

// Turns the UTF-16 text that the chart functions return into a QString; every chart text on screen
// passes through it.
QString qs(const std::u16string& t) {
    return QString::fromStdU16String(t);
}

// A read-only table with fixed headers and no scroll bars of its own where it fits.
QTableWidget* makeTable(QWidget* parent, int rows, int columns, const QStringList& rowTitles,
                        const QStringList& columnTitles) {
    // The table starts with rows × columns empty cells; setCell fills them one item at a time, and
    // the table takes ownership of each item.
    auto* t = new QTableWidget(rows, columns, parent);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    // Reachable by Tab; the arrow keys then move through the cells and scroll.
    t->setFocusPolicy(Qt::StrongFocus);
    t->setTabKeyNavigation(false); // Tab moves on to the next control, not the next cell
    // Rows start 20 px high; the callers replace this with rowH, which follows the font, so the
    // tables grow with the display scale.
    t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    t->verticalHeader()->setDefaultSectionSize(20);
    t->horizontalHeader()->setMinimumSectionSize(20);
    // An empty title list hides that header: the 年運 and 月運 tables have no row titles and the 大運
    // table has no column titles.
    if (rowTitles.isEmpty()) {
        t->verticalHeader()->hide();
    } else {
        t->setVerticalHeaderLabels(rowTitles);
    }
    if (columnTitles.isEmpty()) {
        t->horizontalHeader()->hide();
    } else {
        t->setHorizontalHeaderLabels(columnTitles);
    }
    return t;
}

// The current row's mark takes the palette's highlight, so it reads under a dark palette too.
void setCell(QTableWidget* t, int row, int column, const QString& text, bool marked = false) {
    // A new item on each call; refreshing a table writes a fresh item into every cell it shows.
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    if (marked) {
        // The window's palette: a new one reaches the window before its tables.
        const QPalette& p = t->window()->palette();
        // Read at the moment the cell is written, so the colours change only when the table is
        // filled again; changeEvent does this on a palette change.
        item->setBackground(p.color(QPalette::Highlight));
        item->setForeground(p.color(QPalette::HighlightedText));
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
    }
    t->setItem(row, column, item);
}

} // namespace

// settings_ is loaded first because the controls read its longitude; refresh runs with no date
// yet, so the window opens showing the prompt.
ChartWindow::ChartWindow(QWidget* parent) : QMainWindow(parent, Qt::Window) {
    settings_ = loadChartSettings();
    createControls();
    createMenus();
    connectEvents();
    refresh();
}

// The calendar day used for the default reading year and for readingDay.
chart::Today ChartWindow::today() {
    return chartToday();
}

void ChartWindow::createControls() {
    setWindowTitle(QStringLiteral("命式"));
    setObjectName(QStringLiteral("ChartWindow"));
    setFont(proportionalGothicFont(10));

    auto* surface = new QWidget(this);
    auto* outer = new QVBoxLayout(surface);
    outer->setContentsMargins(8, 6, 8, 6);
    outer->setSpacing(4);

    // The inputs wrap onto two rows so that the window stays narrow at large scales.
    auto* inputs = new QHBoxLayout;
    inputs->addWidget(new QLabel(QStringLiteral("時刻"), surface));
    time_ = new QLineEdit(surface);
    time_->setObjectName(QStringLiteral("TTime"));
    time_->setPlaceholderText(QStringLiteral("HH:MM"));
    time_->setToolTip(QStringLiteral(" 生まれた時刻 (日本時間)  空欄 = 時柱なし "));
    time_->setMaxLength(5);
    // Wide enough for one more digit than HH:MM, plus 16 px for the frame and cursor.
    time_->setFixedWidth(time_->fontMetrics().horizontalAdvance(QStringLiteral("00:000")) + 16);
    // The box takes the keyboard's own characters, not text composed through an input method.
    time_->setAttribute(Qt::WA_InputMethodEnabled, false);
    inputs->addWidget(time_);
    inputs->addSpacing(8);
    // The button ids 0, 1 and 2 follow the list's order; refresh casts the checked id to
    // chart::Sex and setPerson uses the enum's integer as the id, so the enum's values must follow
    // the same order.
    sex_ = new QButtonGroup(this);
    const QStringList sexes{QStringLiteral("性別なし"), QStringLiteral("男"), QStringLiteral("女")};
    for (int k = 0; k < sexes.size(); ++k) {
        auto* b = new QRadioButton(sexes[k], surface);
        b->setObjectName(QStringLiteral("Sex%1").arg(k));
        sex_->addButton(b, k);
        inputs->addWidget(b);
    }
    // No sex is the starting choice, and setDate returns to it for each new date.
    sex_->button(0)->setChecked(true);
    inputs->addStretch();
    outer->addLayout(inputs);

    auto* inputs2 = new QHBoxLayout;
    inputs2->addWidget(new QLabel(QStringLiteral("鑑定年"), surface));
    readingYear_ = new QSpinBox(surface);
    readingYear_->setObjectName(QStringLiteral("ReadingYear"));
    // Reading years run from ComputedTermFirstYear to 2300.
    readingYear_->setRange(ComputedTermFirstYear, 2300);
    readingYear_->setValue(today().year);
    readingYear_->setToolTip(QStringLiteral(" 大運と年運の「現在」を読む年 "));
    inputs2->addWidget(readingYear_);
    inputs2->addSpacing(8);
    inputs2->addWidget(new QLabel(QStringLiteral("経度"), surface));
    longitude_ = new QDoubleSpinBox(surface);
    longitude_->setObjectName(QStringLiteral("Longitude"));
    longitude_->setRange(-180, 180);
    longitude_->setDecimals(2);
    longitude_->setSuffix(QStringLiteral("°"));
    longitude_->setValue(settings_.longitude);
    longitude_->setToolTip(QStringLiteral(" 地方時差の経度 (東経) "));
    inputs2->addWidget(longitude_);
    inputs2->addSpacing(8);
    otherReading_ = new QCheckBox(QStringLiteral("時計の時刻をもう一方で読む"), surface);
    otherReading_->setObjectName(QStringLiteral("OtherReading"));
    otherReading_->setToolTip(QStringLiteral(
        " 夏時刻の切り替えで飛んだ・重なった時刻を、標準時と夏時刻のもう一方で読みます "));
    // Stays hidden until refresh finds a clock time the summer-time switch skipped or repeated
    // while the summer-time fix is on.
    otherReading_->hide();
    inputs2->addWidget(otherReading_);
    inputs2->addStretch();
    outer->addLayout(inputs2);

    // Everything below the inputs scrolls when the window is smaller than the chart.
    auto* scroll = new QScrollArea(surface);
    scroll->setObjectName(QStringLiteral("ChartScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    header_ = new QLabel(content);
    header_->setObjectName(QStringLiteral("LHeader"));
    header_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    header_->setWordWrap(true);
    header_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(header_);
    notes_ = new QLabel(content);
    notes_->setObjectName(QStringLiteral("LNotes"));
    notes_->setWordWrap(true);
    QFont bold = notes_->font();
    bold.setBold(true);
    notes_->setFont(bold);
    notes_->hide();
    layout->addWidget(notes_);
    mainReading_ = new QLabel(content);
    mainReading_->setObjectName(QStringLiteral("LMainReading"));
    mainReading_->setWordWrap(true);
    mainReading_->hide();
    layout->addWidget(mainReading_);

    // The grid first and the 五行 picture right beside it, above the 年運 and 月運 tabs, so the
    // balance shows on the first screen at any scale; under the grid the 空亡 line, the counts
    // and the relations, beside the yearly table they are read with.
    auto* middle = new QHBoxLayout;
    auto* left = new QWidget(content);
    auto* leftBox = new QVBoxLayout(left);
    leftBox->setContentsMargins(0, 0, 0, 0);
    leftBox->setSpacing(4);
    QStringList rows;
    for (const char16_t* r : chart::GridRows)
        rows << QString::fromUtf16(r);
    rows << QString::fromUtf16(chart::GridVoidRow);
    // The pillar rows plus one 空亡 row; showChart writes the 空亡 cells at the index GridRows.size(),
    // the row after the last pillar row.
    const int gridRows = static_cast<int>(rows.size());
    QStringList columns;
    for (const char16_t* c : chart::GridColumns)
        columns << QString::fromUtf16(c);
    grid_ = makeTable(left, gridRows, 4, rows, columns);
    grid_->setObjectName(QStringLiteral("Grid"));
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height and column width come from the font, so the grid keeps its shape at any font
    // size.
    const int rowH = grid_->fontMetrics().height() + 6;
    const int colW = grid_->fontMetrics().horizontalAdvance(QStringLiteral("蔵干の通")) + 8;
    grid_->horizontalHeader()->setDefaultSectionSize(colW);
    grid_->verticalHeader()->setDefaultSectionSize(rowH);
    // Room for the row titles, four pillar columns and the rows, without scroll bars.
    const int titleW = grid_->fontMetrics().horizontalAdvance(QStringLiteral("蔵干の通変星")) + 12;
    // The row titles get the width of the longest title plus 12 px, so none is cut short.
    grid_->verticalHeader()->setFixedWidth(titleW);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The fixed size adds up its parts: with titleW 80 and colW 50 the grid is 80 + 4 × 50 + 4 =
    // 284 px wide, the 4 px leaving room for the frame; the height is the header plus gridRows
    // rows plus the same 4 px.
    grid_->setFixedSize(titleW + 4 * colW + 4,
                        grid_->horizontalHeader()->sizeHint().height() + gridRows * rowH + 4);
    leftBox->addWidget(grid_);
    void_ = new QLabel(left);
    void_->setObjectName(QStringLiteral("LVoid"));
    void_->setWordWrap(true);
    leftBox->addWidget(void_);
    aids_ = new QLabel(left);
    aids_->setObjectName(QStringLiteral("LAids"));
    aids_->setWordWrap(true);
    aids_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    aids_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    leftBox->addWidget(aids_);
    selected_ = new QLabel(left);
    selected_->setObjectName(QStringLiteral("LSelectedRelations"));
    selected_->setWordWrap(true);
    selected_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    leftBox->addWidget(selected_);
    leftBox->addStretch(1);
    // The texts under the grid wrap at its width.
    left->setFixedWidth(grid_->width());
    middle->addWidget(left, 0);

    auto* right = new QVBoxLayout;
    right->setSpacing(4);
    elements_ = new ElementBars(content);
    right->addWidget(elements_);
    // Starts with no rows; showChart sets the count from the year range of each chart.
    years_ =
        makeTable(content, 0, 6, {},
                  {QStringLiteral("西暦"), QStringLiteral("年齢"), QStringLiteral("干支"),
                   QStringLiteral("通変星"), QStringLiteral("十二運"), QStringLiteral("空亡")});
    years_->setObjectName(QStringLiteral("YearTable"));
    years_->verticalHeader()->setDefaultSectionSize(rowH);
    // The columns share the width beside the grid but never shrink below yearColW.
    years_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Each column as wide as 「通変星」, so no cell is cut short; where the room beside the grid
    // is narrower (a small screen at a large scale) the table scrolls sideways instead.
    const int yearColW = years_->fontMetrics().horizontalAdvance(QStringLiteral("通変星")) + 8;
    years_->horizontalHeader()->setMinimumSectionSize(yearColW);
    // Six years in view at the least: the current one with a few on either side.
    years_->setMinimumHeight(years_->horizontalHeader()->sizeHint().height() + 6 * rowH + 4);
    // The minimum is four columns wide while the table has six, so it can stay narrower than its
    // columns and scroll sideways.
    years_->setMinimumWidth(4 * yearColW + 4);
    months_ =
        makeTable(content, 12, 6, {},
                  {QStringLiteral("月"), QStringLiteral("節入り"), QStringLiteral("干支"),
                   QStringLiteral("通変星"), QStringLiteral("十二運"), QStringLiteral("空亡")});
    months_->setObjectName(QStringLiteral("MonthTable"));
    months_->verticalHeader()->setDefaultSectionSize(rowH);
    // The columns can be dragged; showAids sizes them to their contents after each filling.
    months_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    months_->horizontalHeader()->setDefaultSectionSize(yearColW);
    auto* tabs = new QTabWidget(content);
    tabs->setObjectName(QStringLiteral("LuckTabs"));
    tabs->addTab(years_, QStringLiteral("年運"));
    tabs->addTab(months_, QStringLiteral("月運"));
    right->addWidget(tabs, 1);
    middle->addLayout(right, 1);
    layout->addLayout(middle);
    luckLine_ = new QLabel(content);
    luckLine_->setObjectName(QStringLiteral("LLuck"));
    luckLine_->setWordWrap(true);
    layout->addWidget(luckLine_);
    // Six rows by ten columns, one column for each 大運 pillar; the row order here is the order
    // showChart writes in.
    luck_ = makeTable(content, 6, 10,
                      {QStringLiteral("年齢"), QStringLiteral("西暦"), QStringLiteral("干支"),
                       QStringLiteral("通変星"), QStringLiteral("十二運"), QStringLiteral("空亡")},
                      {});
    luck_->setObjectName(QStringLiteral("LuckTable"));
    luck_->verticalHeader()->setDefaultSectionSize(rowH);
    // Each cell as wide as 「1986–1995」; the table scrolls sideways in a narrow window.
    luck_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    luck_->horizontalHeader()->setDefaultSectionSize(
        luck_->fontMetrics().horizontalAdvance(QStringLiteral("1986–1995")) + 10);
    luck_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height counts the horizontal scroll bar, so all six rows stay in view while the table
    // scrolls sideways, and no vertical scroll bar is ever needed.
    luck_->setFixedHeight(6 * rowH + 4 + luck_->horizontalScrollBar()->sizeHint().height());
    layout->addWidget(luck_);
    // The stretch takes the spare height below the luck table, so the labels above keep their
    // natural height.
    layout->addStretch(1); // spare height below the tables, not between the lines
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    auto* bottom = new QHBoxLayout;
    message_ = new QLabel(surface);
    message_->setObjectName(QStringLiteral("LChartMsg"));
    message_->setWordWrap(true);
    bottom->addWidget(message_, 1);
    copy_ = new QPushButton(QStringLiteral("コピー"), surface);
    copy_->setObjectName(QStringLiteral("BCopy"));
    copy_->setToolTip(QStringLiteral(" 命式を表計算に貼れる形でコピー (Ctrl+C) "));
    close_ = new QPushButton(QStringLiteral("閉じる"), surface);
    close_->setObjectName(QStringLiteral("BClose"));
    addPerson_ = new QPushButton(QStringLiteral("名簿に追加"), surface);
    addPerson_->setObjectName(QStringLiteral("BAddPerson"));
    // Off until a chart is shown: showChart enables it and clearChart disables it again.
    addPerson_->setEnabled(false);
    close_->setToolTip(QStringLiteral(" Esc / Ctrl+W "));
    bottom->addWidget(addPerson_);
    bottom->addWidget(copy_);
    bottom->addWidget(close_);
    outer->addLayout(bottom);

    setCentralWidget(surface);
    // Room for the ten luck pillars, never larger than the screen it opens on.
    QSize size(720, 560);
    // The window is bounded to 95% of the available screen: on a 700×500 area it opens at 665×475,
    // and on any area of at least 758×590 it keeps 720×560.
    if (const QScreen* s = screen()) size = size.boundedTo(s->availableGeometry().size() * 0.95);
    resize(size);
}

// The value is stored as the action's data; showSettings and settingsChanged read it back with
// toInt, so it has to be the setting's enum value.
QAction* ChartWindow::addChoice(QMenu* menu, QActionGroup* group, const QString& name,
                                const QString& text, int value) {
    auto* a = menu->addAction(text);
    a->setObjectName(name);
    a->setCheckable(true);
    a->setData(value);
    group->addAction(a);
    return a;
}

void ChartWindow::createMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("命式 (&F)"));
    file->setObjectName(QStringLiteral("TtlChartFile"));
    // Each file action answers its keys anywhere in this window, and nowhere else.
    auto action = [&](const char* name, const QString& text, const QList<QKeySequence>& keys,
                      auto slot) {
        QAction* a = file->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, slot);
        // Kept on the window too, so the keys work while the menu bar is hidden.
        addAction(a);
        return a;
    };
    action("ChartPrint", QStringLiteral("印刷... (&P)"), {QKeySequence(Qt::CTRL | Qt::Key_P)},
           [this] { printChart(); });
    action("ChartPdf", QStringLiteral("PDF に保存... (&D)"),
           {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}, [this] { exportPdfAsked(); });
    action("ChartCopy", QStringLiteral("コピー (&C)"), {QKeySequence(Qt::CTRL | Qt::Key_C)},
           [this] { copyChart(); });
    file->addSeparator();
    // Both Ctrl+W and Esc close the window.
    action("ChartClose", QStringLiteral("閉じる (&W)"),
           {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::Key_Escape)}, [this] { close(); });

    QMenu* menu = menuBar()->addMenu(QStringLiteral("設定 (&O)"));
    menu->setObjectName(QStringLiteral("TtlChartSettings"));
    // Builds one submenu whose entries share an exclusive QActionGroup, checking the entry equal
    // to the current setting; count is the number of enum values, three by default and two for
    // 五行の数え方.
    auto choices = [&](const QString& title, const QString& key, auto names, int current,
                       int count = 3) {
        QMenu* sub = menu->addMenu(title);
        // The group is parented to the window, so it lives as long as the window does.
        auto* group = new QActionGroup(this);
        for (int k = 0; k < count; ++k) {
            addChoice(sub, group, key + QString::number(k), qs(std::u16string(names(k))), k)
                ->setChecked(k == current);
        }
        return group;
    };
    using namespace chart;
    lateRat_ = choices(
        QStringLiteral("子の刻"), QStringLiteral("lateRat"),
        [](int k) { return lateRatName(static_cast<LateRat>(k)); },
        static_cast<int>(settings_.lateRat));
    clockFix_ = choices(
        QStringLiteral("時刻補正"), QStringLiteral("clockFix"),
        [](int k) { return clockFixName(static_cast<ClockFix>(k)); },
        static_cast<int>(settings_.clockFix));
    // A lone checkable action, not a group, so settingsChanged reads it with isChecked.
    summerFix_ = menu->addAction(QStringLiteral("夏時刻補正 (1948～1951年)"));
    summerFix_->setObjectName(QStringLiteral("summerFix"));
    summerFix_->setCheckable(true);
    summerFix_->setChecked(settings_.summerTimeFix);
    hiddenCount_ = choices(
        QStringLiteral("蔵干"), QStringLiteral("hiddenCount"),
        [](int k) { return hiddenCountName(static_cast<HiddenCount>(k)); },
        static_cast<int>(settings_.hiddenCount));
    ageRounding_ = choices(
        QStringLiteral("立運の端数"), QStringLiteral("ageRounding"),
        [](int k) { return ageRoundingName(static_cast<AgeRounding>(k)); },
        static_cast<int>(settings_.ageRounding));
    menu->addSeparator();
    elementCounting_ = choices(
        QStringLiteral("五行の数え方"), QStringLiteral("elementCounting"),
        [](int k) { return k == 0 ? std::u16string_view(u"地支") : std::u16string_view(u"蔵干"); },
        static_cast<int>(settings_.elementCounting), 2);
    auto toggle = [&](const QString& name, const QString& text, bool on) {
        QAction* a = menu->addAction(text);
        a->setObjectName(name);
        a->setCheckable(true);
        a->setChecked(on);
        return a;
    };
    showBreak_ =
        toggle(QStringLiteral("showBreak"), QStringLiteral("破を表示"), settings_.showBreak);
    showStemClash_ = toggle(QStringLiteral("showStemClash"), QStringLiteral("天干の冲を表示"),
                            settings_.showStemClash);
    // The longitude matters only when a clock correction is chosen; showSettings and
    // settingsChanged keep the same rule.
    longitude_->setEnabled(settings_.clockFix != ClockFix::None);
}

void ChartWindow::connectEvents() {
    // Runs on every keystroke; refresh leaves the shown chart in place while the time is only half
    // typed.
    connect(time_, &QLineEdit::textChanged, this, [this] { refresh(); });
    // idToggled fires for the button unchecked as well as the one checked, so acting only on the
    // checked one refreshes once per change.
    connect(sex_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) refresh();
    });
    connect(readingYear_, &QSpinBox::valueChanged, this, [this] { refresh(); });
    connect(otherReading_, &QCheckBox::toggled, this, [this] { refresh(); });
    // The longitude is a stored setting, so it goes through settingsChanged and not straight to
    // refresh.
    connect(longitude_, &QDoubleSpinBox::valueChanged, this, [this] { settingsChanged(); });
    // A group's triggered signal comes only from the user's choice, never from setChecked, so
    // showSettings needs no blockers for the groups.
    for (QActionGroup* g : {lateRat_, clockFix_, hiddenCount_, ageRounding_, elementCounting_})
        connect(g, &QActionGroup::triggered, this, [this] { settingsChanged(); });
    for (QAction* a : {summerFix_, showBreak_, showStemClash_})
        connect(a, &QAction::toggled, this, [this] { settingsChanged(); });
    connect(copy_, &QPushButton::clicked, this, [this] { copyChart(); });
    // Selecting a 大運 column or a 年運 row shows its relations with the four pillars.
    connect(luck_, &QTableWidget::currentCellChanged, this, [this](int, int column) {
        // The column is the 大運 index; a column of -1, which comes when the current cell goes away,
        // is ignored.
        if (chart_ && chart_->hasLuck && column >= 0 && column < 10)
            showSelectedRelations(QStringLiteral("大運"),
                                  chart_->luck[static_cast<size_t>(column)].pillar);
    });
    connect(years_, &QTableWidget::currentCellChanged, this, [this](int row, int) {
        if (!chart_ || row < 0) return;
        // A row maps back to its year through the same range showChart used to fill the table:
        // with the range starting at 1980, row 5 is 1985.
        const int32_t from = chart::yearRange(*chart_, readingDay()).first;
        showSelectedRelations(QStringLiteral("年運"), yearIndex(from + row));
    });
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    connect(addPerson_, &QPushButton::clicked, this, [this] {
        if (chart_) emit addPersonRequested();
    });
}

void ChartWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only a show the program asks for reloads the settings, not one the window system sends;
    // settings stored elsewhere since the last show take effect then.
    if (!event->spontaneous()) reloadSettings();
}

void ChartWindow::reloadSettings() {
    QString problem;
    const chart::Settings stored = loadChartSettings(&problem);
    // An unreadable file leaves the settings of this run as they are.
    if (problem.isEmpty()) settings_ = stored;
    showSettings();
    // refresh comes before the message because a successful refresh clears message_.
    refresh();
    // A problem is shown once; the same problem on the next show stays quiet until it changes or
    // goes away.
    if (!problem.isEmpty() && problem != fileProblem_) message_->setText(problem);
    fileProblem_ = problem;
}

void ChartWindow::showSettings() {
    // The blockers keep setValue and setChecked from calling settingsChanged, which would store
    // the settings that were just read.
    const QSignalBlocker quietLongitude(longitude_);
    const QSignalBlocker quietSummer(summerFix_);
    const QSignalBlocker quietBreak(showBreak_);
    const QSignalBlocker quietClash(showStemClash_);
    const std::pair<QActionGroup*, int> groups[] = {
        {lateRat_, static_cast<int>(settings_.lateRat)},
        {clockFix_, static_cast<int>(settings_.clockFix)},
        {hiddenCount_, static_cast<int>(settings_.hiddenCount)},
        {ageRounding_, static_cast<int>(settings_.ageRounding)},
        {elementCounting_, static_cast<int>(settings_.elementCounting)}};
    for (const auto& [group, value] : groups) {
        for (QAction* a : group->actions())
            a->setChecked(a->data().toInt() == value);
    }
    summerFix_->setChecked(settings_.summerTimeFix);
    showBreak_->setChecked(settings_.showBreak);
    showStemClash_->setChecked(settings_.showStemClash);
    longitude_->setValue(settings_.longitude);
    longitude_->setEnabled(settings_.clockFix != chart::ClockFix::None);
}

void ChartWindow::settingsChanged() {
    using namespace chart;
    // The settings before the change are kept so that saveChartSettings can tell what changed.
    const Settings before = settings_;
    settings_.lateRat = static_cast<LateRat>(lateRat_->checkedAction()->data().toInt());
    settings_.clockFix = static_cast<ClockFix>(clockFix_->checkedAction()->data().toInt());
    settings_.summerTimeFix = summerFix_->isChecked();
    settings_.hiddenCount = static_cast<HiddenCount>(hiddenCount_->checkedAction()->data().toInt());
    settings_.ageRounding = static_cast<AgeRounding>(ageRounding_->checkedAction()->data().toInt());
    settings_.elementCounting =
        static_cast<ElementCounting>(elementCounting_->checkedAction()->data().toInt());
    settings_.showBreak = showBreak_->isChecked();
    settings_.showStemClash = showStemClash_->isChecked();
    settings_.longitude = longitude_->value();
    longitude_->setEnabled(settings_.clockFix != ClockFix::None);
    // Only what changed is stored; the choice holds for this run even when it cannot be.
    QString problem;
    saveChartSettings(before, settings_, &problem);
    // The chart is redrawn with the new settings whether or not they could be saved, and the save
    // problem is shown after refresh, which would otherwise clear it.
    refresh();
    if (!problem.isEmpty()) message_->setText(problem);
}

void ChartWindow::setDate(int32_t year, int32_t month, int32_t day, int32_t mainYearPillar,
                          int32_t mainMonthPillar) {
    // A date different from the stored one, or no stored date at all, counts as a new person.
    const bool newPerson = year_ != year || month_ != month || day_ != day;
    year_ = year;
    month_ = month;
    day_ = day;
    mainYearPillar_ = mainYearPillar;
    mainMonthPillar_ = mainMonthPillar;
    // Read before the inputs are cleared, so the notice below appears only when a time or sex was
    // typed for the previous date.
    const bool hadPerson = !time_->text().isEmpty() || sex_->checkedId() > 0;
    if (newPerson) {
        // The time and sex typed belonged to the previous birth: empty them, and read the new
        // one for its own default year.
        const QSignalBlocker blockTime(time_);
        const QSignalBlocker blockYear(readingYear_);
        const QSignalBlocker blockOther(otherReading_);
        const QSignalBlocker blockSex(sex_);
        time_->clear();
        sex_->button(0)->setChecked(true);
        otherReading_->setChecked(false);
        // defaultReadingYear picks the starting reading year from the birth year and the current
        // year.
        readingYear_->setValue(chart::defaultReadingYear(year, today().year));
    }
    refresh();
    // Set after refresh, which would clear it, and only when a chart was made.
    if (newPerson && hadPerson && chart_) {
        message_->setText(QStringLiteral("新しい日付です。時刻と性別を入れ直してください"));
    }
}

chart::Today ChartWindow::readingDay() const {
    return chart::readingDay(readingYear_->value(), today());
}

void ChartWindow::setPerson(int32_t year, int32_t month, int32_t day, int32_t mainYearPillar,
                            int32_t mainMonthPillar, const QString& time, chart::Sex sex,
                            std::optional<double> longitude) {
    // Clearing the year makes setDate treat the date as new, so the inputs are reset before this
    // person's own are written.
    year_.reset(); // a new person even on the same date
    setDate(year, month, day, mainYearPillar, mainMonthPillar);
    {
        const QSignalBlocker blockTime(time_);
        time_->setText(time);
    }
    {
        const QSignalBlocker blockSex(sex_);
        sex_->button(static_cast<int>(sex))->setChecked(true);
    }
    // A changed value reaches settingsChanged, which stores it and refreshes; the refresh below
    // covers an unchanged longitude, which sends no signal, after the time and sex were set under
    // blockers.
    longitude_->setValue(longitude.value_or(135.0)); // refreshes through settingsChanged
    refresh();
    // Removes the notice setDate may have shown, since the time and sex now come with the person.
    if (chart_) message_->clear(); // the time and sex are this person's own
}

void ChartWindow::refresh() {
    // Without a date there is nothing to read, only the prompt.
    if (!year_) {
        clearChart(QStringLiteral("メインウィンドウで日付を計算すると、その命式を表示します"));
        return;
    }
    chart::Birth b;
    b.year = *year_;
    b.month = *month_;
    b.day = *day_;
    const QString t = time_->text().trimmed();
    if (!t.isEmpty()) {
        // A time the parser rejects becomes -1 for the hour and minute and fails the range check
        // like one out of range; "24:00" fails with hour 24.
        const auto time = chart::parseClockTime(t.toStdU16String());
        const int h = time ? time->hour : -1;
        const int mi = time ? time->minute : -1;
        if (h < 0 || h > 23 || mi < 0 || mi > 59) {
            // Half-typed: keep the chart shown and say what the box takes.
            message_->setText(QStringLiteral("時刻は HH:MM (00:00～23:59) で入れてください"));
            // The return leaves chart_ and every view as they were.
            return;
        }
        b.hour = h;
        b.minute = mi;
    }
    // With no button checked the id is -1, read as 0, no sex.
    b.sex = static_cast<chart::Sex>(sex_->checkedId() < 0 ? 0 : sex_->checkedId());
    b.inSummerTime = inJapanSummerTime(b.year, b.month, b.day, b.hour, b.minute);
    // A clock time the summer-time switch skipped or repeated: the toggle takes the other
    // reading of it.
    const chart::SummerClock clock =
        b.hour ? chart::summerClock(b.year, b.month, b.day, *b.hour, *b.minute)
               : chart::SummerClock::Ordinary;
    // Such a clock time is read as standard time, the clock not yet moved (or moved back); the
    // toggle reads it as summer time.
    if (clock != chart::SummerClock::Ordinary) b.inSummerTime = otherReading_->isChecked();
    otherReading_->setVisible(clock != chart::SummerClock::Ordinary && settings_.summerTimeFix);
    try {
        // makeChart reports a birth it cannot chart by throwing ChartError; its message replaces
        // the chart.
        chart_ = chart::makeChart(b, settings_);
    } catch (const chart::ChartError& e) {
        clearChart(QString::fromUtf8(e.what()));
        return;
    }
    message_->clear();
    showChart();
}

// Empties every view and disables adding the person; chart_ is reset first, so every action that
// tests it does nothing.
void ChartWindow::clearChart(const QString& message) {
    chart_.reset();
    addPerson_->setEnabled(false);
    header_->clear();
    notes_->clear();
    notes_->hide();
    mainReading_->clear();
    mainReading_->hide();
    grid_->clearContents();
    void_->clear();
    luckLine_->clear();
    luck_->clearContents();
    // The year table's rows vary from chart to chart, so they are removed; the other tables have
    // fixed rows and only lose their contents.
    years_->setRowCount(0);
    months_->clearContents();
    aids_->clear();
    selected_->clear();
    // elements_ is created as an ElementBars, so the cast holds; nullopt leaves the picture empty.
    static_cast<ElementBars*>(elements_)->setCounts(std::nullopt);
    message_->setText(message);
}

void ChartWindow::showChart() {
    const chart::Chart& c = *chart_;
    addPerson_->setEnabled(true);
    QStringList lines;
    for (const auto& l : chart::headerLines(c))
        lines << qs(l);
    header_->setText(lines.join(QLatin1Char('\n')));
    QStringList notes;
    for (const auto& l : chart::noteLines(c))
        notes << qs(l);
    notes_->setText(notes.join(QLatin1Char('\n')));
    notes_->setVisible(!notes.isEmpty());
    // The line is empty when there is nothing to say about the main window's reading, and then
    // stays hidden.
    const QString main = qs(chart::mainReadingLine(c, mainYearPillar_, mainMonthPillar_));
    mainReading_->setText(main);
    mainReading_->setVisible(!main.isEmpty());

    // Column 0 to 3 is one pillar each, with as many cells as the chart's functions return for it.
    for (int col = 0; col < 4; ++col) {
        const auto cells = chart::columnCells(c, col);
        for (int row = 0; row < static_cast<int>(cells.size()); ++row)
            setCell(grid_, row, col, qs(cells[static_cast<size_t>(row)]));
    }
    const auto voids = chart::gridVoidCells(c);
    for (int col = 0; col < 4; ++col) {
        setCell(grid_, static_cast<int>(chart::GridRows.size()), col,
                qs(voids[static_cast<size_t>(col)]));
    }
    void_->setText(qs(chart::voidLine(c)));
    luckLine_->setText(QStringLiteral("大運 ") + qs(chart::luckLine(c)));

    const chart::Today day = readingDay();
    luck_->clearContents();
    if (c.hasLuck) {
        // currentLuck gives the index of the 大運 column to mark, or a negative value when none is
        // current.
        const int current = chart::currentLuck(c, day);
        for (int k = 0; k < 10; ++k) {
            const auto cells = chart::luckCells(c, k);
            const bool marked = k == current;
            // The age goes in row 0 and the years in row 1, then cells 1 to 3 in rows 2 to 4, so
            // luckCells has to return the age, 干支, 通変星 and 十二運 in that order.
            setCell(luck_, 0, k, qs(cells[0]), marked);
            setCell(luck_, 1, k, qs(chart::luckYears(c, k)), marked);
            for (int row = 1; row < 4; ++row)
                setCell(luck_, row + 1, k, qs(cells[static_cast<size_t>(row)]), marked);
            // A 大運 is 空亡 when its branch is one of the void branches of the day pillar.
            const bool isVoid =
                chart::isVoidBranch(c.columns[chart::DayCol].pillar,
                                    chart::branchOf(c.luck[static_cast<size_t>(k)].pillar));
            setCell(luck_, 5, k, isVoid ? QStringLiteral("空亡") : QString(), marked);
        }
        // Brings the current 大運 column into view in a table wider than the window.
        if (current >= 0) luck_->scrollToItem(luck_->item(0, current));
    }

    // The range is inclusive at both ends: 1980 to 2040 gives 61 rows.
    const auto [from, to] = chart::yearRange(c, day);
    years_->setRowCount(to - from + 1);
    int currentRow = 0;
    for (int32_t y = from; y <= to; ++y) {
        const auto cells = chart::yearCells(c, y);
        const int row = y - from;
        // When the reading year lies outside the range, row 0 stays the current row and no row is
        // marked.
        if (y == day.year) currentRow = row;
        for (int col = 0; col < 5; ++col)
            setCell(years_, row, col, qs(cells[static_cast<size_t>(col)]), y == day.year);
        const bool isVoid =
            chart::isVoidBranch(c.columns[chart::DayCol].pillar, chart::branchOf(yearIndex(y)));
        setCell(years_, row, 5, isVoid ? QStringLiteral("空亡") : QString(), y == day.year);
    }
    // Making the row current can emit currentCellChanged and write the year's relations; showAids
    // then replaces them with the prompt.
    years_->setCurrentCell(currentRow, 0);
    years_->scrollToItem(years_->item(currentRow, 0), QAbstractItemView::PositionAtCenter);
    showAids();
}

void ChartWindow::showAids() {
    const chart::Chart& c = *chart_;
    // countElements counts the chart by the element counting chosen in its settings; the same
    // counts feed the picture and the two text lines.
    const chart::ElementCounts counts = chart::countElements(c);
    static_cast<ElementBars*>(elements_)->setCounts(counts);
    // The grid's 空亡 row shows which branches fall in a pair; the copy and the page also say
    // it in a line.
    QStringList lines{QStringLiteral("五行 ") + qs(chart::elementLine(counts)),
                      QStringLiteral("通変星 ") + qs(chart::groupLine(counts))};
    const auto relations = chart::chartRelationTexts(c);
    // A heading line says whether there are relations; each relation follows on its own line,
    // indented by a full-width space.
    lines << (relations.empty() ? QStringLiteral("合・冲・刑・害 なし")
                                : QStringLiteral("合・冲・刑・害"));
    for (const auto& r : relations)
        lines << QStringLiteral("　") + qs(r);
    aids_->setText(lines.join(QLatin1Char('\n')));
    selected_->setText(QStringLiteral("大運・年運のセルを選ぶと、四柱との関係を表示します"));

    const chart::Today day = readingDay();
    months_->clearContents();
    try {
        // The twelve 月運 rows of the reading year; a ChartError here leaves the rest of the chart
        // shown and writes its message into the first cell.
        const auto rows = chart::monthLuck(c, day.year, day);
        for (int k = 0; k < 12; ++k) {
            const chart::MonthRow& m = rows[static_cast<size_t>(k)];
            setCell(months_, k, 0,
                    qs(std::u16string(chart::branchName(m.branch))) + QStringLiteral("月"),
                    m.current);
            const auto cells = chart::monthCells(m);
            for (int col = 0; col < 5; ++col)
                setCell(months_, k, col + 1, qs(cells[static_cast<size_t>(col)]), m.current);
        }
        // Sized after filling, so each column fits its widest text.
        months_->resizeColumnsToContents();
    } catch (const chart::ChartError& e) {
        setCell(months_, 0, 0, QString::fromUtf8(e.what()));
    }
}

void ChartWindow::showSelectedRelations(const QString& name, int32_t pillar) {
    if (!chart_) return;
    const auto found = chart::pillarRelationTexts(*chart_, name.toStdU16String(), pillar);
    // The heading names the kind and the pillar, ending in ": なし" when the pillar has no relation
    // with the four pillars.
    QStringList lines{name + QLatin1Char(' ') + qs(std::u16string(ruvo::sexagenaryName(pillar))) +
                      QStringLiteral(" と四柱") +
                      (found.empty() ? QStringLiteral(": なし") : QString())};
    for (const auto& r : found)
        lines << QStringLiteral("　") + qs(r);
    selected_->setText(lines.join(QLatin1Char('\n')));
}

void ChartWindow::changeEvent(QEvent* event) {
    // A new palette (a dark desktop theme, say) repaints the current-row marks in its colours;
    // the relations of the cell chosen stay shown.
    if (event->type() == QEvent::PaletteChange && chart_) {
        // showChart resets the selection text through showAids, so the text is kept and put back.
        const QString chosen = selected_->text();
        showChart();
        selected_->setText(chosen);
    }
    QMainWindow::changeEvent(event);
}

QString ChartWindow::chartText() const {
    // Empty when no chart is shown; otherwise it is read for the same reading day as the window.
    return chart_ ? qs(chart::chartText(*chart_, readingDay())) : QString();
}

void ChartWindow::copyChart() {
    if (!chart_) return;
    QGuiApplication::clipboard()->setText(chartText());
    message_->setText(QStringLiteral("命式をクリップボードにコピーしました"));
}

std::optional<QString> ChartWindow::exportPdf(const QString& path) const {
    if (!chart_) return QStringLiteral("命式がありません");
    // The page gets what the window shows: the reading day, the main-reading line (empty when
    // hidden) and the picture style the bars are in.
    return writeChartPdf(path, *chart_,
                         {readingDay(), mainReading_->text(),
                          static_cast<const ElementBars*>(elements_)->pentagon()});
}

void ChartWindow::exportPdfAsked() {
    if (!chart_) return;
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("命式を PDF に保存"), QStringLiteral("命式.pdf"),
        QStringLiteral("PDF (*.pdf)"), nullptr, QFileDialog::DontUseNativeDialog);
    if (path.isEmpty()) return;
    const std::optional<QString> error = exportPdf(path);
    // The message is either the writer's own error text or the path saved.
    message_->setText(error ? *error : QStringLiteral("PDF に保存しました: %1").arg(path));
}

void ChartWindow::printChart() {
    if (!chart_) return;
    // High resolution, so the printed page keeps the fonts' detail.
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("命式を印刷"));
    if (dialog.exec() != QDialog::Accepted) return;
    // The same extras as the PDF, so the printed page and the PDF file show the same things.
    const bool ok = printChartPage(printer, *chart_,
                                   {readingDay(), mainReading_->text(),
                                    static_cast<const ElementBars*>(elements_)->pentagon()});
    message_->setText(ok ? QStringLiteral("命式を印刷しました")
                         : QStringLiteral("印刷できませんでした"));
}

} // namespace ruvo
