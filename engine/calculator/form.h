// The window surface every operation speaks to: label captions, the two text boxes, focus,
// showing and hiding, dialogs, starting a program and letting pending events run.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ruvo {

// The controls an operation can name, in the order of the control table below. Labels and text
// boxes share one text accessor. Prefixes: T a text box, L a label, B a button.
enum class Ctl {
    TYMD,
    TSTIRFx,
    BEnd,
    LLYMD,
    Lbl0,
    LWk,
    LSTIR,
    LSTIRFx,
    L1,
    L2,
    L1Y,
    L4,
    L5,
    L6,
    L7,
    L8,
    L9,
    LBsYMD,
    LM1,
    LM2,
    LM3,
    LM4,
    LM5,
    LM6,
    LM7,
    LM8,
    LM9,
    LM10,
    LMsg,
};

// A control and its name, the object name of its widget in the window.
struct ControlName {
    Ctl ctl;
    std::string_view name;
};

// Every control, in the order of Ctl. A new control goes at the end of both lists; the checks
// below fail to build when the two disagree.
inline constexpr std::array<ControlName, 29> Controls{{
    {Ctl::TYMD, "TYMD"},       // date box: year, month and day, separated by blanks
    {Ctl::TSTIRFx, "TSTIRFx"}, // hand-entry box of the solar-term day (1..9, A..E), mostly hidden
    {Ctl::BEnd, "BEnd"},       // the 終了 button
    {Ctl::LLYMD, "LLYMD"},     // the caption 生年月日 before the date box
    {Ctl::Lbl0, "Lbl0"},       // date of the result shown (1984年 5月 12日)
    {Ctl::LWk, "LWk"},         // weekday name
    {Ctl::LSTIR, "LSTIR"},     // the year's solar-term row and the month's day (節入日)
    {Ctl::LSTIRFx, "LSTIRFx"}, // the hand-entered solar-term day, or the letters the box takes
    {Ctl::L1, "L1"},           // day count line (日数)
    {Ctl::L2, "L2"},           // Julian day line (ユリウス日)
    {Ctl::L1Y, "L1Y"},         // the era table (明治 .. 令和)
    {Ctl::L4, "L4"},           // stem-branch line (干支): the three pillars' names and indices
    {Ctl::L5, "L5"},           // yin/yang of the day stem (生日干)
    {Ctl::L6, "L6"},           // Ten-God stars of year and month (宿命星)
    {Ctl::L7, "L7"},           // Twelve-stage stars of year, month and day (十二運星)
    {Ctl::L8, "L8"},           // void branches of the day (空亡)
    {Ctl::L9, "L9"},           // spare result line, only ever emptied
    {Ctl::LBsYMD, "LBsYMD"},   // memory slot 0: the base date of the relative view
    {Ctl::LM1, "LM1"},         // memory slot 1: a stored date
    {Ctl::LM2, "LM2"},         // memory slot 2: a stored date
    {Ctl::LM3, "LM3"},         // memory slot 3: a stored date
    {Ctl::LM4, "LM4"},         // memory slot 4: a stored date
    {Ctl::LM5, "LM5"},         // memory slot 5: a stored date
    {Ctl::LM6, "LM6"},         // memory slot 6: a stored date
    {Ctl::LM7, "LM7"},         // memory slot 7: a stored date
    {Ctl::LM8, "LM8"},         // memory slot 8: a stored date
    {Ctl::LM9, "LM9"},         // memory slot 9: a stored date
    {Ctl::LM10, "LM10"},       // memory slot 10: a stored date
    {Ctl::LMsg, "LMsg"},       // message line: errors and what the file commands did
}};

// True when entry i of the table is control number i, for every entry.
constexpr bool controlsInEnumOrder() {
    for (size_t i = 0; i < Controls.size(); ++i) {
        if (static_cast<size_t>(Controls[i].ctl) != i) return false;
    }
    return true;
}
static_assert(controlsInEnumOrder());
static_assert(Controls.size() == static_cast<size_t>(Ctl::LMsg) + 1);
static_assert(Controls.back().ctl == Ctl::LMsg);

// The name of a control, as its widget is named in the window; "" for a value outside the table.
constexpr std::string_view controlName(Ctl c) {
    const auto i = static_cast<size_t>(c);
    return i < Controls.size() ? Controls[i].name : std::string_view();
}
static_assert(controlName(Ctl::TYMD) == "TYMD");
static_assert(controlName(Ctl::LMsg) == "LMsg");

// The label of memory slot n: LBsYMD for 0, LM1..LM10 for 1..10.
constexpr Ctl slotLabel(int n) {
    return static_cast<Ctl>(static_cast<int>(Ctl::LBsYMD) + n);
}
static_assert(slotLabel(0) == Ctl::LBsYMD);
static_assert(slotLabel(1) == Ctl::LM1);
static_assert(slotLabel(10) == Ctl::LM10);

// The window as the operations see it; the Qt window and the test form implement it.
class Form {
public:
    virtual ~Form() = default;
    // Caption of a label or text of a text box.
    virtual std::u16string text(Ctl c) const = 0;
    // Sets a caption or a box's text; a box raises its change event, as when the user types.
    virtual void setText(Ctl c, const std::u16string& t) = 0;
    // Sets the tooltip of a control; "" removes it.
    virtual void setToolTip(Ctl c, const std::u16string& t) = 0;
    // Whether a control is shown (not hidden).
    virtual bool isVisible(Ctl c) const = 0;
    // Shows or hides a control.
    virtual void setVisible(Ctl c, bool visible) = 0;
    // Moves the focus to a control; the box's got-focus handler runs even in a hidden window.
    virtual void setFocus(Ctl c) = 0;
    // Selects part of a text box's text (start from 0, length in UTF-16 units).
    virtual void selectText(Ctl c, int start, int length) = 0;
    // Lets the window handle its pending keyboard, mouse and paint events.
    virtual void processEvents() = 0;
    // Folder that holds the program (and its settings file).
    virtual std::u16string programFolder() const = 0;
    // Starts a program with its arguments, without waiting; returns its process number.
    // Throws RuvoError when it cannot be started.
    virtual double startProgram(const std::u16string& program,
                                const std::vector<std::u16string>& args) = 0;
    // Shows the save dialog in folder dir; nullopt when the user cancels, an empty path when the
    // dialog is accepted without a name.
    virtual std::optional<std::u16string> askSaveFile(const std::u16string& dir) = 0;
    // Shows the printer dialog and prints the lines; throws RuvoError (32755 on cancel).
    virtual void printLines(const std::vector<std::u16string>& lines) = 0;
    // Closes the window the ordinary way, which ends the program.
    virtual void unload() = 0;
    // Ends the program at once, without any unload handling.
    virtual void endProgram() = 0;
    // Told each time a calculation has written its result lines; the chart window follows.
    virtual void resultsShown() {}
};

} // namespace ruvo
