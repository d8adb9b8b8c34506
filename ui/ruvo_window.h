// The one window of RUVO.
//
//   key / mouse event ──> RUVO (widgets, menus) ──> handler(CalcState&, Form&) ──> engine
//                            ^                                                      │
//                            └──────────── Form::setText / setFocus ... <───────────┘
//
// RUVO owns the CalcState record and implements Form with real widgets: every widget event
// becomes one call of a handler, and the handlers change the screen only through Form. The
// window is built in named steps (controls, menus with their actions, events) and then runs
// Form_Load.
#pragma once

#include "calc_state.h"
#include "form.h"

#include <QMainWindow>
#include <QString>
#include <functional>
#include <map>

class QAction;
class QCoreApplication;
class QFileDialog;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;

namespace ruvo {

class ChartWindow;
class EventLabel;
class PeopleWindow;
struct Person;

class RUVO : public QMainWindow, public Form {
    Q_OBJECT
public:
    // programFolder: the folder of the program, where the settings file lies.
    explicit RUVO(const QString& programFolder, QWidget* parent = nullptr);
    ~RUVO() override;

    CalcState& state() { return s_; }
    QWidget* control(Ctl c) const;
    QAction* action(const QString& name) const;
    // The one save dialog of the window.
    QFileDialog* CommonDialog1();
    // What "end the program at once" does; tests replace it.
    void setEndProgramAction(std::function<void()> action) { endProgram_ = std::move(action); }
    // Sends printed pages to this PDF file instead of the printer chosen in the dialog.
    void setPrintOutputFile(const QString& path) { printOutputFile_ = path; }

    // Form's isVisible, setVisible and setFocus take a control and would hide QWidget's own.
    using QWidget::isVisible;
    using QWidget::setFocus;
    using QWidget::setVisible;

    // Form
    std::u16string text(Ctl c) const override;
    void setText(Ctl c, const std::u16string& t) override;
    void setToolTip(Ctl c, const std::u16string& t) override;
    bool isVisible(Ctl c) const override;
    void setVisible(Ctl c, bool visible) override;
    void setFocus(Ctl c) override;
    void selectText(Ctl c, int start, int length) override;
    void processEvents() override;
    std::u16string programFolder() const override;
    double startProgram(const std::u16string& program,
                        const std::vector<std::u16string>& args) override;
    std::optional<std::u16string> askSaveFile(const std::u16string& dir) override;
    void printLines(const std::vector<std::u16string>& lines) override;
    void unload() override;
    void endProgram() override;
    void resultsShown() override;

    // The chart window 「命式」 (F9), made at its first use; nullptr before.
    ChartWindow* chartWindow() const { return chart_; }
    // The window 「名簿」 (Ctrl+L), made at its first use; nullptr before, so the list's file is
    // not opened at start.
    PeopleWindow* peopleWindow() const { return people_; }
    // A person from the list: the birth date calculated here, and the 命式 with the person's
    // time, sex and longitude.
    void openPerson(const Person& person);
    // How many times the chart window has been given a date: at most once per user action, and
    // never while it is closed.
    int chartUpdates() const { return chartUpdates_; }

    // Fits the window into a screen's available area: when the fixed-size surface with the menu
    // bar and the frame is larger (a high scale factor, large fonts), the surface is shown inside
    // a scroll area and the window sized to the area; otherwise the surface is the window's
    // content as made. Form_Load calls it with the screen's available area.
    void fitInto(const QRect& available);
    // The scroll area around the surface while the window does not fit; nullptr otherwise.
    QScrollArea* scrollArea() const { return scroll_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void createMenus();
    void connectEvents();
    void Form_Load();
    void showChartWindow();
    void showPeopleWindow();
    void describeControls();
    void updateAccessibleName(Ctl c);
    EventLabel* addLabel(Ctl c, int left, int top, int width, int height, bool centred = false);
    QAction* addAction(QMenu* menu, const QString& name, const QString& caption,
                       const QKeySequence& shortcut, std::function<void()> handler);
    // Gives the chart window the date of the last results, once the user's action is over.
    void updateChart();
    // One user action (a key, a click, a menu command): the calculation may show its results
    // several times inside it (F6 recalculates, then corrects), the chart follows once at its end.
    class Action {
    public:
        explicit Action(RUVO& w) : w_(w) { ++w_.actionDepth_; }
        ~Action() {
            if (--w_.actionDepth_ == 0) w_.updateChart();
        }
        Action(const Action&) = delete;
        Action& operator=(const Action&) = delete;

    private:
        RUVO& w_;
    };

    CalcState s_;
    QString programFolder_;
    QWidget* surface_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    std::map<Ctl, QWidget*> controls_;
    std::map<QString, QAction*> actions_;
    QLineEdit* TYMD_ = nullptr;
    QLineEdit* TSTIRFx_ = nullptr;
    QPushButton* BEnd_ = nullptr;
    QFileDialog* dialog_ = nullptr;
    QString lastSaveFile_;
    QString printOutputFile_;
    std::function<void()> endProgram_;
    ChartWindow* chart_ = nullptr;
    PeopleWindow* people_ = nullptr;
    bool calculated_ = false; // a calculation has shown its results
    bool chartStale_ = false; // results shown since the chart window last had its date
    int actionDepth_ = 0;
    int chartUpdates_ = 0;
};

// The colours of the main window: black text on its light grey and in white boxes, whatever the
// desktop's theme (light, dark or high contrast), in every colour group. Other roles (highlight,
// tooltips) stay the theme's.
QPalette windowPalette(QPalette theme);

// Loads Qt's own Japanese translations (qtbase_ja from Qt's translations folder, Debian's
// qt6-translations-l10n), so that stock dialogs and buttons speak the window's language. False
// when they are not installed; the dialogs then stay English.
bool installQtTranslations(QCoreApplication& app);

} // namespace ruvo
