#include "chart_settings.h"

#include "errors.h"
#include "file_io.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <cmath>
#include <new>
#include <utility>
#include <vector>

namespace ruvo {

namespace {

using Change = std::pair<QByteArray, QByteArray>; // key, value text

constexpr char kGeneral[] = "[General]";

// The text of an error number in the messages below.
QString errNmText(int32_t number) {
    return QStringLiteral("ErrNm=") + QString::number(number);
}

// Why the settings file could not be read; the defaults are used instead. Kept short: the
// chart window shows it on one line beside its buttons.
QString loadProblem(int32_t number) {
    if (number == err::PathFileAccess)
        return QStringLiteral("chart.ini が通常のファイルでないため既定の設定を使います");
    if (number == err::OutOfMemory)
        return QStringLiteral("chart.ini が大きすぎるため既定の設定を使います");
    return QStringLiteral("chart.ini を読めません ") + errNmText(number) +
           QStringLiteral("  既定の設定を使います");
}

// True when something other than a regular file (links followed) has the name path.
bool isSpecialFile(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && !info.isFile();
}

// Why a changed setting was not stored; the choice still holds for this run. Error 75 also
// stands for a file the writer declined, so the text of a special file goes by what is there.
QString saveProblem(const QString& path, int32_t number) {
    const QString reason = path.isEmpty() ? QStringLiteral("設定の保存先がありません")
                           : number == err::PathFileAccess && isSpecialFile(path)
                               ? QStringLiteral("chart.ini が通常のファイルでないため保存しません")
                               : QStringLiteral("設定を保存できません ") + errNmText(number);
    return reason + QStringLiteral(" (今回だけ有効)");
}

// An enum stored as its number, the default when missing or out of its range.
template <typename E> E readChoice(const QByteArray& text, E fallback, int count) {
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok && v >= 0 && v < count ? static_cast<E>(v) : fallback;
}

// true/1 or false/0 in any case, the default otherwise.
bool readBool(const QByteArray& text, bool fallback) {
    const QByteArray v = text.toLower();
    return v == "true" || v == "1" ? true : v == "false" || v == "0" ? false : fallback;
}

QByteArray choiceText(int v) {
    return QByteArray::number(v);
}

QByteArray boolText(bool v) {
    return v ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
}

// A number without the locale, in the shortest form that reads back the same.
QByteArray doubleText(double v) {
    return QString::number(v, 'g', QLocale::FloatingPointShortest).toLatin1();
}

// A line's text without its line end and surrounding blanks.
QByteArray bare(const QByteArray& line) {
    return line.trimmed();
}

bool isSection(const QByteArray& t) {
    return t.startsWith('[') && t.endsWith(']');
}

// The key of a "key=value" line, empty for any other line.
QByteArray keyOf(const QByteArray& t) {
    const qsizetype eq = t.indexOf('=');
    return eq > 0 ? t.left(eq).trimmed() : QByteArray();
}

// Calls pair(key, value) for each key of the [General] section (or before any section).
template <typename Pair> void forEachGeneralPair(const QByteArray& text, Pair pair) {
    bool general = true;
    for (const QByteArray& line : text.split('\n')) {
        const QByteArray t = bare(line);
        if (isSection(t)) {
            general = t == kGeneral;
            continue;
        }
        if (!general || t.startsWith(';')) continue;
        const QByteArray key = keyOf(t);
        if (!key.isEmpty()) pair(key, t.mid(t.indexOf('=') + 1).trimmed());
    }
}

// The keys and values that differ between two sets of settings.
std::vector<Change> changesBetween(const chart::Settings& a, const chart::Settings& b) {
    std::vector<Change> out;
    auto add = [&out](bool differs, const char* key, QByteArray value) {
        if (differs) out.emplace_back(QByteArray(key), std::move(value));
    };
    add(a.lateRat != b.lateRat, "lateRat", choiceText(static_cast<int>(b.lateRat)));
    add(a.clockFix != b.clockFix, "clockFix", choiceText(static_cast<int>(b.clockFix)));
    add(a.longitude != b.longitude, "longitude", doubleText(b.longitude));
    add(a.summerTimeFix != b.summerTimeFix, "summerTimeFix", boolText(b.summerTimeFix));
    add(a.hiddenCount != b.hiddenCount, "hiddenCount", choiceText(static_cast<int>(b.hiddenCount)));
    add(a.ageRounding != b.ageRounding, "ageRounding", choiceText(static_cast<int>(b.ageRounding)));
    add(a.elementCounting != b.elementCounting, "elementCounting",
        choiceText(static_cast<int>(b.elementCounting)));
    add(a.showBreak != b.showBreak, "showBreak", boolText(b.showBreak));
    add(a.showStemClash != b.showStemClash, "showStemClash", boolText(b.showStemClash));
    return out;
}

// The text with each changed key set to its new value: its line replaced where the [General]
// section (or the part before any section) has one, else added at the end of that section.
// Every other line stays as it was.
QByteArray mergeChanges(const QByteArray& text, const std::vector<Change>& changes) {
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast(); // the final line end
    std::vector<bool> done(changes.size(), false);
    bool general = true;
    qsizetype header = -1;   // the line of [General]
    qsizetype lastLine = -1; // the last key line of the general part, or its header
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray t = bare(lines[i]);
        if (isSection(t)) {
            general = t == kGeneral;
            if (general && header < 0) header = lastLine = i;
            continue;
        }
        if (!general || t.startsWith(';')) continue;
        const QByteArray key = keyOf(t);
        if (key.isEmpty()) continue;
        lastLine = i;
        for (std::size_t k = 0; k < changes.size(); ++k) {
            if (key != changes[k].first) continue;
            lines[i] = changes[k].first + '=' + changes[k].second +
                       (lines[i].endsWith('\r') ? QByteArray("\r") : QByteArray());
            done[k] = true;
        }
    }
    QList<QByteArray> added;
    for (std::size_t k = 0; k < changes.size(); ++k) {
        if (!done[k]) added << changes[k].first + '=' + changes[k].second;
    }
    if (!added.isEmpty()) {
        if (lastLine < 0) {
            // Neither a header nor a key of the general part: it starts the file.
            added.prepend(kGeneral);
        }
        for (qsizetype k = 0; k < added.size(); ++k)
            lines.insert(lastLine + 1 + k, added[k]);
    }
    return lines.join('\n') + '\n';
}

} // namespace

