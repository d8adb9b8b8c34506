#include "ruvo_window.h"

#include "app_icon.h"
#include "chart_window.h"
#include "errors.h"
#include "event_label.h"
#include "file_io.h"
#include "fonts.h"
#include "operations.h"
#include "people_window.h"
#include "prefectures.h"
#include "result_export.h"
#include "settings_file.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcutEvent>
#include <QStyle>
#include <QTimer>
#include <QTranslator>
#include <QValidator>
#include <algorithm>
#include <array>
#include <cstdlib>

namespace ruvo {

namespace {

// Layout is given in twips: 1440 a inch at 96 logical dpi is 15 twips a logical pixel.
constexpr int kTwipsPerPixel = 15;
constexpr int px(int twips) {
    return twips / kTwipsPerPixel;
}
QRect twipRect(int left, int top, int width, int height) {
    return {px(left), px(top), px(width), px(height)};
}

const QColor kGrey(224, 224, 224);
const QColor kDisabledText(109, 109, 109);

// What a screen reader says for each input and result control: its name, and a description of
// what it holds or takes. A label's name is followed by what it shows (updateAccessibleName).
struct ControlDescription {
    Ctl ctl;
    const char16_t* name;
    const char16_t* description;
};
constexpr std::array<ControlDescription, 29> kDescriptions{{
    {Ctl::TYMD, u"生年月日",
     u"西暦年・月・日を半角空白で区切って入力し、Enter で計算します (例 1984 5 12)"},
    {Ctl::TSTIRFx, u"節入日指定", u"節入日を 1～9、A～E の 1 文字で入力します"},
    {Ctl::BEnd, u"終了", u"プログラムを終了します"},
    {Ctl::LLYMD, u"生年月日の見出し", u"右の欄に生年月日を入力します"},
    {Ctl::Lbl0, u"計算した日付", u"計算した生年月日"},
    {Ctl::LWk, u"曜日", u"計算した日付の曜日"},
    {Ctl::LSTIR, u"節入日", u"その年の節入日の一覧、またはその月の節入日"},
    {Ctl::LSTIRFx, u"指定節入日", u"入力した節入日、または入力できる文字"},
    {Ctl::L1, u"日数", u"西暦 1 年 1 月 1 日からの日数"},
    {Ctl::L2, u"ユリウス日", u"計算した日付のユリウス日"},
    {Ctl::L1Y, u"年号表", u"明治から令和までの元年の西暦"},
    {Ctl::L4, u"干支", u"年・月・日の干支と、その番号"},
    {Ctl::L5, u"生日干", u"日干の陰陽"},
    {Ctl::L6, u"宿命星", u"年と月の宿命星"},
    {Ctl::L7, u"十二運星", u"年・月・日の十二運星"},
    {Ctl::L8, u"空亡", u"日の空亡"},
    {Ctl::L9, u"結果の予備行", u"使われていない結果の行"},
    {Ctl::LBsYMD, u"基準の生年月日",
     u"メモリ 0: 相対干支の基準の日付。クリックで入力、RUVO.INI を編集"},
    {Ctl::LM1, u"メモリ 1", u"記憶した日付。クリックで呼び出し、ダブルクリックで計算"},
    {Ctl::LM2, u"メモリ 2", u"記憶した日付。クリックで呼び出し、ダブルクリックで計算"},
    {Ctl::LM3, u"メモリ 3", u"記憶した日付。クリックで呼び出し、ダブルクリックで計算"},
    {Ctl::LM4, u"メモリ 4", u"記憶した日付。クリックで呼び出し、ダブルクリックで計算"},
    {Ctl::LM5, u"メモリ 5", u"記憶した日付。クリックで呼び出し、ダブルクリックで計算"},
    {Ctl::LM6, u"メモリ 6", u"記憶した日付。クリックで呼び出し、ダブルクリックで計算"},
    {Ctl::LM7, u"メモリ 7", u"記憶した日付。クリックで呼び出し、ダブルクリックで計算"},
    {Ctl::LM8, u"メモリ 8", u"記憶した日付。クリックで呼び出し、ダブルクリックで計算"},
    {Ctl::LM9, u"メモリ 9", u"記憶した日付。クリックで呼び出し、ダブルクリックで計算"},
    {Ctl::LM10, u"メモリ 10", u"記憶した日付。クリックで呼び出し、ダブルクリックで計算"},
    {Ctl::LMsg, u"メッセージ", u"エラーや、ファイルの操作の結果"},
}};

constexpr bool descriptionsInControlOrder() {
    for (size_t i = 0; i < kDescriptions.size(); ++i) {
        if (static_cast<size_t>(kDescriptions[i].ctl) != i) return false;
    }
    return kDescriptions.size() == Controls.size();
}
static_assert(descriptionsInControlOrder());

const ControlDescription& descriptionOf(Ctl c) {
    return kDescriptions[static_cast<size_t>(c)];
}

// The key code a handler takes: Enter, the modifier keys and F1..F24 their own codes
// (input_codes.h), letters and digits their ASCII code, any other key 0.
int16_t keyCode(const QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return KeyEnter;
    case Qt::Key_Shift:
        return KeyShift;
    case Qt::Key_Control:
        return KeyControl;
    case Qt::Key_Alt:
        return KeyAlt;
    default:
        break;
    }
    if (e->key() >= Qt::Key_F1 && e->key() <= Qt::Key_F24) {
        return static_cast<int16_t>(KeyF1 + (e->key() - Qt::Key_F1));
    }
    if (e->key() >= 0x20 && e->key() <= 0x7e) return static_cast<int16_t>(e->key());
    return 0;
}

// The modifier mask of a key press, counting the modifier key being pressed itself, so that
// holding two of Ctrl, Alt and Shift and pressing the third gives all three.
int16_t keyShiftMask(const QKeyEvent* e) {
    int mask = shiftMask(e->modifiers());
    if (e->key() == Qt::Key_Shift) mask |= ShiftMask;
    if (e->key() == Qt::Key_Control) mask |= CtrlMask;
    if (e->key() == Qt::Key_Alt) mask |= AltMask;
    return static_cast<int16_t>(mask);
}

// QMenuBar takes Alt plus the access key of every menu it holds, hidden ones included, and on
// such a key it puts itself into keyboard navigation and takes the keyboard focus even when the
// menu cannot open, so the keys that follow are lost to the control that had the focus. True
// for a key that belongs only to menus that are not shown: the window swallows it unused.
bool isHiddenMenuKey(const QMenuBar* bar, const QKeySequence& key) {
    bool hidden = false;
    for (const QAction* a : bar->actions()) {
        if (a->isSeparator() || QKeySequence::mnemonic(a->text()) != key) continue;
        if (a->isVisible()) return false;
        hidden = true;
    }
    return hidden;
}

// Keeps line breaks out of a single-line box, however they come (typed, pasted, dropped): each
// CR LF, CR or LF becomes one blank, so pasted lines stay apart as the date's parts do.
class LineBreaksToBlanks : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override {
        QString out;
        out.reserve(input.size());
        int newPos = pos;
        for (int i = 0; i < input.size(); ++i) {
            const QChar c = input[i];
            if (c == u'\r' && i + 1 < input.size() && input[i + 1] == u'\n') {
                if (i + 1 < pos) --newPos; // the pair shrinks to one blank before the cursor
                continue;                  // the LF that follows becomes the blank
            }
            out += (c == u'\r' || c == u'\n') ? QChar(u' ') : c;
        }
        input = out;
        pos = std::clamp(newPos, 0, static_cast<int>(out.size()));
        return Acceptable;
    }
};

