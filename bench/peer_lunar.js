// SPDX-License-Identifier: MIT
// The peer measured by bench/measure_charts.sh: the npm package lunar-javascript computing what
// RUVO's --chart and --batch compute, line by line, with a line of output each. A measurement
// tool only: the package is installed in a scratch folder (LUNAR_JS names its node_modules
// folder) and is no part of RUVO.
//
//   node bench/peer_lunar.js chart FILE   "Y M D [HH:MM] [M|F]": the four pillars, hidden stems,
//                                         Ten-God and twelve-stage stars, 納音, 空亡, luck pillars
//   node bench/peer_lunar.js date FILE    "Y M D": the year, month and day pillars, the year and
//                                         month changing at their 節 (as --correction year)
'use strict';
const fs = require('fs');
const path = require('path');
const { Solar } = require(path.join(process.env.LUNAR_JS || 'node_modules', 'lunar-javascript'));

const [mode, file] = process.argv.slice(2);
const lines = fs.readFileSync(file, 'utf8').split('\n');
const out = [];
for (const line of lines) {
    if (line === '') continue;
    const p = line.split(' ');
    const y = +p[0], m = +p[1], d = +p[2];
    if (mode === 'date') {
        const l = Solar.fromYmd(y, m, d).getLunar();
        out.push([l.getYearInGanZhiExact(), l.getMonthInGanZhiExact(), l.getDayInGanZhi()].join('\t'));
        continue;
    }
    let h = 12, mi = 0, sex = -1;
    for (const t of p.slice(3)) {
        if (t.includes(':')) [h, mi] = t.split(':').map(Number);
        else sex = t === 'M' ? 1 : 0;
    }
    const e = Solar.fromYmdHms(y, m, d, h, mi, 0).getLunar().getEightChar();
    const row = [e.getYear(), e.getMonth(), e.getDay(), e.getTime(),
        [e.getYearShiShenGan(), e.getMonthShiShenGan(), e.getTimeShiShenGan()].join('/'),
        [e.getYearHideGan(), e.getMonthHideGan(), e.getDayHideGan(), e.getTimeHideGan()].join('/'),
        [e.getYearDiShi(), e.getMonthDiShi(), e.getDayDiShi(), e.getTimeDiShi()].join('/'),
        [e.getYearNaYin(), e.getMonthNaYin(), e.getDayNaYin(), e.getTimeNaYin()].join('/'),
        e.getDayXunKong(), e.getYearXunKong()];
    if (sex >= 0) {
        const yun = e.getYun(sex);
        row.push(yun.getStartYear(), yun.getDaYun(11).slice(1).map((x) => x.getGanZhi()).join(' '));
    }
    out.push(row.join('\t'));
    if (out.length >= 4096) {
        fs.writeSync(1, out.join('\n') + '\n');
        out.length = 0;
    }
}
if (out.length > 0) fs.writeSync(1, out.join('\n') + '\n');
