#include "people_window.h"

#include "compat_window.h"
#include "errors.h"
#include "file_io.h"
#include "fonts.h"
#include "prefectures.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>
#include <utility>

namespace ruvo {

namespace {

const QRegularExpression kDatePattern(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
const QRegularExpression kTimePattern(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));

QString sexText(QStringView code) {
    return code == u"m" ? QStringLiteral("男") : code == u"f" ? QStringLiteral("女") : QString();
}

QString birthText(const Person& p) {
    QString t = p.birthDate.toString(u"yyyy-MM-dd");
    if (p.birthTime) t += u' ' + p.birthTime->toString(u"HH:mm");
    return t;
}

} // namespace

// ---- PeopleTableModel ----

// The rows a search found, over the index they come from; a cell's text is made only when the
// view draws it, so a search costs the same for 20 rows on screen as for 200.
class PeopleTableModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void show(std::shared_ptr<const PeopleIndex> source, std::vector<PeopleIndex::Row> rows) {
        beginResetModel();
        source_ = std::move(source);
        rows_ = std::move(rows);
        endResetModel();
    }
    qint64 id(int row) const {
        return row >= 0 && row < rowCount() ? source_->id(rows_[static_cast<std::size_t>(row)]) : 0;
    }
    int rowOf(qint64 id) const {
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (source_->id(rows_[i]) == id) return static_cast<int>(i);
        }
        return -1;
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : 6;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
        const PeopleIndex::Row r = rows_[static_cast<std::size_t>(index.row())];
        auto field = [&](PeopleIndex::Field f) { return source_->field(r, f); };
        switch (index.column()) {
        case 0:
            return field(PeopleIndex::Name).toString();
        case 1:
            return field(PeopleIndex::Kana).toString();
        case 2: {
            QString t = field(PeopleIndex::BirthDate).toString();
            if (!field(PeopleIndex::BirthTime).isEmpty()) {
                t += u' ';
                t += field(PeopleIndex::BirthTime);
            }
            return t;
        }
        case 3:
            return sexText(field(PeopleIndex::Sex));
        case 4:
            return field(PeopleIndex::Birthplace).toString();
        case 5: {
            const QDateTime when =
                QDateTime::fromString(field(PeopleIndex::LastOpened).toString(), Qt::ISODate);
            return when.isValid() ? when.toLocalTime().toString(u"yyyy-MM-dd HH:mm") : QString();
        }
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        static const QStringList names = {
            QStringLiteral("名前"), QStringLiteral("よみ"),   QStringLiteral("生年月日 時刻"),
            QStringLiteral("性別"), QStringLiteral("出生地"), QStringLiteral("最後に開いた日")};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return names.value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    std::shared_ptr<const PeopleIndex> source_ = std::make_shared<const PeopleIndex>();
    std::vector<PeopleIndex::Row> rows_;
};

// ---- PersonDialog ----

PersonDialog::PersonDialog(const Person& person, const QString& title, QWidget* parent)
    : QDialog(parent), base_(person) {
    setWindowTitle(title);
    setObjectName(QStringLiteral("PersonDialog"));
    auto* form = new QFormLayout;
    name_ = new QLineEdit(person.name, this);
    kana_ = new QLineEdit(person.kana, this);
    date_ = new QLineEdit(
        person.birthDate.isValid() ? person.birthDate.toString(u"yyyy-MM-dd") : QString(), this);
    date_->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    time_ =
        new QLineEdit(person.birthTime ? person.birthTime->toString(u"HH:mm") : QString(), this);
    time_->setPlaceholderText(QStringLiteral("HH:MM (空欄 = 時刻不明)"));
    sex_ = new QComboBox(this);
    sex_->addItems({QStringLiteral("性別なし"), QStringLiteral("男"), QStringLiteral("女")});
    sex_->setCurrentIndex(static_cast<int>(person.sex));
    place_ = new QComboBox(this);
    place_->setEditable(true);
    place_->addItem(QString());
    for (const Prefecture& p : prefectures())
        place_->addItem(QString::fromUtf16(p.name));
    place_->setCurrentText(person.birthplace);
    longitude_ = new QLineEdit(
        person.longitude ? QString::number(*person.longitude, 'g', 12) : QString(), this);
    note_ = new QPlainTextEdit(this);
    note_->setPlainText(person.note);
    note_->setTabChangesFocus(true);
    for (QWidget* w : std::initializer_list<QWidget*>{name_, kana_, date_, time_, sex_, place_,
                                                      longitude_, note_}) {
        w->setMinimumWidth(260);
    }
    form->addRow(QStringLiteral("名前"), name_);
    form->addRow(QStringLiteral("よみ"), kana_);
    form->addRow(QStringLiteral("生年月日"), date_);
    form->addRow(QStringLiteral("時刻"), time_);
    form->addRow(QStringLiteral("性別"), sex_);
    form->addRow(QStringLiteral("出生地"), place_);
    form->addRow(QStringLiteral("経度 (東経)"), longitude_);
    form->addRow(QStringLiteral("メモ"), note_);

    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("PersonProblem"));
    problem_->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("保存"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &PersonDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PersonDialog::reject);
    connect(place_, &QComboBox::currentTextChanged, this, [this] { placeChanged(); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(problem_);
    layout->addWidget(buttons);
    placeChanged();
}

void PersonDialog::placeChanged() {
    // A prefecture gives the longitude of its office unless a number is typed.
    const std::optional<double> lon = prefectureLongitude(place_->currentText());
    longitude_->setPlaceholderText(lon ? QStringLiteral("%1 (%2の県庁)")
                                             .arg(*lon, 0, 'f', 2)
                                             .arg(place_->currentText().trimmed())
                                       : QStringLiteral("空欄 = 出生地の県庁の経度"));
}

QString PersonDialog::problem() const {
    return problem_->text();
}

std::optional<Person> PersonDialog::person() {
    Person p = base_;
    auto fail = [this](const QString& text) {
        problem_->setText(text);
        return std::nullopt;
    };
    p.name = name_->text().trimmed();
    if (p.name.isEmpty()) return fail(QStringLiteral("名前を入れてください"));
    p.kana = kana_->text().trimmed();
    const QRegularExpressionMatch d = kDatePattern.match(date_->text().trimmed());
    p.birthDate = d.hasMatch()
                      ? QDate(d.captured(1).toInt(), d.captured(2).toInt(), d.captured(3).toInt())
                      : QDate();
    if (!p.birthDate.isValid()) {
        return fail(QStringLiteral("生年月日は YYYY-MM-DD (例 1984-05-12) で入れてください"));
    }
    p.birthTime.reset();
    if (!time_->text().trimmed().isEmpty()) {
        const QRegularExpressionMatch t = kTimePattern.match(time_->text().trimmed());
        const QTime clock =
            t.hasMatch() ? QTime(t.captured(1).toInt(), t.captured(2).toInt()) : QTime();
        if (!clock.isValid())
            return fail(QStringLiteral("時刻は HH:MM (00:00～23:59) で入れてください"));
        p.birthTime = clock;
    }
    p.sex = static_cast<PersonSex>(sex_->currentIndex());
    p.birthplace = place_->currentText().trimmed();
    p.longitude.reset();
    if (!longitude_->text().trimmed().isEmpty()) {
        bool ok = false;
        const double v = longitude_->text().trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v) || std::abs(v) > 180) {
            return fail(QStringLiteral("経度は -180～180 の数 (東経) で入れてください"));
        }
        p.longitude = v;
    }
    p.note = note_->toPlainText();
    problem_->clear();
    return p;
}

