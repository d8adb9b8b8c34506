#include "people_csv.h"

#include "cp932.h"
#include "errors.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <cmath>
#include <map>

namespace ruvo {

namespace {

enum Column { Name, Kana, BirthDate, BirthTime, Sex, Birthplace, Longitude, Note, ColumnCount };

struct Record {
    int line = 0;
    QStringList fields;
};

// Splits CSV text into records; a quoted field may hold commas, quotes ("") and line breaks.
// A record that cannot be read (a quote inside an unquoted field, a quote never closed) becomes
// a problem of its line, and reading goes on at the next line.
void splitRecords(const QString& text, std::vector<Record>& records,
                  std::vector<CsvRowProblem>& problems) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    int line = 1;
    while (i < n) {
        Record r;
        r.line = line;
        QString field;
        bool bad = false;
        bool atFieldStart = true;
        bool endOfRecord = false;
        while (!endOfRecord) {
            if (i >= n) {
                r.fields << field;
                break;
            }
            const QChar c = text[i];
            if (atFieldStart && c == u'"') {
                // Quoted field: up to the closing quote.
                ++i;
                bool closed = false;
                while (i < n) {
                    if (text[i] == u'"') {
                        if (i + 1 < n && text[i + 1] == u'"') {
                            field += u'"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    if (text[i] == u'\n') ++line;
                    field += text[i++];
                }
                if (!closed) {
                    problems.push_back({r.line, QStringLiteral("引用符 \" が閉じていません")});
                    return; // the rest of the file is inside the open quote
                }
                atFieldStart = false;
                if (i < n && text[i] != u',' && text[i] != u'\r' && text[i] != u'\n') bad = true;
                continue;
            }
            if (c == u',') {
                r.fields << field;
                field.clear();
                atFieldStart = true;
                ++i;
            } else if (c == u'\r' || c == u'\n') {
                r.fields << field;
                if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
                ++i;
                ++line;
                endOfRecord = true;
            } else {
                if (c == u'"') bad = true;
                field += c;
                atFieldStart = false;
                ++i;
            }
        }
        if (bad) {
            problems.push_back(
                {r.line,
                 QStringLiteral("引用符 \" の使い方が正しくありません (欄の中の \" は欄全体を "
                                "\"…\" で囲み \"\" と書きます)")});
            continue;
        }
        if (r.fields.size() == 1 && r.fields[0].isEmpty()) continue; // a blank line
        records.push_back(std::move(r));
    }
}

QString decode(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
        return text;
    }
    try {
        return QString::fromStdU16String(fromCp932(bytes));
    } catch (const RuvoError&) {
        throw PeopleError(
            QStringLiteral("CSV が UTF-8 ではなく、CP932 に変換する仕組みもこのシステムに"
                           "ありません"));
    }
}

// A spreadsheet reads a cell that begins with = + - @ (or a tab or carriage return) as a formula,
// which a name or note from a stranger could use to run a command on the reader's machine. Such
// a cell is written with one ' before it, which the spreadsheet shows as text. So that our own
// import gives back exactly what was exported, a cell made of 's before such a character is
// guarded too, and the import removes one ' from any cell of that form: a note "-" goes out as
// "'-" and comes back as "-", a note "'-" goes out as "''-" and comes back as "'-".
bool looksLikeFormula(QStringView cell) {
    qsizetype i = 0;
    while (i < cell.size() && cell[i] == u'\'')
        ++i;
    if (i == cell.size()) return false;
    const QChar c = cell[i];
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

QString guarded(const QString& cell) {
    return looksLikeFormula(cell) ? u'\'' + cell : cell;
}

QString unguarded(const QString& cell) {
    return cell.startsWith(u'\'') && looksLikeFormula(QStringView(cell).mid(1)) ? cell.mid(1)
                                                                                : cell;
}

// The person of one row, or the reason it is not one.
QString readPerson(const QStringList& f, const std::array<int, ColumnCount>& at, Person& p) {
    auto value = [&](Column c) { return at[c] < 0 ? QString() : f[at[c]].trimmed(); };
    auto text = [&](Column c) { return at[c] < 0 ? QString() : unguarded(f[at[c]]).trimmed(); };
    static const QRegularExpression datePattern(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    static const QRegularExpression timePattern(QStringLiteral("^(\\d{2}):(\\d{2})$"));

    p.name = text(Name);
    if (p.name.isEmpty()) return QStringLiteral("name が空です");
    p.kana = text(Kana);
    const QString date = value(BirthDate);
    const QRegularExpressionMatch d = datePattern.match(date);
    if (!d.hasMatch()) {
        return QStringLiteral("birth_date は YYYY-MM-DD で書きます: \"%1\"").arg(date);
    }
    p.birthDate = QDate(d.captured(1).toInt(), d.captured(2).toInt(), d.captured(3).toInt());
    if (!p.birthDate.isValid()) return QStringLiteral("birth_date にない日付です: %1").arg(date);
    const QString time = value(BirthTime);
    if (!time.isEmpty()) {
        const QRegularExpressionMatch t = timePattern.match(time);
        const QTime clock =
            t.hasMatch() ? QTime(t.captured(1).toInt(), t.captured(2).toInt()) : QTime();
        if (!clock.isValid()) {
            return QStringLiteral("birth_time は HH:MM (00:00～23:59) で書きます: \"%1\"")
                .arg(time);
        }
        p.birthTime = clock;
    }
    const QString sex = value(Sex);
    if (sex == u"m") {
        p.sex = PersonSex::Male;
    } else if (sex == u"f") {
        p.sex = PersonSex::Female;
    } else if (!sex.isEmpty()) {
        return QStringLiteral("sex は m か f です: \"%1\"").arg(sex);
    }
    p.birthplace = text(Birthplace);
    const QString lon = value(Longitude);
    if (!lon.isEmpty()) {
        bool ok = false;
        const double v = lon.toDouble(&ok);
        if (!ok || !std::isfinite(v) || std::abs(v) > 180) {
            return QStringLiteral("longitude は -180～180 の数です: \"%1\"").arg(lon);
        }
        p.longitude = v;
    }
    if (at[Note] >= 0) p.note = unguarded(f[at[Note]]); // verbatim, blanks and line breaks too
    return {};
}

QString quoted(const QString& field) {
    const bool needs = field.contains(u',') || field.contains(u'"') || field.contains(u'\n') ||
                       field.contains(u'\r');
    if (!needs) return field;
    QString out = field;
    out.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + out + u'"';
}

} // namespace

const QStringList& peopleCsvColumns() {
    static const QStringList columns = {QStringLiteral("name"),       QStringLiteral("kana"),
                                        QStringLiteral("birth_date"), QStringLiteral("birth_time"),
                                        QStringLiteral("sex"),        QStringLiteral("birthplace"),
                                        QStringLiteral("longitude"),  QStringLiteral("note")};
    return columns;
}

PeopleCsv parsePeopleCsv(const QByteArray& bytes) {
    PeopleCsv out;
    std::vector<Record> records;
    splitRecords(decode(bytes), records, out.problems);
    if (records.empty() || records.front().line != 1) {
        if (out.problems.empty() || out.problems.front().line != 1) {
            out.problems.insert(
                out.problems.begin(),
                {1, QStringLiteral("1 行目に列名 (name,birth_date,…) がありません")});
        }
        return out;
    }

    // The header: every name known, none twice, the required ones present.
    std::array<int, ColumnCount> at;
    at.fill(-1);
    QStringList headerProblems;
    const QStringList& header = records.front().fields;
    for (int i = 0; i < header.size(); ++i) {
        const QString name = header[i].trimmed();
        const int c = static_cast<int>(peopleCsvColumns().indexOf(name));
        if (c < 0) {
            headerProblems << QStringLiteral("知らない列です: \"%1\"").arg(name);
        } else if (at[c] >= 0) {
            headerProblems << QStringLiteral("列が 2 度あります: %1").arg(name);
        } else {
            at[c] = i;
        }
    }
    for (Column c : {Name, BirthDate}) {
        if (at[c] < 0)
            headerProblems << QStringLiteral("必要な列がありません: %1").arg(peopleCsvColumns()[c]);
    }
    if (!headerProblems.isEmpty()) {
        out.problems.insert(out.problems.begin(), {1, headerProblems.join(QStringLiteral("; "))});
        return out;
    }

    for (std::size_t r = 1; r < records.size(); ++r) {
        const Record& rec = records[r];
        if (rec.fields.size() != header.size()) {
            out.problems.push_back({rec.line, QStringLiteral("欄の数が %1 で、列の数 %2 と違います")
                                                  .arg(rec.fields.size())
                                                  .arg(header.size())});
            continue;
        }
        Person p;
        const QString reason = readPerson(rec.fields, at, p);
        if (reason.isEmpty()) {
            out.people.push_back(std::move(p));
        } else {
            out.problems.push_back({rec.line, reason});
        }
    }
    std::stable_sort(
        out.problems.begin(), out.problems.end(),
        [](const CsvRowProblem& a, const CsvRowProblem& b) { return a.line < b.line; });
    return out;
}

QByteArray writePeopleCsv(const std::vector<Person>& people, CsvEncoding encoding) {
    QString text = peopleCsvColumns().join(u',') + QStringLiteral("\r\n");
    QByteArray out;
    auto flush = [&](const Person* who) {
        if (encoding == CsvEncoding::Utf8) {
            out += text.toUtf8();
        } else {
            try {
                out += toCp932(text.toStdU16String());
            } catch (const RuvoError&) {
                throw PeopleError(who == nullptr
                                      ? QStringLiteral("この システムは CP932 で書けません")
                                      : QStringLiteral("CP932 にない文字があります: %1 (UTF-8 で "
                                                       "書き出してください)")
                                            .arg(who->name));
            }
        }
        text.clear();
    };
    flush(nullptr);
    for (const Person& p : people) {
        QStringList f;
        // The other columns are written by the program in fixed forms (a longitude below zero
        // is a plain number to a spreadsheet) and checked as such on import.
        f << quoted(guarded(p.name)) << quoted(guarded(p.kana))
          << p.birthDate.toString(u"yyyy-MM-dd")
          << (p.birthTime ? p.birthTime->toString(u"HH:mm") : QString())
          << (p.sex == PersonSex::Male     ? QStringLiteral("m")
              : p.sex == PersonSex::Female ? QStringLiteral("f")
                                           : QString())
          << quoted(guarded(p.birthplace))
          << (p.longitude ? QString::number(*p.longitude, 'g', 12) : QString())
          << quoted(guarded(p.note));
        text = f.join(u',') + QStringLiteral("\r\n");
        flush(&p);
    }
    return out;
}

CsvImportResult importPeopleCsv(PeopleDb& db, const QByteArray& bytes, bool skipBad,
                                const std::function<void(std::size_t)>& progress) {
    PeopleCsv csv = parsePeopleCsv(bytes);
    CsvImportResult result;
    result.problems = std::move(csv.problems);
    result.good = csv.people.size();
    const bool headerBad = !result.problems.empty() && result.problems.front().line == 1;
    if (headerBad || (!result.problems.empty() && !skipBad)) return result;
    db.addMany(csv.people, progress);
    result.imported = csv.people.size();
    return result;
}

} // namespace ruvo
