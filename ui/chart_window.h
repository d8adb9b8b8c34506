// The window 「命式」: the full chart of the date the main window calculated last, with a time
// box, a choice of sex, the year the chart is read for (鑑定年) and the settings where the schools
// differ.
//
//   main window calculates ──> setDate ──┐
//   time, 男/女, 鑑定年, settings menu ────┼──> chart::makeChart ──> header, notes, grid, 大運,
//   年運
//                                         ├──> コピー (Ctrl+C): chart::chartText to the clipboard
//                                         └──> 印刷 (Ctrl+P) / PDF: chart_page.h
//
// The window is non-modal and kept for the life of the main window. It charts one person at a
// time: a new date from the main window empties the time and the sex, which belonged to the
// previous person, and sets the reading year back to its default. The settings are stored in the
// user's configuration.
#pragma once

#include "chart_text.h"

#include <QMainWindow>
#include <QString>
#include <optional>

class QAction;
class QActionGroup;
class QButtonGroup;
class QCheckBox;
class QSpinBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace ruvo {

class ChartWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ChartWindow(QWidget* parent = nullptr);

    // The date the main window calculated; the chart follows it.
    // mainYearPillar and mainMonthPillar are the pillars the main window shows (0: unknown), so
    // the chart can say where its own, read by the 節入り moment, differ.
    void setDate(int32_t year, int32_t month, int32_t day, int32_t mainYearPillar = 0,
                 int32_t mainMonthPillar = 0);
    // A person opened from the list: the date as setDate takes it, then the time ("" = none), sex
    // and longitude (none = the meridian of Japan time, 135°). Nothing of the person charted
    // before stays, even on the same date.
    void setPerson(int32_t year, int32_t month, int32_t day, int32_t mainYearPillar,
                   int32_t mainMonthPillar, const QString& time, chart::Sex sex,
                   std::optional<double> longitude);
    // The chart shown, when there is one.
    const std::optional<chart::Chart>& chart() const { return chart_; }
    // The whole chart as the copy button puts it on the clipboard ("" without a chart).
    QString chartText() const;
    // Today's date.
    static chart::Today today();
    // The day the chart is read for: today's month and day in the 鑑定年.
    chart::Today readingDay() const;
    // Writes the printed page as PDF; nullopt on success, the message otherwise.
    std::optional<QString> exportPdf(const QString& path) const;

protected:
    void changeEvent(QEvent* event) override;

protected:
    // Opening the window reads the stored settings again: another RUVO may have changed them.
    void showEvent(QShowEvent* event) override;

signals:
    // 「名簿に追加」 was pressed with a chart shown.
    void addPersonRequested();

private:
    void reloadSettings();
    void showSettings();
    void createControls();
    void createMenus();
    void connectEvents();
    void refresh();
    void showChart();
    void showAids();
    void showSelectedRelations(const QString& name, int32_t pillar);
    void clearChart(const QString& message);
    void copyChart();
    void printChart();
    void exportPdfAsked();
    void settingsChanged();
    QAction* addChoice(QMenu* menu, QActionGroup* group, const QString& name, const QString& text,
                       int value);

    std::optional<int32_t> year_, month_, day_;
    int32_t mainYearPillar_ = 0, mainMonthPillar_ = 0;
    chart::Settings settings_;
    std::optional<chart::Chart> chart_;
    // The last problem with the settings file that the window showed, so it is shown once.
    QString fileProblem_;

    QLineEdit* time_ = nullptr;
    QButtonGroup* sex_ = nullptr;
    QDoubleSpinBox* longitude_ = nullptr;
    QSpinBox* readingYear_ = nullptr;
    QCheckBox* otherReading_ = nullptr;
    QLabel* header_ = nullptr;
    QLabel* notes_ = nullptr;
    QLabel* mainReading_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QLabel* void_ = nullptr;
    QLabel* luckLine_ = nullptr;
    QTableWidget* luck_ = nullptr;
    QTableWidget* years_ = nullptr;
    QTableWidget* months_ = nullptr;
    QWidget* elements_ = nullptr; // the 五行 bars
    QLabel* aids_ = nullptr;      // 空亡 of the grid, counts, relations among the pillars
    QLabel* selected_ = nullptr;  // relations of the selected 大運 or 年運 with the pillars
    QLabel* message_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* addPerson_ = nullptr;
    QPushButton* close_ = nullptr;
    QActionGroup* lateRat_ = nullptr;
    QActionGroup* clockFix_ = nullptr;
    QActionGroup* hiddenCount_ = nullptr;
    QActionGroup* ageRounding_ = nullptr;
    QAction* summerFix_ = nullptr;
    QActionGroup* elementCounting_ = nullptr;
    QAction* showBreak_ = nullptr;
    QAction* showStemClash_ = nullptr;
};

} // namespace ruvo
