// The window 「名簿」 (Ctrl+L): the people a practitioner reads for.
//
//   search box ──(each key)──> PeopleDb::search ──> table (name, kana, birth, sex, birthplace,
//                                                          last opened)
//   開く / double-click / Enter ──> personOpened(person) ──> main window and 命式
//   追加 / 編集 ──> PersonDialog ──> PeopleDb::add / update;  削除 ──> confirmation ──> remove
//   バックアップ ──> PeopleDb::backup (a consistent copy by SQLite)
//   two rows chosen, 相性… ──> CompatWindow (both charts and what joins them)
//
// The list's file is opened when the window is first shown, never at the program's start. Every
// failure of the list is shown in the window's message line.
#pragma once

#include "people_db.h"
#include "people_index.h"

#include <QDialog>
#include <QMainWindow>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QThread;

namespace ruvo {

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
    // The people the table shows, in its order.
    const std::vector<Person>& shown() const { return shown_; }
    QString message() const;
    // True once the search runs in memory (built in the background after the list opens and
    // after each change; until then each search reads the file).
    bool searchIndexReady() const { return index_ != nullptr; }
    // Where 「バックアップ」 writes; tests replace the file dialog.
    void setBackupTargetChooser(std::function<QString()> chooser) {
        chooseBackup_ = std::move(chooser);
    }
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
    std::optional<Person> selected() const;
    void openSelected();
    void editSelected();
    void removeSelected();
    void compareSelected();
    void backup();
    void showMessage(const QString& text);
    void updateButtons();
    void rebuildIndex();

    QString path_;
    std::unique_ptr<PeopleDb> db_;
    std::vector<Person> shown_;
    std::shared_ptr<const PeopleIndex> index_;
    QThread* builder_ = nullptr; // making the index, when not nullptr
    int generation_ = 0;         // counts the changes, so an index of an older list is dropped
    bool rebuildWanted_ = false;
    std::function<QString()> chooseBackup_;
    std::function<bool(const QString&)> confirm_;

    QLineEdit* search_ = nullptr;
    QLabel* count_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLabel* message_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* edit_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* backup_ = nullptr;
    QPushButton* close_ = nullptr;
    QPushButton* compat_ = nullptr;
    CompatWindow* compatWindow_ = nullptr; // made at the first 相性…
};

} // namespace ruvo