// The name box of a file dialog (its completion list is the one that can stay on screen).
QLineEdit* fileNameBox(const QFileDialog* dialog) {
    return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

} // namespace

QPalette windowPalette(QPalette theme) {
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor text = group == QPalette::Disabled ? kDisabledText : QColor(Qt::black);
        theme.setColor(group, QPalette::Window, kGrey);
        theme.setColor(group, QPalette::WindowText, text);
        theme.setColor(group, QPalette::Button, kGrey);
        theme.setColor(group, QPalette::ButtonText, text);
        theme.setColor(group, QPalette::Base, Qt::white);
        theme.setColor(group, QPalette::Text, text);
        theme.setColor(group, QPalette::PlaceholderText, kDisabledText);
    }
    return theme;
}

bool installQtTranslations(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

RUVO::RUVO(const QString& programFolder, QWidget* parent)
    : QMainWindow(parent), programFolder_(programFolder) {
    // A file-size limit makes a save fail with its error instead of ending the program.
    ignoreFileSizeSignal();
    endProgram_ = [] { std::quick_exit(0); };
    createControls();
    createMenus();
    connectEvents();
    Form_Load();
}

RUVO::~RUVO() = default;

void RUVO::createControls() {
    setWindowTitle(QStringLiteral("四柱推命"));
    setWindowIcon(ruvoIcon());
    setFont(proportionalGothicFont(11.25));
    // The light grey with black text, as the window was drawn for: under a dark or high-contrast
    // theme the theme's light text on the grey could not be read.
    setPalette(windowPalette(palette()));

    surface_ = new QWidget(this);
    surface_->setObjectName(QStringLiteral("RUVO"));
    surface_->setFixedSize(px(13830), px(5610));
    surface_->setAutoFillBackground(true);
    surface_->installEventFilter(this);
    setCentralWidget(surface_);

    auto* lLYMD = addLabel(Ctl::LLYMD, 45, 90, 1005, 285);
    lLYMD->setCaption(QStringLiteral("生年月日"));
    lLYMD->setToolTip(QStringLiteral(" 西暦年  [空白]  月  [空白]  日 "));

    TYMD_ = new QLineEdit(surface_);
    TYMD_->setGeometry(twipRect(1230, 60, 1500, 360));
    TYMD_->setFont(gothicFont(12));
    TYMD_->setToolTip(QStringLiteral(" Enter  or  フォーム右クリック "));
    // Users type Western digits and blanks here: keep the input method off.
    TYMD_->setAttribute(Qt::WA_InputMethodEnabled, false);
    TYMD_->setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhPreferNumbers);
    TYMD_->setValidator(new LineBreaksToBlanks(TYMD_));
    controls_[Ctl::TYMD] = TYMD_;

    addLabel(Ctl::Lbl0, 2790, 120, 2595, 255, true);

    TSTIRFx_ = new QLineEdit(surface_);
    TSTIRFx_->setGeometry(twipRect(9750, 60, 585, 375));
    TSTIRFx_->setToolTip(QStringLiteral(" 節入日指定　1～9, A～E "));
    controls_[Ctl::TSTIRFx] = TSTIRFx_;

    BEnd_ = new QPushButton(QStringLiteral("終了"), surface_);
    BEnd_->setGeometry(twipRect(11220, 60, 780, 375));
    controls_[Ctl::BEnd] = BEnd_;

    addLabel(Ctl::LWk, 60, 540, 1155, 285);
    addLabel(Ctl::LSTIR, 1080, 540, 7410, 285, true);
    auto* lSTIRFx = addLabel(Ctl::LSTIRFx, 8730, 540, 2475, 255, true);
    lSTIRFx->setCaption(QStringLiteral("1～9, A～E"));
    lSTIRFx->setToolTip(QStringLiteral(" 1～9, A～E "));
    addLabel(Ctl::L1, 60, 930, 5250, 285);
    addLabel(Ctl::L2, 60, 1350, 5250, 285);
    addLabel(Ctl::L1Y, 7860, 1230, 5925, 2235);
    addLabel(Ctl::L4, 60, 1980, 7725, 285);
    addLabel(Ctl::L5, 45, 2325, 6525, 285)->setCaption(QStringLiteral(" "));
    addLabel(Ctl::L6, 45, 2655, 6555, 285);
    addLabel(Ctl::L7, 45, 2985, 6555, 285);
    addLabel(Ctl::L8, 45, 3315, 6555, 285);
    addLabel(Ctl::L9, 60, 3660, 7185, 285);
    addLabel(Ctl::LBsYMD, 60, 4260, 1440, 240)
        ->setToolTip(QStringLiteral(" クリックで入力   RUVO.INIを編集 "));
    auto* lm1 = addLabel(Ctl::LM1, 60, 4575, 1440, 240);
    lm1->setCaption(QStringLiteral("1234 56 78"));
    lm1->setToolTip(
        QStringLiteral(" 左クリック ,  左ダブルクリック ,  Alt + 左クリック ,  右クリック "));
    constexpr std::array<int, 5> lefts{60, 1590, 3090, 4590, 6090};
    for (int k = 2; k <= 10; ++k) {
        const int col = (k - 1) % 5;
        const int top = k <= 5 ? 4575 : 4920;
        addLabel(slotLabel(k), lefts[static_cast<size_t>(col)], top, col == 0 ? 1440 : 1410, 240);
    }
    addLabel(Ctl::LMsg, 60, 5250, 8145, 240);

    for (auto& [c, w] : controls_) {
        const std::string_view name = controlName(c);
        w->setObjectName(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    }
    // Only the date box, the button and the solar-term-day box take the focus.
    setTabOrder(TYMD_, BEnd_);
    setTabOrder(BEnd_, TSTIRFx_);
    describeControls();
}

void RUVO::describeControls() {
    // The captions before the two boxes are their labels, for screen readers and focus alike.
    qobject_cast<EventLabel*>(controls_.at(Ctl::LLYMD))->setBuddy(TYMD_);
    qobject_cast<EventLabel*>(controls_.at(Ctl::LSTIRFx))->setBuddy(TSTIRFx_);
    for (const ControlDescription& d : kDescriptions) {
        controls_.at(d.ctl)->setAccessibleDescription(QString::fromUtf16(d.description));
        updateAccessibleName(d.ctl);
    }
}

void RUVO::updateAccessibleName(Ctl c) {
    // A box or button is named by what it is (its text is its value); a label by what it is
    // followed by what it shows, since a set name takes the place of the label's text.
    QWidget* w = controls_.at(c);
    QString name = QString::fromUtf16(descriptionOf(c).name);
    if (const auto* l = qobject_cast<EventLabel*>(w)) {
        const QString shown = l->caption().simplified();
        if (!shown.isEmpty()) name += QStringLiteral("： ") + shown;
    }
    if (w->accessibleName() != name) w->setAccessibleName(name);
}

void RUVO::fitInto(const QRect& available) {
    // The window's outer size around the surface alone: the surface, the menu bar and the
    // frame the window manager adds (known once shown; before, a title bar is assumed).
    const QSize frame = isVisible() ? frameGeometry().size() - geometry().size()
                                    : QSize(0, style()->pixelMetric(QStyle::PM_TitleBarHeight));
    const QSize whole(surface_->width() + frame.width(),
                      surface_->height() + menuBar()->sizeHint().height() + frame.height());
    const bool fits = whole.width() <= available.width() && whole.height() <= available.height();
    if (fits) {
        if (scroll_ == nullptr) return; // as made: nothing changes
        setCentralWidget(scroll_->takeWidget());
        surface_->show(); // a widget given a new parent is hidden until shown
        scroll_->deleteLater();
        scroll_ = nullptr;
        layout()->activate();
        adjustSize();
        return;
    }
    if (scroll_ == nullptr) {
        scroll_ = new QScrollArea(this);
        scroll_->setObjectName(QStringLiteral("RUVOScroll"));
        scroll_->setFrameShape(QFrame::NoFrame);
        scroll_->setBackgroundRole(QPalette::Window);
        // A click on the surface leaves the focus where it was, as without the scroll area.
        scroll_->setFocusPolicy(Qt::NoFocus);
        QWidget* surface = takeCentralWidget();
        scroll_->setWidget(surface);
        setCentralWidget(scroll_);
    }
    // The window's least size follows the scroll area now, not the fixed surface.
    layout()->activate();
    // A scroll bar along one side takes room from the other: count it where the other side fits.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
    QSize size(std::min(whole.width(), available.width()),
               std::min(whole.height(), available.height()));
    if (whole.width() > available.width())
        size.setHeight(std::min(size.height() + bar, available.height()));
    if (whole.height() > available.height())
        size.setWidth(std::min(size.width() + bar, available.width()));
    resize(size - frame);
    move(available.topLeft());
}

QFileDialog* RUVO::CommonDialog1() {
    // Made at its first use, then kept for the life of the window, so that it offers the folder
    // and file name chosen last; making it at start would slow the start for a rare command.
    if (dialog_ != nullptr) return dialog_;
    dialog_ = new QFileDialog(this);
    dialog_->setObjectName(QStringLiteral("CommonDialog1"));
    dialog_->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog_->setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog_->setAcceptMode(QFileDialog::AcceptSave);
    dialog_->setFileMode(QFileDialog::AnyFile);
    dialog_->setNameFilter(QStringLiteral("Txt  ( *.txt )"));
    // QFileDialog squeezes runs of blanks in a filter: show the type with its two blanks.
    if (auto* types = dialog_->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
        types->setItemText(0, QStringLiteral("Txt  ( *.txt )"));
    }
    // The name box's completion list is a window of its own: closed with the dialog, or it
    // stays over the main window and takes the next key press.
    connect(dialog_, &QDialog::finished, this, [this] {
        const QLineEdit* nameBox = fileNameBox(dialog_);
        if (nameBox != nullptr && nameBox->completer() != nullptr &&
            nameBox->completer()->popup() != nullptr) {
            nameBox->completer()->popup()->hide();
        }
    });
    return dialog_;
}

EventLabel* RUVO::addLabel(Ctl c, int left, int top, int width, int height, bool centred) {
    auto* l = new EventLabel(surface_);
    l->setGeometry(twipRect(left, top, width, height));
    if (centred) l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, kGrey);
    l->setPalette(pal);
    controls_[c] = l;
    return l;
}

