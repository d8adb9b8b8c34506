#include "chart_window.h"

#include "chart_settings.h"
#include "chart_text.h"
#include "fonts.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ruvo {

namespace {

QString qs(const std::u16string& t) {
    return QString::fromStdU16String(t);
}

// A read-only table with fixed headers and no scroll bars of its own where it fits.
QTableWidget* makeTable(QWidget* parent, int rows, int columns, const QStringList& rowTitles,
                        const QStringList& columnTitles) {
    auto* t = new QTableWidget(rows, columns, parent);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setFocusPolicy(Qt::NoFocus);
    t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    t->verticalHeader()->setDefaultSectionSize(20);
    t->horizontalHeader()->setMinimumSectionSize(20);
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

void setCell(QTableWidget* t, int row, int column, const QString& text, bool marked = false) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    if (marked) {
        item->setBackground(QColor(255, 236, 170));
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
    }
    t->setItem(row, column, item);
}

const QRegularExpression kTimePattern(QStringLiteral("^([0-9]{1,2}):([0-9]{2})$"));

} // namespace

ChartWindow::ChartWindow(QWidget* parent) : QMainWindow(parent, Qt::Window) {
    settings_ = loadChartSettings();
    createControls();
    createMenus();
    connectEvents();
    refresh();
}

chart::Today ChartWindow::today() {
    return chartToday();
}

