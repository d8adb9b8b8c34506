// The smallest Qt window to set RUVO's start-up time and memory against: a main window with a
// menu bar of one menu and one label, nothing else. It prints nothing.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bare_window"));
    window.menuBar()
        ->addMenu(QStringLiteral("File"))
        ->addAction(QStringLiteral("Quit"), &app, &QApplication::quit);
    window.setCentralWidget(new QLabel(QStringLiteral("bare window")));
    window.resize(922, 400); // about the size of RUVO's window
    window.show();
    return QApplication::exec();
}