QAction* RUVO::addAction(QMenu* menu, const QString& name, const QString& caption,
                         const QKeySequence& shortcut, std::function<void()> handler) {
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    a->setShortcut(shortcut);
    a->setShortcutContext(Qt::WindowShortcut);
    connect(a, &QAction::triggered, this, [this, a, menu, h = std::move(handler)] {
        // A command acts only while its item and the menu above it are shown and enabled.
        const QAction* top = menu->menuAction();
        const Action action(*this);
        if (a->isVisible() && a->isEnabled() && top->isVisible() && top->isEnabled()) h();
    });
    menu->addAction(a);
    actions_[name] = a;
    return a;
}

void RUVO::createMenus() {
    QMenuBar* bar = menuBar();
    auto menu = [&](const QString& name, const QString& caption, bool shown) {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(name);
        m->menuAction()->setObjectName(name);
        m->menuAction()->setVisible(shown);
        m->menuAction()->setEnabled(shown);
        actions_[name] = m->menuAction();
        return m;
    };
    auto on = [this](auto fn) { return [this, fn] { fn(s_, *this); }; };

    QMenu* file = menu(QStringLiteral("TtlFile"), QStringLiteral("ファイル (&F)"), true);
    addAction(file, QStringLiteral("FRc"), QStringLiteral("データ保存  (&S)"), {}, on(FRc_Click));
    addAction(file, QStringLiteral("FPsRc"), QStringLiteral("データ追加保存  (&A)"), {},
              on(FPsRc_Click));
    addAction(file, QStringLiteral("FPrnt"), QStringLiteral("印刷  (&P)"), {}, on(FPrnt_Click))
        ->setVisible(false);
    addAction(file, QStringLiteral("INIFEdt"), QStringLiteral("NIファイルの編集 (&E)"),
              QKeySequence(Qt::CTRL | Qt::Key_I), on(INIFEdt_Click));
    addAction(file, QStringLiteral("INIFNew"), QStringLiteral("INIファイルで初期化 (&I)"),
              QKeySequence(Qt::CTRL | Qt::Key_N), on(INIFNew_Click));
    addAction(file, QStringLiteral("INIFRc"), QStringLiteral("INIファイルに記録 (&R)"),
              QKeySequence(Qt::CTRL | Qt::Key_R), on(INIFRc_Click))
        ->setVisible(false);
    addAction(file, QStringLiteral("PgEnd"), QStringLiteral("終了  (&X)"), {}, on(PgEnd_Click));

    QMenu* mem = menu(QStringLiteral("TtlMmry"), QStringLiteral("メモリ (&M)"), false);
    addAction(mem, QStringLiteral("Mmry1MvP"), QStringLiteral("1メモリ移動 ＋ (&P)"),
              QKeySequence(Qt::Key_F11), on(Mmry1MvP_Click));
    addAction(mem, QStringLiteral("Mmry1MvM"), QStringLiteral("1メモリ移動 － (&M)"),
              QKeySequence(Qt::Key_F12), on(Mmry1MvM_Click));

    QMenu* stir = menu(QStringLiteral("TtlSTIR"), QStringLiteral("節入り (&S)"), true);
    addAction(stir, QStringLiteral("STIRN"), QStringLiteral("節入なし  (&N)"),
              QKeySequence(Qt::Key_F4), on(STIRN_Click));
    addAction(stir, QStringLiteral("STIRM"), QStringLiteral("月節入り  (&M)"),
              QKeySequence(Qt::Key_F5), on(STIRM_Click));
    addAction(stir, QStringLiteral("STIRY"), QStringLiteral("年節入り  (&Y)"),
              QKeySequence(Qt::Key_F6), on(STIRY_Click));
    addAction(stir, QStringLiteral("STIRD"), QStringLiteral("節入日  (&D)"),
              QKeySequence(Qt::Key_F7), on(STIRD_Click));
    addAction(stir, QStringLiteral("STIRFx"), QStringLiteral("節入日指定  (&F)"),
              QKeySequence(Qt::Key_F8), on(STIRFx_Click));

    QMenu* chart = menu(QStringLiteral("TtlChart"), QStringLiteral("命式 (&C)"), true);
    addAction(chart, QStringLiteral("ChartShow"), QStringLiteral("命式を表示  (&C)"),
              QKeySequence(Qt::Key_F9), [this] { showChartWindow(); });
    addAction(chart, QStringLiteral("PeopleShow"), QStringLiteral("名簿  (&L)"),
              QKeySequence(Qt::CTRL | Qt::Key_L), [this] { showPeopleWindow(); });

    QMenu* rel = menu(QStringLiteral("TtlSTKNS"), QStringLiteral("相対干支 (&K)"), false);
    addAction(rel, QStringLiteral("BsKNSTr"), QStringLiteral("基準生日干支  (&B)"),
              QKeySequence(Qt::Key_F2), on(BsKNSTr_Click));
    addAction(rel, QStringLiteral("ToKNS"), QStringLiteral("相対干支  (&K)"),
              QKeySequence(Qt::Key_F3), on(ToKNS_Click));
}