void PersonDialog::accept() {
    if (person()) QDialog::accept();
}

// ---- ImportProblemsDialog ----

ImportProblemsDialog::ImportProblemsDialog(const QString& file,
                                           const std::vector<CsvRowProblem>& problems,
                                           std::size_t goodRows, bool headerBad, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("名簿のインポート"));
    setObjectName(QStringLiteral("ImportProblemsDialog"));
    const bool canImport = !headerBad && goodRows > 0;
    auto* summary = new QLabel(this);
    summary->setObjectName(QStringLiteral("ImportProblemSummary"));
    summary->setWordWrap(true);
    summary->setText(
        headerBad ? QStringLiteral("%1 の 1 行目 (列名) が正しくないので、取り込めません。")
                        .arg(QDir::toNativeSeparators(file))
        : canImport ? QStringLiteral("%1 に正しくない行が %2 あります。正しい行 (%3 人) だけを"
                                     "取り込むか、何も取り込まないかを選んでください。")
                          .arg(QDir::toNativeSeparators(file))
                          .arg(problems.size())
                          .arg(goodRows)
                    : QStringLiteral("%1 に正しい行がありません (正しくない行 %2)。")
                          .arg(QDir::toNativeSeparators(file))
                          .arg(problems.size()));
    // Plain text: every row however many, and the user can copy the list to fix the file.
    QString lines;
    for (const CsvRowProblem& p : problems)
        lines += QStringLiteral("%1 行目: %2\n").arg(p.line).arg(p.reason);
    auto* list = new QPlainTextEdit(this);
    list->setObjectName(QStringLiteral("ImportProblemRows"));
    list->setReadOnly(true);
    list->setLineWrapMode(QPlainTextEdit::NoWrap);
    list->setPlainText(lines);
    list->setMinimumSize(520, 200);

    auto* buttons = new QDialogButtonBox(this);
    if (canImport) {
        auto* good = buttons->addButton(QStringLiteral("正しい行だけ取り込む"),
                                        QDialogButtonBox::AcceptRole);
        good->setObjectName(QStringLiteral("BImportGoodRows"));
        auto* none =
            buttons->addButton(QStringLiteral("取り込まない"), QDialogButtonBox::RejectRole);
        none->setObjectName(QStringLiteral("BImportNothing"));
        none->setDefault(true); // Enter imports nothing
    } else {
        auto* close = buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::RejectRole);
        close->setObjectName(QStringLiteral("BImportNothing"));
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary);
    layout->addWidget(list, 1);
    layout->addWidget(buttons);
    // The wrapped summary's height is known only for a width: give the layout that width first,
    // so the dialog never opens shorter than its lines and buttons need.
    summary->setMinimumWidth(list->minimumWidth());
    resize(sizeHint());
}

