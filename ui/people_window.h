// The window 「名簿」 (Ctrl+L): the people a practitioner reads for.
//
//   search box ──(each key)──> PeopleIndex::find, or narrow when the text extends the last one
//                (PeopleDb::search until the index is built) ──> PeopleTableModel: the rows found
//                ──> table (name, kana, birth, sex, birthplace, last opened; cells made when drawn)
//   開く / double-click / Enter ──> personOpened(person) ──> main window and 命式
//   追加 / 編集 ──> PersonDialog ──> PeopleDb::add / update;  削除 ──> confirmation ──> remove
//   バックアップ ──> PeopleDb::backup (a consistent copy by SQLite)
//   エクスポート ──> file and encoding ──> writePeopleCsv ──> writeWholeFile
//   インポート ──> file ──> (worker thread: read, parse, PeopleDb::addMany through its own
//                 connection) ──> bad rows? ImportProblemsDialog: 正しい行だけ / nothing
//   two rows chosen, 相性… ──> CompatWindow (both charts and what joins them)
//
// The list's file is opened when the window is first shown, never at the program's start. Every
// failure of the list is shown in the window's message line.
#pragma once

#include "people_csv.h"
#include "people_db.h"
#include "people_index.h"

#include <QDialog>
#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QThread;

namespace ruvo {

class PeopleTableModel;
class CompatWindow;

// The fields of one person, for adding or editing.
class PersonDialog : public QDialog {
    Q_OBJECT
public:
    PersonDialog(const Person& person, const QString& title, QWidget* parent = nullptr);
    // The person as the fields give it; the problem with the fields is in problem() otherwise.
    std::optional<Person> person();
    QString problem() const;

    QLineEdit* name_ = nullptr;
    QLineEdit* kana_ = nullptr;
    QLineEdit* date_ = nullptr;
    QLineEdit* time_ = nullptr;
    QComboBox* sex_ = nullptr;
    QComboBox* place_ = nullptr;
    QLineEdit* longitude_ = nullptr;
    QPlainTextEdit* note_ = nullptr;

    void accept() override;

private:
    void placeChanged();

    Person base_;
    QLabel* problem_ = nullptr;
};

// The bad rows of a CSV file, each with its line and reason. Accepting it imports the good rows
// (when there are any and the header was good); rejecting it imports nothing.
class ImportProblemsDialog : public QDialog {
    Q_OBJECT
public:
    ImportProblemsDialog(const QString& file, const std::vector<CsvRowProblem>& problems,
                         std::size_t goodRows, bool headerBad, QWidget* parent = nullptr);
};

class PeopleWindow : public QMainWindow {
    Q_OBJECT
public:
    // The most people the table shows at once; the search narrows a longer list.
    static constexpr int kShownPeople = 200;

    explicit PeopleWindow(const QString& path, QWidget* parent = nullptr);
    ~PeopleWindow() override;

    // Opens the list's file when it is not open yet; false (and the message shown) when it
    // cannot be opened.
    bool openList();
    PeopleDb* list() const { return db_.get(); }
    // Shows the add dialog with draft's fields filled in (the chart's 「名簿に追加」).
    void addPerson(const Person& draft);
    // How many people the table shows.
    int shownCount() const;
    QString message() const;
    // True once the search runs in memory (built in the background after the list opens and
    // after each change; until then each search reads the file).
    bool searchIndexReady() const { return index_ != nullptr; }
    // Where 「バックアップ」 writes; tests replace the file dialog.
    void setBackupTargetChooser(std::function<QString()> chooser) {
        chooseBackup_ = std::move(chooser);
    }
    // Where 「エクスポート…」 writes and in which encoding (nothing: cancelled); tests replace
    // the file dialog.
    struct ExportTarget {
        QString path;
        CsvEncoding encoding = CsvEncoding::Utf8;
    };
    void setExportTargetChooser(std::function<std::optional<ExportTarget>()> chooser) {
        chooseExport_ = std::move(chooser);
    }
    // The file 「インポート…」 reads ("" = cancelled); tests replace the file dialog.
    void setImportFileChooser(std::function<QString()> chooser) {
        chooseImport_ = std::move(chooser);
    }
    // Writes the whole list to path as CSV; false (and the message shown) when it cannot.
    bool exportList(const QString& path, CsvEncoding encoding);
    // Starts importing the CSV file at path in the background; bad rows are shown in an
    // ImportProblemsDialog when the file has been read. Nothing happens while an import runs.
    void importList(const QString& path);
    bool importing() const { return importer_ != nullptr; }
    // Asks yes or no; tests replace the message box.
    void setConfirmer(std::function<bool(const QString&)> confirm) {
        confirm_ = std::move(confirm);
    }

signals:
    void personOpened(const ruvo::Person& person);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void refresh();
    // The person chosen in the table, read from the file (nothing when none is chosen or the
    // person is no longer in the list).
    std::optional<Person> selected() const;
    qint64 selectedId() const; // 0 = none
    void selectId(qint64 id);
    void openSelected();
    void editSelected();
    void removeSelected();
    void compareSelected();
    void backup();
    void showMessage(const QString& text);
    void updateButtons();
    void rebuildIndex();
    void exportChosen();
    void importChosen();
    struct ImportJob;
    void startImport(const std::shared_ptr<ImportJob>& job);
    void importEnded(const std::shared_ptr<ImportJob>& job);
    void showImportProgress();

    QString path_;
    std::unique_ptr<PeopleDb> db_;
    std::shared_ptr<const PeopleIndex> index_;
    PeopleTableModel* model_ = nullptr;
    // The last search, to narrow its rows when the next text contains it.
    QString lastText_;
    std::vector<std::uint32_t> lastRows_; // every row that matched, when lastComplete_
    bool lastComplete_ = false;
    QThread* builder_ = nullptr; // making the index, when not nullptr
    int generation_ = 0;         // counts the changes, so an index of an older list is dropped
    bool rebuildWanted_ = false;
    std::function<QString()> chooseBackup_;
    std::function<bool(const QString&)> confirm_;
    std::function<std::optional<ExportTarget>()> chooseExport_;
    std::function<QString()> chooseImport_;
    QThread* importer_ = nullptr; // importing, when not nullptr
    std::shared_ptr<ImportJob> importJob_;
    QTimer importProgress_;
    std::vector<std::pair<qint64, QDateTime>> openedDuringImport_;

    QLineEdit* search_ = nullptr;
    QLabel* count_ = nullptr;
    QTableView* table_ = nullptr;
    QLabel* message_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* edit_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* backup_ = nullptr;
    QPushButton* import_ = nullptr;
    QPushButton* export_ = nullptr;
    QPushButton* close_ = nullptr;
    QPushButton* compat_ = nullptr;
    CompatWindow* compatWindow_ = nullptr; // made at the first 相性…
};

} // namespace ruvo