void RUVO::connectEvents() {
    TYMD_->installEventFilter(this);
    TSTIRFx_->installEventFilter(this);
    BEnd_->installEventFilter(this);
    installEventFilter(this);
    menuBar()->installEventFilter(this);
    connect(TSTIRFx_, &QLineEdit::textChanged, this, [this] { TSTIRFx_Change(s_, *this); });
    connect(BEnd_, &QPushButton::clicked, this, [this] { BEnd_Click(s_, *this); });

    auto* lSTIR = static_cast<EventLabel*>(controls_[Ctl::LSTIR]);
    connect(lSTIR, &EventLabel::clicked, this, [this] { LSTIR_Click(s_, *this); });
    auto* lSTIRFx = static_cast<EventLabel*>(controls_[Ctl::LSTIRFx]);
    connect(lSTIRFx, &EventLabel::clicked, this, [this] { LSTIRFx_Click(s_, *this); });

    for (int16_t n = 0; n <= 10; ++n) {
        auto* l = static_cast<EventLabel*>(controls_[slotLabel(n)]);
        connect(l, &EventLabel::pressed, this, [this, n](int button, int shift) {
            const Action action(*this);
            LM_MouseDown(s_, *this, n, static_cast<int16_t>(button), static_cast<int16_t>(shift));
        });
        connect(l, &EventLabel::doubleClicked, this, [this, n] {
            const Action action(*this);
            LM_DblClick(s_, *this, n);
        });
    }
}

