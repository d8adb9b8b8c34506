#include "people_command.h"

#include "errors.h"
#include "file_io.h"
#include "people_csv.h"
#include "people_db.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <cstdio>
#include <string_view>

namespace ruvo::cli {

namespace {

void say(const QString& text) {
    const QByteArray bytes = text.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
}

int usage(const QString& problem) {
    say(QStringLiteral("ruvo --people: %1").arg(problem));
    say(QStringLiteral("使い方: ruvo --people export ファイル [--encoding utf-8|cp932]\n"
                       "        ruvo --people import ファイル [--skip-bad]\n"
                       "        ruvo --people backup ファイル\n"
                       "名簿: %1")
            .arg(PeopleDb::defaultPath()));
    return 2;
}

QString fileError(const RuvoError& e, const QString& path) {
    return QStringLiteral("%1: %2").arg(path, QString::fromStdU16String(errorText(e.number())));
}

} // namespace

bool wantsPeopleCommand(int argc, char* argv[]) {
    return argc > 1 && std::string_view(argv[1]) == "--people";
}

int runPeopleCommand(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("RUVO"));
    QStringList args = QCoreApplication::arguments().mid(2);
    if (args.size() < 2) return usage(QStringLiteral("命令とファイルを指定してください"));
    const QString verb = args.takeFirst();
    // The file name as given, so that names in any encoding reach the file system unchanged.
    const QString path = QFile::decodeName(QByteArray(argv[3]));
    args.removeFirst();
    bool skipBad = false;
    CsvEncoding encoding = CsvEncoding::Utf8;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == u"--skip-bad" && verb == u"import") {
            skipBad = true;
        } else if (a == u"--encoding" && verb == u"export" && !args.isEmpty()) {
            const QString e = args.takeFirst().toLower();
            if (e == u"utf-8" || e == u"utf8") {
                encoding = CsvEncoding::Utf8;
            } else if (e == u"cp932" || e == u"sjis" || e == u"shift_jis") {
                encoding = CsvEncoding::Cp932;
            } else {
                return usage(QStringLiteral("--encoding は utf-8 か cp932 です: %1").arg(e));
            }
        } else {
            return usage(QStringLiteral("使えないオプションです: %1").arg(a));
        }
    }
    if (verb != u"export" && verb != u"import" && verb != u"backup") {
        return usage(QStringLiteral("命令は export・import・backup のどれかです: %1").arg(verb));
    }

    try {
        if (verb == u"import") {
            QByteArray bytes;
            try {
                bytes = readWholeFile(path, kMaxPeopleCsvBytes);
            } catch (const RuvoError& e) {
                say(fileError(e, path));
                return 2;
            }
            PeopleDb db(PeopleDb::defaultPath());
            const CsvImportResult r = importPeopleCsv(db, bytes, skipBad);
            for (const CsvRowProblem& p : r.problems) {
                say(QStringLiteral("%1:%2: %3").arg(path).arg(p.line).arg(p.reason));
            }
            if (r.problems.empty() || skipBad) {
                say(QStringLiteral("%1 人を名簿に加えました").arg(r.imported));
            } else {
                say(QStringLiteral(
                        "正しくない行が %1 あります。何も加えていません (--skip-bad で正しい"
                        "行だけ加えます)")
                        .arg(r.problems.size()));
            }
            return r.problems.empty() ? 0 : 1;
        }
        PeopleDb db(PeopleDb::defaultPath());
        if (verb == u"backup") {
            db.backup(path);
            return 0;
        }
        const QByteArray bytes = writePeopleCsv(db.all(), encoding);
        try {
            writeWholeFile(path, bytes);
        } catch (const RuvoError& e) {
            say(fileError(e, path));
            return 2;
        }
        return 0;
    } catch (const PeopleError& e) {
        say(e.message());
        return 2;
    }
}

} // namespace ruvo::cli