chart::Today chartToday() {
    const QDate d = QDate::currentDate();
    return {d.year(), d.month(), d.day()};
}

QString chartSettingsPath() {
    const QString folder = userSettingsFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/chart.ini");
}

QByteArray mergeChartSettings(const QByteArray& text, const chart::Settings& before,
                              const chart::Settings& after) {
    return mergeChanges(text, changesBetween(before, after));
}

chart::Settings parseChartSettings(const QByteArray& text) {
    const chart::Settings d;
    chart::Settings out;
    forEachGeneralPair(text, [&](const QByteArray& key, const QByteArray& value) {
        if (key == "lateRat") {
            out.lateRat = readChoice(value, d.lateRat, 3);
        } else if (key == "clockFix") {
            out.clockFix = readChoice(value, d.clockFix, 3);
        } else if (key == "longitude") {
            bool ok = false;
            const double lon = value.toDouble(&ok);
            out.longitude =
                ok && std::isfinite(lon) && lon >= -180 && lon <= 180 ? lon : d.longitude;
        } else if (key == "summerTimeFix") {
            out.summerTimeFix = readBool(value, d.summerTimeFix);
        } else if (key == "showBreak") {
            out.showBreak = readBool(value, d.showBreak);
        } else if (key == "showStemClash") {
            out.showStemClash = readBool(value, d.showStemClash);
        } else if (key == "elementCounting") {
            out.elementCounting = readChoice(value, d.elementCounting, 2);
        } else if (key == "hiddenCount") {
            out.hiddenCount = readChoice(value, d.hiddenCount, 3);
        } else if (key == "ageRounding") {
            out.ageRounding = readChoice(value, d.ageRounding, 3);
        }
    });
    return out;
}

chart::Settings loadChartSettings(QString* problem) {
    if (problem) problem->clear();
    const QString path = chartSettingsPath();
    if (path.isEmpty()) return {};
    int32_t number = 0;
    try {
        return parseChartSettings(readWholeFile(path, kMaxSettingsFileBytes));
    } catch (const RuvoError& e) {
        number = e.number();
    } catch (const std::bad_alloc&) {
        number = err::OutOfMemory;
    }
    // No file yet (or not even its folder) is the first start: the defaults, said nothing of.
    if (number != err::FileNotFound && number != err::PathNotFound && problem)
        *problem = loadProblem(number);
    return {};
}

bool saveChartSettings(const chart::Settings& before, const chart::Settings& after,
                       QString* problem) {
    if (problem) problem->clear();
    const std::vector<Change> changes = changesBetween(before, after);
    if (changes.empty()) return true;
    int32_t number = 0;
    const QString path = chartSettingsPath();
    if (path.isEmpty()) {
        if (problem) *problem = saveProblem(path, 0);
        return false;
    }
    try {
        // A missing folder is made; one that cannot be made fails the write below.
        QDir().mkpath(userSettingsFolder());
        updateWholeFile(path, kMaxSettingsFileBytes,
                        [&changes](const QByteArray& old) { return mergeChanges(old, changes); });
        return true;
    } catch (const RuvoError& e) {
        number = e.number();
    } catch (const std::bad_alloc&) {
        number = err::OutOfMemory;
    }
    if (problem) *problem = saveProblem(path, number);
    return false;
}

} // namespace ruvo