void ChartWindow::createControls() {
    setWindowTitle(QStringLiteral("命式"));
    setObjectName(QStringLiteral("ChartWindow"));
    setFont(proportionalGothicFont(10));
    resize(640, 480);

    auto* surface = new QWidget(this);
    auto* layout = new QVBoxLayout(surface);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);

    auto* inputs = new QHBoxLayout;
    inputs->addWidget(new QLabel(QStringLiteral("時刻"), surface));
    time_ = new QLineEdit(surface);
    time_->setObjectName(QStringLiteral("TTime"));
    time_->setPlaceholderText(QStringLiteral("HH:MM"));
    time_->setToolTip(QStringLiteral(" 生まれた時刻 (日本時間)  空欄 = 時柱なし "));
    time_->setMaxLength(5);
    time_->setFixedWidth(64);
    time_->setAttribute(Qt::WA_InputMethodEnabled, false);
    inputs->addWidget(time_);
    inputs->addSpacing(12);
    sex_ = new QButtonGroup(this);
    const QStringList sexes{QStringLiteral("性別なし"), QStringLiteral("男"), QStringLiteral("女")};
    for (int k = 0; k < sexes.size(); ++k) {
        auto* b = new QRadioButton(sexes[k], surface);
        b->setObjectName(QStringLiteral("Sex%1").arg(k));
        sex_->addButton(b, k);
        inputs->addWidget(b);
    }
    sex_->button(0)->setChecked(true);
    inputs->addSpacing(12);
    inputs->addWidget(new QLabel(QStringLiteral("経度"), surface));
    longitude_ = new QDoubleSpinBox(surface);
    longitude_->setObjectName(QStringLiteral("Longitude"));
    longitude_->setRange(-180, 180);
    longitude_->setDecimals(2);
    longitude_->setSuffix(QStringLiteral("°"));
    longitude_->setValue(settings_.longitude);
    longitude_->setToolTip(QStringLiteral(" 地方時差の経度 (東経) "));
    inputs->addWidget(longitude_);
    inputs->addStretch();
    layout->addLayout(inputs);

    header_ = new QLabel(surface);
    header_->setObjectName(QStringLiteral("LHeader"));
    header_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(header_);

    auto* middle = new QHBoxLayout;
    QStringList rows;
    for (const char16_t* r : chart::GridRows)
        rows << QString::fromUtf16(r);
    QStringList columns;
    for (const char16_t* c : chart::GridColumns)
        columns << QString::fromUtf16(c);
    grid_ = makeTable(surface, 7, 4, rows, columns);
    grid_->setObjectName(QStringLiteral("Grid"));
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->horizontalHeader()->setDefaultSectionSize(62);
    // Room for the row titles, four pillar columns and seven rows, without scroll bars.
    grid_->verticalHeader()->setFixedWidth(88);
    grid_->setFixedSize(88 + 4 * 62 + 4,
                        grid_->horizontalHeader()->sizeHint().height() + 7 * 20 + 4);
    middle->addWidget(grid_);
    auto* yearsBox = new QVBoxLayout;
    yearsBox->addWidget(new QLabel(QStringLiteral("年運"), surface));
    years_ = makeTable(surface, 0, 5, {},
                       {QStringLiteral("西暦"), QStringLiteral("年齢"), QStringLiteral("干支"),
                        QStringLiteral("通変星"), QStringLiteral("十二運")});
    years_->setObjectName(QStringLiteral("YearTable"));
    years_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    yearsBox->addWidget(years_);
    middle->addLayout(yearsBox, 1);
    layout->addLayout(middle);

    void_ = new QLabel(surface);
    void_->setObjectName(QStringLiteral("LVoid"));
    layout->addWidget(void_);
    luckLine_ = new QLabel(surface);
    luckLine_->setObjectName(QStringLiteral("LLuck"));
    layout->addWidget(luckLine_);
    luck_ = makeTable(surface, 4, 10,
                      {QStringLiteral("年齢"), QStringLiteral("干支"), QStringLiteral("通変星"),
                       QStringLiteral("十二運")},
                      {});
    luck_->setObjectName(QStringLiteral("LuckTable"));
    luck_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    luck_->setFixedHeight(4 * 20 + 4);
    layout->addWidget(luck_);

    auto* bottom = new QHBoxLayout;
    message_ = new QLabel(surface);
    message_->setObjectName(QStringLiteral("LChartMsg"));
    bottom->addWidget(message_, 1);
    copy_ = new QPushButton(QStringLiteral("コピー"), surface);
    copy_->setObjectName(QStringLiteral("BCopy"));
    close_ = new QPushButton(QStringLiteral("閉じる"), surface);
    close_->setObjectName(QStringLiteral("BClose"));
    addPerson_ = new QPushButton(QStringLiteral("名簿に追加"), surface);
    addPerson_->setObjectName(QStringLiteral("BAddPerson"));
    addPerson_->setEnabled(false);
    bottom->addWidget(addPerson_);
    bottom->addWidget(copy_);
    bottom->addWidget(close_);
    layout->addLayout(bottom);

    setCentralWidget(surface);
}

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
    QMenu* menu = menuBar()->addMenu(QStringLiteral("設定 (&O)"));
    menu->setObjectName(QStringLiteral("TtlChartSettings"));
    auto choices = [&](const QString& title, const QString& key, auto names, int current) {
        QMenu* sub = menu->addMenu(title);
        auto* group = new QActionGroup(this);
        for (int k = 0; k < 3; ++k) {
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
    longitude_->setEnabled(settings_.clockFix != ClockFix::None);
}

void ChartWindow::connectEvents() {
    connect(time_, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(sex_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) refresh();
    });
    connect(longitude_, &QDoubleSpinBox::valueChanged, this, [this] { settingsChanged(); });
    for (QActionGroup* g : {lateRat_, clockFix_, hiddenCount_, ageRounding_})
        connect(g, &QActionGroup::triggered, this, [this] { settingsChanged(); });
    connect(summerFix_, &QAction::toggled, this, [this] { settingsChanged(); });
    connect(copy_, &QPushButton::clicked, this, [this] { copyChart(); });
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    connect(addPerson_, &QPushButton::clicked, this, [this] {
        if (chart_) emit addPersonRequested();
    });
}

void ChartWindow::settingsChanged() {
    using namespace chart;
    settings_.lateRat = static_cast<LateRat>(lateRat_->checkedAction()->data().toInt());
    settings_.clockFix = static_cast<ClockFix>(clockFix_->checkedAction()->data().toInt());
    settings_.summerTimeFix = summerFix_->isChecked();
    settings_.hiddenCount = static_cast<HiddenCount>(hiddenCount_->checkedAction()->data().toInt());
    settings_.ageRounding = static_cast<AgeRounding>(ageRounding_->checkedAction()->data().toInt());
    settings_.longitude = longitude_->value();
    longitude_->setEnabled(settings_.clockFix != ClockFix::None);
    saveChartSettings(settings_);
    refresh();
}