void RUVO::Form_Load() {
    formLoadStart(s_, *this);

    // Centre the whole window, frame and menu bar included, on the screen.
    adjustSize();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize outer = frameGeometry().size();
    if (screen != nullptr) {
        const QRect sg = screen->geometry();
        const int left = centredEdge(sg.width() * double(kTwipsPerPixel),
                                     outer.width() * double(kTwipsPerPixel));
        const int top = centredEdge(sg.height() * double(kTwipsPerPixel),
                                    outer.height() * double(kTwipsPerPixel));
        move(sg.left() + left / kTwipsPerPixel, sg.top() + top / kTwipsPerPixel);
    }

    if (screen != nullptr) fitInto(screen->availableGeometry());
    setText(Ctl::L1Y, eraTable());
    INILoad(s_, *this);
    TYMD_->setFocus();
}

QWidget* RUVO::control(Ctl c) const {
    return controls_.at(c);
}

QAction* RUVO::action(const QString& name) const {
    auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

std::u16string RUVO::text(Ctl c) const {
    QWidget* w = controls_.at(c);
    if (auto* l = qobject_cast<EventLabel*>(w)) return l->caption().toStdU16String();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().toStdU16String();
    if (auto* b = qobject_cast<QPushButton*>(w)) return b->text().toStdU16String();
    return {};
}

void RUVO::setText(Ctl c, const std::u16string& t) {
    QWidget* w = controls_.at(c);
    const QString q = QString::fromStdU16String(t);
    if (auto* l = qobject_cast<EventLabel*>(w)) {
        l->setCaption(q);
        updateAccessibleName(c);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(q);
    } else if (auto* b = qobject_cast<QPushButton*>(w)) {
        b->setText(q);
    }
}

void RUVO::setToolTip(Ctl c, const std::u16string& t) {
    controls_.at(c)->setToolTip(QString::fromStdU16String(t));
}

bool RUVO::isVisible(Ctl c) const {
    return !controls_.at(c)->isHidden();
}

void RUVO::setVisible(Ctl c, bool visible) {
    controls_.at(c)->setVisible(visible);
}

void RUVO::setFocus(Ctl c) {
    QWidget* w = controls_.at(c);
    w->setFocus(Qt::OtherFocusReason);
    // A hidden window gets no focus events; the got-focus handlers still run.
    if (!w->isVisible() || !isActiveWindow()) {
        if (c == Ctl::TYMD) TYMD_GotFocus(s_);
        if (c == Ctl::TSTIRFx) TSTIRFx_GotFocus(s_);
    }
}

void RUVO::selectText(Ctl c, int start, int length) {
    if (auto* e = qobject_cast<QLineEdit*>(controls_.at(c))) e->setSelection(start, length);
}

void RUVO::processEvents() {
    QCoreApplication::processEvents();
}

std::u16string RUVO::programFolder() const {
    return programFolder_.toStdU16String();
}

double RUVO::startProgram(const std::u16string& program, const std::vector<std::u16string>& args) {
    QStringList list;
    for (const auto& a : args)
        list << QString::fromStdU16String(a);
    qint64 pid = 0;
    if (!QProcess::startDetached(QString::fromStdU16String(program), list, QString(), &pid)) {
        throw RuvoError(err::FileNotFound);
    }
    return static_cast<double>(pid);
}

std::optional<std::u16string> RUVO::askSaveFile(const std::u16string& dir) {
    QFileDialog* dialog = CommonDialog1();
    dialog->setDirectory(QString::fromStdU16String(dir));
    if (!lastSaveFile_.isEmpty()) dialog->selectFile(lastSaveFile_);
    const int result = dialog->exec();
    // The keys go back to the window, which held them before the dialog; where the name box's
    // completion list held them last, closing it hands them to no window at all.
    if (!isActiveWindow()) activateWindow();
    if (result != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog->selectedFiles();
    // Accepted with an empty name: no file was chosen, which the save reports (53).
    const QLineEdit* nameBox = fileNameBox(dialog);
    if ((nameBox != nullptr && nameBox->text().isEmpty()) || files.isEmpty() ||
        files.first().isEmpty()) {
        return std::u16string();
    }
    lastSaveFile_ = QFileInfo(files.first()).fileName();
    return files.first().toStdU16String();
}

void RUVO::printLines(const std::vector<std::u16string>& lines) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setColorMode(QPrinter::Color);
    if (!printOutputFile_.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printOutputFile_);
    }
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    if (dialog.exec() != QDialog::Accepted) throw RuvoError(err::Cancelled);
    if (!printOutputFile_.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printOutputFile_);
    } else if (printer.outputFormat() == QPrinter::PdfFormat &&
               printer.outputFileName().isEmpty()) {
        // No printer on this desktop: the page goes to a PDF file in the data folder.
        printer.setOutputFileName(QString::fromStdU16String(s_.DtDr) + QStringLiteral("/RUVO.pdf"));
    }
    printer.setColorMode(QPrinter::Color);

    QPainter painter;
    if (!painter.begin(&printer)) throw RuvoError(err::PrinterError);
    painter.setFont(gothicFont(14));
    painter.setPen(QColor(0, 0, 255));
    const double dotsPerMm = printer.resolution() / 25.4;
    const int left = qRound(15 * dotsPerMm);
    int top = qRound(15 * dotsPerMm);
    const QFontMetrics fm(painter.font(), &printer);
    for (const auto& line : lines) {
        painter.drawText(left, top + fm.ascent(), QString::fromStdU16String(line));
        top += fm.height();
    }
    if (!painter.end()) throw RuvoError(err::PrinterError);
}

