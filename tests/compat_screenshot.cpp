// Draws the window 「相性」 over two invented people into a PNG, and its printed page as PDF, for
// the documentation:
//   compat_screenshot OUT.png [--dark] [--pdf OUT.pdf]   (QT_SCALE_FACTOR=2 for high density)
#include "compat_window.h"
#include "dark_palette.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

using namespace ruvo;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: compat_screenshot OUT.png [--dark] [--pdf OUT.pdf]\n", stderr);
        return 2;
    }
    QString pdf;
    for (int k = 2; k < argc; ++k) {
        const QByteArray a(argv[k]);
        if (a == "--pdf" && k + 1 < argc) pdf = QString::fromLocal8Bit(argv[++k]);
        if (a != "--dark") continue;
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(darkPalette());
    }
    // The chart settings as shipped, not the user's.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    Person a;
    a.name = QStringLiteral("山田 花子");
    a.birthDate = QDate(1984, 5, 12);
    a.birthTime = QTime(23, 30);
    a.sex = PersonSex::Female;
    Person b;
    b.name = QStringLiteral("井上 健太");
    b.birthDate = QDate(1985, 11, 23);
    b.birthTime = QTime(8, 15);
    b.sex = PersonSex::Male;
    CompatWindow w;
    if (!w.setPeople(a, b)) {
        std::fprintf(stderr, "%s\n", w.message().toLocal8Bit().constData());
        return 1;
    }
    if (!pdf.isEmpty()) {
        if (const auto error = w.exportPdf(pdf)) {
            std::fprintf(stderr, "%s\n", error->toLocal8Bit().constData());
            return 1;
        }
    }
    w.show();
    QTimer::singleShot(200, [&] {
        const bool ok = w.grab().save(QString::fromLocal8Bit(argv[1]));
        QApplication::exit(ok ? 0 : 1);
    });
    return QApplication::exec();
}
