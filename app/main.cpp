#include "ruvo_window.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    const bool hasDisplay = std::getenv("DISPLAY") != nullptr ||
                            std::getenv("WAYLAND_DISPLAY") != nullptr ||
                            std::getenv("QT_QPA_PLATFORM") != nullptr;
    if (!hasDisplay) {
        std::fputs("RUVO needs a desktop: no display was found (DISPLAY and WAYLAND_DISPLAY are "
                   "unset).\nStart it from a desktop session, or under a virtual X server with "
                   "'xvfb-run ruvo'.\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("RUVO"));
    ruvo::RUVO window(QCoreApplication::applicationDirPath());
    window.show();
    return QApplication::exec();
}
