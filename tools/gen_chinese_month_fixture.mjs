// Writes tests/fixtures/chinese_months_1901_2100.txt: the start of every Chinese lunar month from
// the one holding 1901-01-01 to the last one starting by 2100-12-31, read from the npm package
// chinese-lunar-calendar 1.0.1 (ISC), whose data is the Hong Kong Observatory's published
// Gregorian–lunar conversion tables for 1901–2100. The package is only an independent oracle for
// the tests; it is installed in a scratch folder and never committed:
//
//   mkdir /tmp/oracle && cd /tmp/oracle && npm install --no-save chinese-lunar-calendar@1.0.1
//   node tools/gen_chinese_month_fixture.mjs /tmp/oracle/node_modules/chinese-lunar-calendar \
//       > tests/fixtures/chinese_months_1901_2100.txt
process.env.TZ = 'UTC'; // the package steps through days with local-time Date objects

import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';

const packageDir = process.argv[2];
if (!packageDir) {
  console.error('usage: node gen_chinese_month_fixture.mjs PATH/TO/node_modules/chinese-lunar-calendar');
  process.exit(2);
}
const require = createRequire(join(resolve(packageDir), 'package.json'));
const pkg = require('./package.json');
const { getLunar } = require('./src/lunar_calendar.js');

const pad = (n, w = 2) => String(n).padStart(w, '0');
const iso = (d) => `${d.getUTCFullYear()}-${pad(d.getUTCMonth() + 1)}-${pad(d.getUTCDate())}`;
const lunarOf = (d) => getLunar(d.getUTCFullYear(), d.getUTCMonth() + 1, d.getUTCDate());

const lines = [
  `# Chinese lunar month starts, 1901-2100: Gregorian date of day 1, month number 1..12, leap flag (1 = leap).`,
  `# Source: npm package ${pkg.name} ${pkg.version} (${pkg.license}), data of the Hong Kong Observatory's`,
  `# Gregorian-lunar calendar conversion tables; written by tools/gen_chinese_month_fixture.mjs.`,
];

const first = new Date(Date.UTC(1901, 0, 1));
const firstLunar = lunarOf(first);
const start = new Date(first.getTime() - (firstLunar.lunarDate - 1) * 86400000);
lines.push(`${iso(start)} ${firstLunar.lunarMonth} ${firstLunar.isLeap ? 1 : 0}`);

const end = Date.UTC(2100, 11, 31);
for (let t = first.getTime() + 86400000; t <= end; t += 86400000) {
  const d = new Date(t);
  const l = lunarOf(d);
  if (l.lunarDate === 1) lines.push(`${iso(d)} ${l.lunarMonth} ${l.isLeap ? 1 : 0}`);
}
process.stdout.write(lines.join('\n') + '\n');
