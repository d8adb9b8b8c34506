// Fixtures of the window tests: the real window in a program folder of its own, the answerer of
// a modal dialog a test expects, and a watchdog that fails the test at once when a modal dialog
// opens that no test expects (instead of leaving the command blocked in it until the timeout).
#pragma once

#include "ruvo_window.h"
#include "test_support.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace ruvo::test {

// How many ModalAnswer objects are alive: while there is one, a modal dialog is expected.
inline int& expectedDialogs() {
    static int count = 0;
    return count;
}

// Closes a modal widget the way its user would give up on it.
inline void closeModal(QWidget* modal) {
    if (auto* d = qobject_cast<QDialog*>(modal))
        d->reject();
    else
        modal->close();
}

// Answers the next modal dialog from a timer while a command waits in it. A dialog that never
// shows leaves `seen` false once the command has returned, so the test fails instead of hanging;
// a dialog that is still open a while after the answer is closed and reported as `stuck`.
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(QWidget*)> act) : act_(std::move(act)) {
        ++expectedDialogs();
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr) return;
            if (!seen) {
                seen = true;
                className = QString::fromLatin1(modal->metaObject()->className());
                answered_ = modal;
                act_(modal);
            } else if (modal == answered_ && ++ticksAfter_ > 100) {
                stuck = true;
                timer_.stop();
                closeModal(modal);
            }
        });
        timer_.start();
    }
    ~ModalAnswer() { --expectedDialogs(); }
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;

    bool seen = false;
    bool stuck = false;
    QString className;

private:
    std::function<void(QWidget*)> act_;
    QTimer timer_;
    QWidget* answered_ = nullptr;
    int ticksAfter_ = 0;
};

// Watches for modal dialogs while no ModalAnswer expects one. Such a dialog is closed at once,
// so the command waiting in it returns, and reported: by default as a failure of the running
// test, or to the handler a test of the watchdog itself installs.
class DialogWatchdog {
public:
    using Report = std::function<void(const QString& what)>;

    DialogWatchdog() {
        report_ = [](const QString& what) { QTest::qFail(qPrintable(what), __FILE__, __LINE__); };
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || expectedDialogs() > 0) return;
            const QString what = QStringLiteral("a dialog nobody expected opened: %1 \"%2\"")
                                     .arg(QString::fromLatin1(modal->metaObject()->className()),
                                          modal->windowTitle());
            closeModal(modal);
            report_(what);
        });
        timer_.start();
    }
    DialogWatchdog(const DialogWatchdog&) = delete;
    DialogWatchdog& operator=(const DialogWatchdog&) = delete;

    void setReport(Report report) { report_ = std::move(report); }

private:
    Report report_;
    QTimer timer_;
};

// The window over a fresh program folder, shown and active. iniText, when not null, is written
// as RUVO.INI in CP932 before the window is made; "%D" in it stands for the program folder.
// Ending the program only records it: a test that ends it sets mayEnd first, any other one fails.
struct Window {
    QTemporaryDir dir;
    DialogWatchdog watchdog;
    std::unique_ptr<RUVO> w;
    bool ended = false;
    bool mayEnd = false;

    explicit Window(const QString& iniText = QString()) {
        if (!iniText.isNull()) writeIni(iniText);
        w = std::make_unique<RUVO>(dir.path());
        w->setEndProgramAction([this] {
            ended = true;
            if (!mayEnd) QTest::qFail("the program was ended", __FILE__, __LINE__);
        });
        w->show();
        if (!QTest::qWaitForWindowActive(w.get())) qFatal("window did not become active");
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The path of a file in the program folder, and of its settings file.
    QString path(const QString& name) const { return dir.filePath(name); }
    QString iniPath() const { return path(QStringLiteral("RUVO.INI")); }
    void writeIni(const QString& text) const {
        QString t = text;
        t.replace(QStringLiteral("%D"), dir.path());
        QFile file(iniPath());
        const QByteArray bytes = cp932(t);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write RUVO.INI");
    }

    QString text(Ctl c) const { return qs(w->text(c)); }
    QLineEdit* box(Ctl c) const { return qobject_cast<QLineEdit*>(w->control(c)); }
    QLineEdit* dateBox() const { return box(Ctl::TYMD); }
    QWidget* label(int slot) const { return w->control(slotLabel(slot)); }
    // The window's surface, also when it sits in a scroll area (a screen smaller than the window).
    QWidget* surface() const { return w->findChild<QWidget*>(QStringLiteral("RUVO")); }
    QString slotText(int n) const { return qs(w->state().Mmry[static_cast<size_t>(n)]); }

    // Types a date into the emptied date box, key by key.
    void type(const QString& date) const {
        dateBox()->clear();
        QTest::keyClicks(dateBox(), date);
    }
    // Types a date and presses Enter.
    void enter(const QString& date) const {
        type(date);
        QTest::keyClick(dateBox(), Qt::Key_Return);
    }
    // A key pressed wherever the focus is, as the user would.
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) const {
        QTest::keyClick(QApplication::focusWidget(), k, m);
    }
    // Parks the focus on the button, so a command that gives it to the date box shows.
    void focusButton() const {
        w->control(Ctl::BEnd)->setFocus();
        if (w->focusWidget() != w->control(Ctl::BEnd)) qFatal("the button did not take the focus");
    }
    void rightClickSurface() const {
        QTest::mouseClick(surface(), Qt::RightButton, {}, QPoint(px(12000), px(4500)));
    }
    // A length in twips as pixels of the window.
    static int px(int twips) { return twips / 15; }
};

} // namespace ruvo::test