// ---- PeopleWindow ----

// One import: read and parse in a worker thread; written through the worker's own connection to
// the list (a connection is used only by the thread that made it).
struct PeopleWindow::ImportJob {
    QString file;
    QString listPath;
    bool skipBad = false;
    QByteArray bytes;       // kept for a second run with skipBad
    CsvImportResult result; // of the last run
    QString error;          // a failure of the last run: nothing imported
    std::atomic<std::size_t> written{0};

    void run() {
        error.clear();
        try {
            if (bytes.isNull()) bytes = readWholeFile(file, kMaxPeopleCsvBytes);
            PeopleDb db(listPath);
            result = importPeopleCsv(db, bytes, skipBad, [this](std::size_t n) { written = n; });
        } catch (const RuvoError& e) {
            error = QStringLiteral("インポートできません: %1: %2")
                        .arg(QDir::toNativeSeparators(file),
                             QString::fromStdU16String(errorText(e.number())));
        } catch (const PeopleError& e) {
            error = e.message();
        } catch (const std::bad_alloc&) {
            error = QStringLiteral("インポートできません: %1: %2")
                        .arg(QDir::toNativeSeparators(file),
                             QString::fromStdU16String(errorText(err::OutOfMemory)));
        } catch (const std::exception& e) {
            // Nothing may leave the thread; the transaction was rolled back.
            error = QStringLiteral("インポートできません: %1: %2")
                        .arg(QDir::toNativeSeparators(file), QString::fromLocal8Bit(e.what()));
        }
    }
};