void ChartWindow::setDate(int32_t year, int32_t month, int32_t day) {
    year_ = year;
    month_ = month;
    day_ = day;
    refresh();
}

void ChartWindow::setPerson(int32_t year, int32_t month, int32_t day, const QString& time,
                            chart::Sex sex, std::optional<double> longitude) {
    year_ = year;
    month_ = month;
    day_ = day;
    {
        const QSignalBlocker blockTime(time_);
        time_->setText(time);
    }
    {
        const QSignalBlocker blockSex(sex_);
        sex_->button(static_cast<int>(sex))->setChecked(true);
    }
    longitude_->setValue(longitude.value_or(135.0)); // refreshes through settingsChanged
    refresh();
}

void ChartWindow::refresh() {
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
        const QRegularExpressionMatch m = kTimePattern.match(t);
        const int h = m.hasMatch() ? m.captured(1).toInt() : -1;
        const int mi = m.hasMatch() ? m.captured(2).toInt() : -1;
        if (h < 0 || h > 23 || mi < 0 || mi > 59) {
            // Half-typed: keep the chart shown and say what the box takes.
            message_->setText(QStringLiteral("時刻は HH:MM (00:00～23:59) で入れてください"));
            return;
        }
        b.hour = h;
        b.minute = mi;
    }
    b.sex = static_cast<chart::Sex>(sex_->checkedId() < 0 ? 0 : sex_->checkedId());
    b.inSummerTime = inJapanSummerTime(b.year, b.month, b.day, b.hour, b.minute);
    try {
        chart_ = chart::makeChart(b, settings_);
    } catch (const chart::ChartError& e) {
        clearChart(QString::fromUtf8(e.what()));
        return;
    }
    message_->clear();
    showChart();
}

void ChartWindow::clearChart(const QString& message) {
    chart_.reset();
    addPerson_->setEnabled(false);
    header_->clear();
    grid_->clearContents();
    void_->clear();
    luckLine_->clear();
    luck_->clearContents();
    years_->setRowCount(0);
    message_->setText(message);
}

void ChartWindow::showChart() {
    const chart::Chart& c = *chart_;
    addPerson_->setEnabled(true);
    QStringList lines;
    for (const auto& l : chart::headerLines(c))
        lines << qs(l);
    header_->setText(lines.join(QLatin1Char('\n')));

    for (int col = 0; col < 4; ++col) {
        const auto cells = chart::columnCells(c, col);
        for (int row = 0; row < static_cast<int>(cells.size()); ++row)
            setCell(grid_, row, col, qs(cells[static_cast<size_t>(row)]));
    }
    void_->setText(qs(chart::voidLine(c)));
    luckLine_->setText(QStringLiteral("大運 ") + qs(chart::luckLine(c)));

    const chart::Today now = today();
    luck_->clearContents();
    if (c.hasLuck) {
        const int current = chart::currentLuck(c, now);
        for (int k = 0; k < 10; ++k) {
            const auto cells = chart::luckCells(c, k);
            for (int row = 0; row < 4; ++row)
                setCell(luck_, row, k, qs(cells[static_cast<size_t>(row)]), k == current);
        }
    }

    const auto [from, to] = chart::yearRange(c, now);
    years_->setRowCount(to - from + 1);
    int currentRow = 0;
    for (int32_t y = from; y <= to; ++y) {
        const auto cells = chart::yearCells(c, y);
        const int row = y - from;
        if (y == now.year) currentRow = row;
        for (int col = 0; col < 5; ++col)
            setCell(years_, row, col, qs(cells[static_cast<size_t>(col)]), y == now.year);
    }
    years_->scrollToItem(years_->item(currentRow, 0), QAbstractItemView::PositionAtCenter);
}

QString ChartWindow::chartText() const {
    return chart_ ? qs(chart::chartText(*chart_, today())) : QString();
}

void ChartWindow::copyChart() {
    if (!chart_) return;
    QGuiApplication::clipboard()->setText(chartText());
    message_->setText(QStringLiteral("命式をクリップボードにコピーしました"));
}

} // namespace ruvo
