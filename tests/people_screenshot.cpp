// Draws the window 「名簿」 over a few invented people into a PNG, for the documentation:
//   people_screenshot OUT.png [--dark] [--import-problems]
// (QT_SCALE_FACTOR=2 for the high-density picture). --import-problems draws the dialog an import
// with bad rows shows instead.
#include "dark_palette.h"
#include "fonts.h"
#include "people_window.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

using namespace ruvo;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: people_screenshot OUT.png [--dark] [--import-problems]\n", stderr);
        return 2;
    }
    const QStringList options = QApplication::arguments().mid(2);
    if (options.contains(QStringLiteral("--dark"))) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(darkPalette());
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("people.db"));
    {
        PeopleDb db(path);
        auto add = [&](const char16_t* name, const char16_t* kana, QDate date,
                       std::optional<QTime> time, PersonSex sex, const char16_t* place,
                       bool opened) {
            Person p;
            p.name = QString::fromUtf16(name);
            p.kana = QString::fromUtf16(kana);
            p.birthDate = date;
            p.birthTime = time;
            p.sex = sex;
            p.birthplace = QString::fromUtf16(place);
            if (opened) p.lastOpened = QDateTime(QDate(2026, 12, 10), QTime(5, 30), Qt::UTC);
            db.add(p);
        };
        add(u"青木 美咲", u"あおき みさき", QDate(1992, 3, 8), QTime(14, 20), PersonSex::Female,
            u"神奈川県", true);
        add(u"井上 健太", u"いのうえ けんた", QDate(1985, 11, 23), std::nullopt, PersonSex::Male,
            u"福岡県", false);
        add(u"加藤 由紀子", u"かとう ゆきこ", QDate(1968, 7, 1), QTime(5, 5), PersonSex::Female,
            u"北海道", true);
        add(u"佐藤 一郎", u"さとう いちろう", QDate(1970, 1, 1), std::nullopt, PersonSex::None, u"",
            false);
        add(u"高橋 翔", u"たかはし しょう", QDate(2001, 9, 14), QTime(23, 45), PersonSex::Male,
            u"愛知県", false);
        add(u"山田 花子", u"やまだ はなこ", QDate(1984, 5, 12), QTime(23, 30), PersonSex::Female,
            u"大阪府", true);
    }
    if (options.contains(QStringLiteral("--import-problems"))) {
        const std::vector<CsvRowProblem> problems = {
            {4, QStringLiteral("birth_date にない日付です: 1984-13-01")},
            {9, QStringLiteral("name が空です")},
            {12, QStringLiteral("sex は m か f です: \"男\"")},
        };
        ImportProblemsDialog d(QStringLiteral("/home/user/名簿.csv"), problems, 218, false);
        d.setFont(proportionalGothicFont(10)); // as it shows over the list's window
        d.show();
        QTimer::singleShot(200, [&] {
            const bool ok = d.grab().save(QString::fromLocal8Bit(argv[1]));
            QApplication::exit(ok ? 0 : 1);
        });
        return QApplication::exec();
    }
    PeopleWindow w(path);
    w.show();
    w.findChild<QTableView*>(QStringLiteral("PeopleTable"))->selectRow(5);
    QTimer::singleShot(200, [&] {
        const bool ok = w.grab().save(QString::fromLocal8Bit(argv[1]));
        QApplication::exit(ok ? 0 : 1);
    });
    return QApplication::exec();
}
