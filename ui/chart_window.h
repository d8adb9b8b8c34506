// The window 「命式」: the full chart of the date the main window calculated last, with a time
// box, a choice of sex and the settings where the schools differ.
//
//   main window calculates ──> setDate ──┐
//   time box, 男/女, settings menu ───────┼──> chart::makeChart ──> header, grid, 大運, 年運
//                                         └──> コピー: chart::chartText to the clipboard
//
// The window is non-modal and kept for the life of the main window, so the time and sex typed
// here stay while the program runs; the settings are stored in the user's configuration.
#pragma once

#include "chart_text.h"

#include <QMainWindow>
#include <QString>
#include <optional>

class QAction;
class QActionGroup;
class QButtonGroup;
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
    void setDate(int32_t year, int32_t month, int32_t day);
    // A person opened from the list: the date, time ("" = none), sex and longitude (none = the
    // meridian of Japan time, 135°) all replace what the window held.
    void setPerson(int32_t year, int32_t month, int32_t day, const QString& time, chart::Sex sex,
                   std::optional<double> longitude);
    // The chart shown, when there is one.
    const std::optional<chart::Chart>& chart() const { return chart_; }
    // The whole chart as the copy button puts it on the clipboard ("" without a chart).
    QString chartText() const;
    // Today as the current marks of 大運 and 年運 read it.
    static chart::Today today();

signals:
    // 「名簿に追加」 was pressed with a chart shown.
    void addPersonRequested();

private:
    void createControls();
    void createMenus();
    void connectEvents();
    void refresh();
    void showChart();
    void clearChart(const QString& message);
    void copyChart();
    void settingsChanged();
    QAction* addChoice(QMenu* menu, QActionGroup* group, const QString& name, const QString& text,
                       int value);

    std::optional<int32_t> year_, month_, day_;
    chart::Settings settings_;
    std::optional<chart::Chart> chart_;

    QLineEdit* time_ = nullptr;
    QButtonGroup* sex_ = nullptr;
    QDoubleSpinBox* longitude_ = nullptr;
    QLabel* header_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QLabel* void_ = nullptr;
    QLabel* luckLine_ = nullptr;
    QTableWidget* luck_ = nullptr;
    QTableWidget* years_ = nullptr;
    QLabel* message_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* addPerson_ = nullptr;
    QPushButton* close_ = nullptr;
    QActionGroup* lateRat_ = nullptr;
    QActionGroup* clockFix_ = nullptr;
    QActionGroup* hiddenCount_ = nullptr;
    QActionGroup* ageRounding_ = nullptr;
    QAction* summerFix_ = nullptr;
};

} // namespace ruvo