PeopleWindow::PeopleWindow(const QString& path, QWidget* parent)
    : QMainWindow(parent), path_(path) {
    setWindowTitle(QStringLiteral("名簿"));
    setObjectName(QStringLiteral("PeopleWindow"));
    setFont(proportionalGothicFont(10));
    resize(760, 480);
    chooseBackup_ = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("名簿のバックアップ"),
                                            QStringLiteral("people-backup.db"),
                                            QStringLiteral("名簿 (*.db)"));
    };
    chooseExport_ = [this]() -> std::optional<ExportTarget> {
        const QString utf8 = QStringLiteral("CSV UTF-8 (*.csv)");
        const QString cp932 = QStringLiteral("CSV Shift_JIS・CP932 (表計算ソフト用) (*.csv)");
        QFileDialog dialog(this, QStringLiteral("名簿のエクスポート"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilters({utf8, cp932});
        dialog.setDefaultSuffix(QStringLiteral("csv")); // added before the overwrite question
        dialog.selectFile(QStringLiteral("名簿.csv"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return ExportTarget{dialog.selectedFiles().constFirst(),
                            dialog.selectedNameFilter() == cp932 ? CsvEncoding::Cp932
                                                                 : CsvEncoding::Utf8};
    };
    chooseImport_ = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("名簿のインポート"), QString(),
                                            QStringLiteral("CSV (*.csv);;すべてのファイル (*)"));
    };
    importProgress_.setInterval(100);
    connect(&importProgress_, &QTimer::timeout, this, [this] { showImportProgress(); });
    confirm_ = [this](const QString& text) {
        return QMessageBox::question(this, QStringLiteral("名簿"), text,
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    };
    createControls();
}

PeopleWindow::~PeopleWindow() {
    // Each reads or writes the file through its own connection; a thread whose end this window
    // did not see is deleted here. An import runs to its end (or to its rollback), so what the
    // user asked for is either in the list or not at all.
    for (QThread* t : {builder_, importer_}) {
        if (t != nullptr) {
            t->wait();
            delete t;
        }
    }
}

void PeopleWindow::rebuildIndex() {
    ++generation_;
    index_.reset();
    lastComplete_ = false; // its rows are rows of the index going away
    if (builder_ != nullptr) {
        rebuildWanted_ = true; // once the running one ends
        return;
    }
    const int generation = generation_;
    auto made = std::make_shared<std::shared_ptr<const PeopleIndex>>();
    builder_ = QThread::create([path = path_, made] {
        try {
            PeopleDb db(path);
            *made = std::make_shared<const PeopleIndex>(db.searchKeys());
        } catch (const PeopleError&) {
            // The search keeps reading the file; its own failure is shown there.
        }
    });
    connect(builder_, &QThread::finished, this, [this, generation, made] {
        builder_->wait(); // finished is sent just before the thread returns
        delete builder_;
        builder_ = nullptr;
        if (rebuildWanted_) {
            rebuildWanted_ = false;
            --generation_; // rebuildIndex counts it again
            rebuildIndex();
            return;
        }
        if (generation == generation_ && *made) {
            index_ = *made;
            lastComplete_ = false;
            refresh();
        }
    });
    builder_->start(QThread::LowPriority);
}

void PeopleWindow::createControls() {
    auto* surface = new QWidget(this);
    auto* layout = new QVBoxLayout(surface);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("検索"), surface));
    search_ = new QLineEdit(surface);
    search_->setObjectName(QStringLiteral("PeopleSearch"));
    search_->setPlaceholderText(QStringLiteral("名前・よみ・出生地・生年月日の一部"));
    search_->setClearButtonEnabled(true);
    search_->installEventFilter(this);
    top->addWidget(search_, 1);
    count_ = new QLabel(surface);
    count_->setObjectName(QStringLiteral("PeopleCount"));
    top->addWidget(count_);
    layout->addLayout(top);

    table_ = new QTableView(surface);
    table_->setObjectName(QStringLiteral("PeopleTable"));
    model_ = new PeopleTableModel(this);
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Two people chosen (Ctrl or Shift with a click) are compared by 「相性…」.
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->setVisible(false);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setColumnWidth(0, 150);
    table_->setColumnWidth(1, 150);
    table_->setColumnWidth(2, 130);
    table_->setColumnWidth(3, 50);
    table_->setColumnWidth(4, 90);
    table_->installEventFilter(this);
    layout->addWidget(table_, 1);

    message_ = new QLabel(surface);
    message_->setObjectName(QStringLiteral("LPeopleMsg"));
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(message_);

    auto* bottom = new QHBoxLayout;
    auto button = [&](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, surface);
        b->setObjectName(name);
        bottom->addWidget(b);
        return b;
    };
    open_ = button(QStringLiteral("BPeopleOpen"), QStringLiteral("開く"));
    add_ = button(QStringLiteral("BPeopleAdd"), QStringLiteral("追加…"));
    edit_ = button(QStringLiteral("BPeopleEdit"), QStringLiteral("編集…"));
    remove_ = button(QStringLiteral("BPeopleRemove"), QStringLiteral("削除…"));
    compat_ = button(QStringLiteral("BPeopleCompat"), QStringLiteral("相性…"));
    compat_->setToolTip(
        QStringLiteral(" Ctrl を押しながら二人を選んで押すと、二人の相性を見ます "));
    bottom->addStretch(1);
    import_ = button(QStringLiteral("BPeopleImport"), QStringLiteral("インポート…"));
    export_ = button(QStringLiteral("BPeopleExport"), QStringLiteral("エクスポート…"));
    backup_ = button(QStringLiteral("BPeopleBackup"), QStringLiteral("バックアップ…"));
    close_ = button(QStringLiteral("BPeopleClose"), QStringLiteral("閉じる"));
    layout->addLayout(bottom);
    setCentralWidget(surface);

    connect(search_, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { updateButtons(); });
    connect(table_, &QTableView::doubleClicked, this, [this] { openSelected(); });
    connect(open_, &QPushButton::clicked, this, [this] { openSelected(); });
    connect(add_, &QPushButton::clicked, this, [this] {
        Person draft;
        addPerson(draft);
    });
    connect(edit_, &QPushButton::clicked, this, [this] { editSelected(); });
    connect(remove_, &QPushButton::clicked, this, [this] { removeSelected(); });
    connect(backup_, &QPushButton::clicked, this, [this] { backup(); });
    connect(import_, &QPushButton::clicked, this, [this] { importChosen(); });
    connect(export_, &QPushButton::clicked, this, [this] { exportChosen(); });
    connect(compat_, &QPushButton::clicked, this, [this] { compareSelected(); });
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    updateButtons();
}

void PeopleWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!db_) openList();
    search_->setFocus();
}

bool PeopleWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (watched == search_ && (key == Qt::Key_Down || enter) && model_->rowCount() > 0) {
            // From the search box: Down goes to the list, Enter opens the first (or chosen) one.
            if (selectedId() == 0) table_->selectRow(0);
            if (enter) {
                openSelected();
            } else {
                table_->setFocus();
            }
            return true;
        }
        if (watched == table_ && enter) {
            openSelected();
            return true;
        }
        if (watched == table_ && key == Qt::Key_Delete) {
            removeSelected();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool PeopleWindow::openList() {
    if (db_) return true;
    try {
        db_ = std::make_unique<PeopleDb>(path_);
    } catch (const PeopleError& e) {
        showMessage(e.message());
        updateButtons();
        return false;
    }
    message_->clear();
    if (db_->readOnly())
        showMessage(
            QStringLiteral("名簿のファイルは読み取り専用です。見るだけで、変更はできません"));
    refresh();
    rebuildIndex();
    return true;
}

void PeopleWindow::refresh() {
    if (!db_) return;
    const qint64 keep = selectedId();
    const QString text = search_->text().trimmed().toLower();
    std::shared_ptr<const PeopleIndex> source = index_;
    std::vector<PeopleIndex::Row> rows;
    bool complete = false;
    if (index_) {
        // A text that contains the last one matches only rows the last one matched.
        if (lastComplete_ && !lastText_.isEmpty() && text.contains(lastText_)) {
            rows = index_->narrow(text, lastRows_);
            complete = true;
        } else {
            rows = index_->find(text, kShownPeople + 1, &complete);
        }
    } else {
        // Until the index is built, the file is searched; its people are shown the same way.
        try {
            std::vector<PeopleDb::SearchKey> keys;
            for (const Person& p : db_->search(search_->text(), kShownPeople + 1))
                keys.push_back(PeopleDb::searchKey(p));
            source = std::make_shared<const PeopleIndex>(keys);
            rows = source->find(QString(), keys.size());
        } catch (const PeopleError& e) {
            source = std::make_shared<const PeopleIndex>();
            showMessage(e.message());
        }
    }
    lastText_ = text;
    lastComplete_ = index_ && complete;
    lastRows_ = lastComplete_ ? rows : std::vector<PeopleIndex::Row>();

    const bool more = rows.size() > std::size_t{kShownPeople};
    if (more) rows.resize(kShownPeople);
    const std::size_t count = rows.size();
    model_->show(std::move(source), std::move(rows));
    if (keep != 0) selectId(keep);
    count_->setText(more ? QStringLiteral("先頭 %1 人 (検索で絞れます)").arg(kShownPeople)
                         : QStringLiteral("%1 人").arg(count));
    updateButtons();
}

int PeopleWindow::shownCount() const {
    return model_->rowCount();
}

qint64 PeopleWindow::selectedId() const {
    // One person: with two chosen for 相性, open, edit and delete wait.
    const QModelIndexList rows = table_->selectionModel()->selectedRows();
    return rows.size() == 1 ? model_->id(rows.front().row()) : 0;
}

void PeopleWindow::selectId(qint64 id) {
    const int row = model_->rowOf(id);
    if (row >= 0) table_->selectRow(row);
}

std::optional<Person> PeopleWindow::selected() const {
    const qint64 id = selectedId();
    if (id == 0 || !db_) return std::nullopt;
    try {
        return db_->person(id);
    } catch (const PeopleError&) {
        return std::nullopt; // the list's own failure is shown by the search
    }
}

void PeopleWindow::updateButtons() {
    const bool open = db_ != nullptr;
    // While an import writes, the other changes would wait for its lock.
    const bool writable = open && !db_->readOnly() && importer_ == nullptr;
    const bool chosen = selectedId() != 0;
    compat_->setEnabled(table_->selectionModel()->selectedRows().size() == 2);
    open_->setEnabled(chosen);
    add_->setEnabled(writable);
    edit_->setEnabled(writable && chosen);
    remove_->setEnabled(writable && chosen);
    backup_->setEnabled(open);
    import_->setEnabled(writable);
    export_->setEnabled(open);
}

void PeopleWindow::showMessage(const QString& text) {
    message_->setText(text);
}

QString PeopleWindow::message() const {
    return message_->text();
}

void PeopleWindow::openSelected() {
    const std::optional<Person> p = selected();
    if (!p || !db_) return;
    Person opened = *p;
    opened.lastOpened = QDateTime::currentDateTimeUtc();
    if (importer_ != nullptr) {
        openedDuringImport_.emplace_back(opened.id, opened.lastOpened); // written after it
    } else if (!db_->readOnly()) {
        try {
            db_->markOpened(opened.id, opened.lastOpened);
            rebuildIndex(); // the table shows the date
        } catch (const PeopleError& e) {
            showMessage(e.message()); // the chart opens all the same
        }
    }
    emit personOpened(opened);
    refresh();
}

void PeopleWindow::compareSelected() {
    QModelIndexList rows = table_->selectionModel()->selectedRows();
    if (rows.size() != 2 || !db_) return;
    std::sort(rows.begin(), rows.end());
    std::vector<Person> two;
    try {
        two = db_->people({model_->id(rows[0].row()), model_->id(rows[1].row())});
    } catch (const PeopleError& e) {
        showMessage(e.message());
        return;
    }
    if (two.size() != 2) return; // removed by another program meanwhile
    if (compatWindow_ == nullptr) compatWindow_ = new CompatWindow(this);
    if (!compatWindow_->setPeople(two[0], two[1])) {
        showMessage(QStringLiteral("相性: ") + compatWindow_->message());
        return;
    }
    compatWindow_->show();
    compatWindow_->raise();
    compatWindow_->activateWindow();
}

void PeopleWindow::addPerson(const Person& draft) {
    if (!openList() || db_->readOnly()) return;
    PersonDialog dialog(draft, QStringLiteral("名簿に追加"), this);
    while (dialog.exec() == QDialog::Accepted) {
        try {
            const qint64 id = db_->add(*dialog.person());
            rebuildIndex();
            search_->clear();
            refresh();
            selectId(id);
            showMessage(
                QStringLiteral("「%1」を名簿に加えました").arg(dialog.name_->text().trimmed()));
            return;
        } catch (const PeopleError& e) {
            showMessage(e.message());
            return;
        }
    }
}

void PeopleWindow::editSelected() {
    const std::optional<Person> p = selected();
    if (!p || !db_) return;
    PersonDialog dialog(*p, QStringLiteral("名簿の編集"), this);
    if (dialog.exec() != QDialog::Accepted) return;
    try {
        db_->update(*dialog.person());
        rebuildIndex();
        showMessage(QStringLiteral("「%1」を変えました").arg(dialog.name_->text().trimmed()));
    } catch (const PeopleError& e) {
        showMessage(e.message());
    }
    refresh();
}

void PeopleWindow::removeSelected() {
    const std::optional<Person> p = selected();
    if (!p || !db_ || db_->readOnly()) return;
    if (!confirm_(
            QStringLiteral("「%1」(%2) を名簿から削除しますか？").arg(p->name, birthText(*p)))) {
        return;
    }
    try {
        db_->remove(p->id);
        rebuildIndex();
        showMessage(QStringLiteral("「%1」を名簿から削除しました").arg(p->name));
    } catch (const PeopleError& e) {
        showMessage(e.message());
    }
    refresh();
}

void PeopleWindow::backup() {
    if (!db_) return;
    const QString target = chooseBackup_();
    if (target.isEmpty()) return;
    try {
        db_->backup(target);
        showMessage(
            QStringLiteral("名簿をバックアップしました: %1").arg(QDir::toNativeSeparators(target)));
    } catch (const PeopleError& e) {
        showMessage(e.message());
    }
}

void PeopleWindow::exportChosen() {
    if (!db_) return;
    const std::optional<ExportTarget> target = chooseExport_();
    if (target && !target->path.isEmpty()) exportList(target->path, target->encoding);
}

bool PeopleWindow::exportList(const QString& path, CsvEncoding encoding) {
    if (!openList()) return false;
    const QString where = QDir::toNativeSeparators(path);
    // A second or so for 100,000 people; a list of hundreds is written at once.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    try {
        const std::vector<Person> people = db_->all();
        writeWholeFile(path, writePeopleCsv(people, encoding));
        showMessage(QStringLiteral("%1 人を書き出しました (%2): %3")
                        .arg(people.size())
                        .arg(encoding == CsvEncoding::Utf8 ? QStringLiteral("UTF-8")
                                                           : QStringLiteral("CP932"))
                        .arg(where));
        return true;
    } catch (const RuvoError& e) {
        showMessage(QStringLiteral("エクスポートできません: %1: %2")
                        .arg(where, QString::fromStdU16String(errorText(e.number()))));
    } catch (const PeopleError& e) {
        showMessage(e.message());
    }
    return false;
}

