#include "command_line.h"
#include "people_command.h"
#include "ruvo_window.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    // Options of the command line come first; then no window is made and no display is needed.
    // --people (the list of people) first: the other options take any argument starting "--".
    if (ruvo::cli::wantsPeopleCommand(argc, argv)) return ruvo::cli::runPeopleCommand(argc, argv);
    if (ruvo::cli::wantsCommandLine(argc, argv)) return ruvo::cli::runCommandLine(argc, argv);

    const bool hasDisplay = std::getenv("DISPLAY") != nullptr ||
                            std::getenv("WAYLAND_DISPLAY") != nullptr ||
                            std::getenv("QT_QPA_PLATFORM") != nullptr;
    if (!hasDisplay) {
        std::fputs("RUVO needs a desktop: no display was found (DISPLAY and WAYLAND_DISPLAY are "
                   "unset).\nStart it from a desktop session, or under a virtual X server with "
                   "'xvfb-run ruvo'.\nFor the command line without a window see 'ruvo --help'.\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("RUVO"));
    QApplication::setApplicationVersion(QStringLiteral(RUVO_VERSION));
    // Qt's own dialogs and buttons in Japanese, as the rest of the window; English without the
    // translations package.
    ruvo::installQtTranslations(app);
    ruvo::RUVO window(QCoreApplication::applicationDirPath());
    window.show();
    return QApplication::exec();
}
