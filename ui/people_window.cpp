#include "people_window.h"

#include "compat_window.h"

#include "fonts.h"
#include "prefectures.h"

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
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace ruvo {

namespace {

const QRegularExpression kDatePattern(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
const QRegularExpression kTimePattern(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));

QString sexText(PersonSex s) {
    switch (s) {
    case PersonSex::Male:
        return QStringLiteral("男");
    case PersonSex::Female:
        return QStringLiteral("女");
    case PersonSex::None:
        break;
    }
    return {};
}

QString birthText(const Person& p) {
    QString t = p.birthDate.toString(u"yyyy-MM-dd");
    if (p.birthTime) t += u' ' + p.birthTime->toString(u"HH:mm");
    return t;
}

} // namespace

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

// ---- PeopleWindow ----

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
    confirm_ = [this](const QString& text) {
        return QMessageBox::question(this, QStringLiteral("名簿"), text,
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    };
    createControls();
}

PeopleWindow::~PeopleWindow() {
    // It reads the file through its own connection; a builder whose end this window did not see
    // is deleted here.
    if (builder_ != nullptr) {
        builder_->wait();
        delete builder_;
    }
}

void PeopleWindow::rebuildIndex() {
    ++generation_;
    index_.reset();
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

    table_ = new QTableWidget(0, 6, surface);
    table_->setObjectName(QStringLiteral("PeopleTable"));
    table_->setHorizontalHeaderLabels({QStringLiteral("名前"), QStringLiteral("よみ"),
                                       QStringLiteral("生年月日 時刻"), QStringLiteral("性別"),
                                       QStringLiteral("出生地"), QStringLiteral("最後に開いた日")});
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
    backup_ = button(QStringLiteral("BPeopleBackup"), QStringLiteral("バックアップ…"));
    close_ = button(QStringLiteral("BPeopleClose"), QStringLiteral("閉じる"));
    layout->addLayout(bottom);
    setCentralWidget(surface);

    connect(search_, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(table_, &QTableWidget::itemSelectionChanged, this, [this] { updateButtons(); });
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this] { openSelected(); });
    connect(open_, &QPushButton::clicked, this, [this] { openSelected(); });
    connect(add_, &QPushButton::clicked, this, [this] {
        Person draft;
        addPerson(draft);
    });
    connect(edit_, &QPushButton::clicked, this, [this] { editSelected(); });
    connect(remove_, &QPushButton::clicked, this, [this] { removeSelected(); });
    connect(backup_, &QPushButton::clicked, this, [this] { backup(); });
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
        if (watched == search_ && (key == Qt::Key_Down || enter) && table_->rowCount() > 0) {
            // From the search box: Down goes to the list, Enter opens the first (or chosen) one.
            if (table_->currentRow() < 0) table_->selectRow(0);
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
    const std::optional<Person> keep = selected();
    try {
        shown_ = index_ ? db_->people(index_->find(search_->text(), kShownPeople + 1))
                        : db_->search(search_->text(), kShownPeople + 1);
    } catch (const PeopleError& e) {
        shown_.clear();
        showMessage(e.message());
    }
    const bool more = shown_.size() > std::size_t{kShownPeople};
    if (more) shown_.resize(kShownPeople);

    table_->setUpdatesEnabled(false);
    table_->clearContents();
    table_->setRowCount(static_cast<int>(shown_.size()));
    int row = 0, keepRow = -1;
    for (const Person& p : shown_) {
        const QStringList cells{p.name,
                                p.kana,
                                birthText(p),
                                sexText(p.sex),
                                p.birthplace,
                                p.lastOpened.isValid()
                                    ? p.lastOpened.toLocalTime().toString(u"yyyy-MM-dd HH:mm")
                                    : QString()};
        for (int c = 0; c < cells.size(); ++c)
            table_->setItem(row, c, new QTableWidgetItem(cells[c]));
        if (keep && keep->id == p.id) keepRow = row;
        ++row;
    }
    table_->setUpdatesEnabled(true);
    if (keepRow >= 0) table_->selectRow(keepRow);
    count_->setText(more ? QStringLiteral("先頭 %1 人 (検索で絞れます)").arg(kShownPeople)
                         : QStringLiteral("%1 人").arg(shown_.size()));
    updateButtons();
}

std::optional<Person> PeopleWindow::selected() const {
    const int row = table_->currentRow();
    // One person: with two chosen for 相性, open, edit and delete wait.
    if (row < 0 || row >= static_cast<int>(shown_.size()) ||
        table_->selectionModel()->selectedRows().size() != 1) {
        return std::nullopt;
    }
    return shown_[static_cast<std::size_t>(row)];
}

void PeopleWindow::updateButtons() {
    const bool open = db_ != nullptr;
    const bool writable = open && !db_->readOnly();
    const bool chosen = selected().has_value();
    compat_->setEnabled(table_->selectionModel()->selectedRows().size() == 2);
    open_->setEnabled(chosen);
    add_->setEnabled(writable);
    edit_->setEnabled(writable && chosen);
    remove_->setEnabled(writable && chosen);
    backup_->setEnabled(open);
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
    if (!db_->readOnly()) {
        try {
            db_->markOpened(opened.id, opened.lastOpened);
        } catch (const PeopleError& e) {
            showMessage(e.message()); // the chart opens all the same
        }
    }
    emit personOpened(opened);
    refresh();
}

void PeopleWindow::compareSelected() {
    QModelIndexList rows = table_->selectionModel()->selectedRows();
    if (rows.size() != 2) return;
    std::sort(rows.begin(), rows.end());
    const auto a = static_cast<std::size_t>(rows[0].row()),
               b = static_cast<std::size_t>(rows[1].row());
    if (a >= shown_.size() || b >= shown_.size()) return;
    if (compatWindow_ == nullptr) compatWindow_ = new CompatWindow(this);
    if (!compatWindow_->setPeople(shown_[a], shown_[b])) {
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
            for (std::size_t i = 0; i < shown_.size(); ++i) {
                if (shown_[i].id == id) table_->selectRow(static_cast<int>(i));
            }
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

} // namespace ruvo