void PeopleWindow::importChosen() {
    if (!db_ || db_->readOnly() || importer_ != nullptr) return;
    const QString path = chooseImport_();
    if (!path.isEmpty()) importList(path);
}

void PeopleWindow::importList(const QString& path) {
    if (!openList() || db_->readOnly() || importer_ != nullptr) return;
    auto job = std::make_shared<ImportJob>();
    job->file = path;
    job->listPath = path_;
    startImport(job);
}

void PeopleWindow::startImport(const std::shared_ptr<ImportJob>& job) {
    job->written = 0;
    importJob_ = job;
    importer_ = QThread::create([job] { job->run(); });
    connect(importer_, &QThread::finished, this, [this, job] {
        // This slot is deleted with the thread below; the job must outlive it.
        // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
        const std::shared_ptr<ImportJob> ended = job;
        importer_->wait(); // finished is sent just before the thread returns
        delete importer_;
        importer_ = nullptr;
        importProgress_.stop();
        importEnded(ended);
    });
    importProgress_.start();
    updateButtons();
    showImportProgress();
    importer_->start();
}

void PeopleWindow::showImportProgress() {
    if (!importJob_) return;
    const std::size_t n = importJob_->written;
    showMessage(
        n == 0 ? QStringLiteral("インポート中: %1").arg(QDir::toNativeSeparators(importJob_->file))
               : QStringLiteral("インポート中: %1 人目").arg(n));
}

