// The window 「相性」: two people's charts side by side (name, birth, the grid with its 通変星,
// 空亡 and the 五行 bars) and below them the facts that join them, with no score.
//
//   名簿: two people chosen, 「相性…」 ──> setPeople ──> chart::makeChart (each) ──> showPair
//                                                    └──> chart::compareCharts ──> facts
//   コピー (Ctrl+C) ──> chart::compatText;  印刷 (Ctrl+P) / PDF (Ctrl+Shift+S) ──> chart_page.h
//
// The charts follow the user's chart settings, each person with his own longitude.
#pragma once

#include "chart.h"
#include "people_db.h"

#include <QMainWindow>
#include <array>
#include <optional>

class QLabel;
class QTableWidget;

namespace ruvo {

class ElementBars;

class CompatWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit CompatWindow(QWidget* parent = nullptr);

    // Charts both people with the stored chart settings and shows them; false, with the
    // reason in message(), when either birth cannot be charted (the window then shows no pair).
    bool setPeople(const Person& a, const Person& b);
    // Shows two charts made elsewhere, under these names.
    void setCharts(const QString& nameA, const chart::Chart& a, const QString& nameB,
                   const chart::Chart& b);

    // Both people and the facts as the copy puts them on the clipboard ("" without a pair).
    QString compatText() const;
    // Writes the printed page as PDF; nullopt on success, the message otherwise.
    std::optional<QString> exportPdf(const QString& path) const;
    QString message() const;

private:
    struct Side {
        QLabel* name = nullptr;
        QLabel* birth = nullptr;
        QTableWidget* grid = nullptr;
        QLabel* voids = nullptr;
        ElementBars* bars = nullptr;
        QLabel* counts = nullptr;
    };

    void createControls();
    QWidget* createSide(QWidget* parent, const QString& letter, Side& side);
    void showSide(Side& side, const QString& letter, const QString& name, const chart::Chart& c);
    void clearPair(const QString& message);
    void copyText();
    void printPage();
    void exportPdfAsked();

    std::array<Side, 2> sides_;
    std::array<QString, 2> names_;
    std::optional<chart::Chart> a_, b_;
    QLabel* facts_ = nullptr;
    QLabel* message_ = nullptr;
};

} // namespace ruvo