void RUVO::resultsShown() {
    calculated_ = true;
    chartStale_ = true;
    if (actionDepth_ == 0) updateChart();
}

void RUVO::updateChart() {
    // A closed chart window is brought up to date when it opens again.
    if (!chartStale_ || chart_ == nullptr || !chart_->isVisible()) return;
    chartStale_ = false;
    ++chartUpdates_;
    chart_->setDate(s_.Yr, s_.Mn, s_.Dy, s_.YKNS, s_.MKNS);
}

void RUVO::showChartWindow() {
    if (chart_ == nullptr) {
        chart_ = new ChartWindow(this);
        connect(chart_, &ChartWindow::addPersonRequested, this, [this] {
            const chart::Chart& c = *chart_->chart();
            Person draft;
            draft.birthDate = QDate(c.birth.year, c.birth.month, c.birth.day);
            if (c.birth.hour) draft.birthTime = QTime(*c.birth.hour, c.birth.minute.value_or(0));
            draft.sex = static_cast<PersonSex>(c.birth.sex);
            if (c.settings.clockFix != chart::ClockFix::None)
                draft.longitude = c.settings.longitude;
            showPeopleWindow();
            people_->addPerson(draft);
        });
        chartStale_ = calculated_;
    }
    chart_->show();
    updateChart();
    chart_->raise();
    chart_->activateWindow();
}