void PeopleWindow::importEnded(const std::shared_ptr<ImportJob>& job) {
    importJob_.reset();
    // The people opened while the import held the list's lock get their date now.
    const auto opened = std::exchange(openedDuringImport_, {});
    for (const auto& [id, when] : opened) {
        try {
            db_->markOpened(id, when);
        } catch (const PeopleError&) {
            // The chart opened all the same; the date is only a convenience.
        }
    }
    if (!opened.empty()) {
        rebuildIndex();
        refresh();
    }
    updateButtons();
    const CsvImportResult& r = job->result;
    if (!job->error.isEmpty()) {
        showMessage(job->error);
        return;
    }
    if (r.imported > 0 || r.problems.empty()) {
        rebuildIndex();
        refresh();
        showMessage(r.problems.empty()
                        ? QStringLiteral("%1 人を名簿に加えました: %2")
                              .arg(r.imported)
                              .arg(QDir::toNativeSeparators(job->file))
                        : QStringLiteral("%1 人を名簿に加えました (正しくない %2 行を除く): %3")
                              .arg(r.imported)
                              .arg(r.problems.size())
                              .arg(QDir::toNativeSeparators(job->file)));
        return;
    }
    const bool headerBad = r.problems.front().line == 1;
    ImportProblemsDialog dialog(job->file, r.problems, r.good, headerBad, this);
    if (dialog.exec() == QDialog::Accepted && !headerBad && r.good > 0) {
        job->skipBad = true;
        startImport(job);
        return;
    }
    showMessage(QStringLiteral("正しくない行が %1 あるので、何も取り込んでいません: %2")
                    .arg(r.problems.size())
                    .arg(QDir::toNativeSeparators(job->file)));
}

} // namespace ruvo