void RUVO::showPeopleWindow() {
    if (people_ == nullptr) {
        people_ = new PeopleWindow(PeopleDb::defaultPath(), this);
        connect(people_, &PeopleWindow::personOpened, this,
                [this](const Person& p) { openPerson(p); });
    }
    people_->show();
    people_->raise();
    people_->activateWindow();
}

void RUVO::openPerson(const Person& p) {
    const int y = p.birthDate.year(), m = p.birthDate.month(), d = p.birthDate.day();
    TYMD_->setText(QStringLiteral("%1 %2 %3").arg(y).arg(m).arg(d));
    TYMD_KeyDown(s_, *this, KeyEnter, 0);
    showChartWindow();
    // The chart takes the person's own date, whatever the main window made of it.
    const bool calculated = s_.Yr == y && s_.Mn == m && s_.Dy == d;
    chart_->setPerson(y, m, d, calculated ? s_.YKNS : 0, calculated ? s_.MKNS : 0,
                      p.birthTime ? p.birthTime->toString(u"HH:mm") : QString(),
                      static_cast<chart::Sex>(p.sex), personLongitude(p));
}

void RUVO::unload() {
    close();
}

void RUVO::endProgram() {
    endProgram_();
}

bool RUVO::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        const Action action(*this);
        // Key preview: the window sees every key before the control that has the focus.
        auto* ke = static_cast<QKeyEvent*>(event);
        if (watched == this || watched == TYMD_ || watched == TSTIRFx_ || watched == BEnd_) {
            if (watched != this || focusWidget() == nullptr) {
                Form_KeyDown(s_, *this, keyCode(ke), keyShiftMask(ke));
            }
        }
        if (watched == TYMD_ && keyCode(ke) == KeyEnter) {
            TYMD_KeyDown(s_, *this, KeyEnter, keyShiftMask(ke));
            return true;
        }
        if (watched == TSTIRFx_) TSTIRFx_KeyDown(s_, *this, keyCode(ke), keyShiftMask(ke));
        if (watched == TSTIRFx_ && keyCode(ke) == KeyEnter) return true;
        break;
    }
    case QEvent::Shortcut:
        // Alt plus the access key of a hidden menu does nothing at all.
        if (watched == menuBar() &&
            isHiddenMenuKey(menuBar(), static_cast<QShortcutEvent*>(event)->key())) {
            return true;
        }
        break;
    case QEvent::FocusIn:
        if (watched == TYMD_) TYMD_GotFocus(s_);
        if (watched == TSTIRFx_) TSTIRFx_GotFocus(s_);
        break;
    case QEvent::MouseButtonRelease:
        if (watched == TSTIRFx_) {
            QTimer::singleShot(0, this, [this] { TSTIRFx_Click(s_, *this); });
        }
        break;
    case QEvent::MouseButtonPress:
        if (watched == surface_) {
            const Action action(*this);
            auto* me = static_cast<QMouseEvent*>(event);
            Form_MouseDown(s_, *this, static_cast<int16_t>(buttonCode(me->button())),
                           static_cast<int16_t>(shiftMask(me->modifiers())));
            return true;
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void RUVO::closeEvent(QCloseEvent* event) {
    // Nothing is saved when the window closes.
    event->accept();
}

} // namespace ruvo
