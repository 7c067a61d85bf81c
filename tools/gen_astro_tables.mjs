// Writes calendar/sun_tables.cpp: the VSOP87D Earth series and the IAU 1980 nutation table
// (Meeus table 22.A), taken from the npm package astronomia, plus the truncated L and R series
// that apparentSun() evaluates.
//
// Usage: node gen_astro_tables.mjs [--threshold=ARCSEC] [--radius-threshold=AU] [--out=PATH]
//   --threshold         a term is kept in the truncated series when its largest effect on the
//                       Sun's apparent longitude over 1800-2200 (|tau| <= 0.2) reaches this many
//                       arcseconds (default 0.0015)
//   --radius-threshold  an R term is also kept when its largest value over 1800-2200 reaches this
//                       many AU, so that the returned distance stays good to about 1e-5 AU
//                       (default 1e-6)
//   --out               output file (default ../calendar/sun_tables.cpp beside this script)

import { readFileSync, writeFileSync } from 'node:fs'
import { createRequire } from 'node:module'
import path from 'node:path'
import { fileURLToPath } from 'node:url'
import earth from 'astronomia/data/vsop87Dearth'

const here = path.dirname(fileURLToPath(import.meta.url))
const require = createRequire(import.meta.url)

const DEFAULT_THRESHOLD_ARCSEC = 0.0015
const DEFAULT_RADIUS_THRESHOLD_AU = 1e-6
// Julian millennia from J2000 to the ends of 1800-2200.
const TAU_MAX = 0.2
const ARCSEC_PER_RADIAN = 648000 / Math.PI
// Effect on the apparent longitude of one unit of each variable: L directly; R through the
// aberration -20.4898"/R, whose derivative is 20.4898"/R^2 with R close to 1 AU.
const ARCSEC_PER_UNIT = { L: ARCSEC_PER_RADIAN, R: 20.4898 }
const EXPECTED_COUNTS = {
  L: [559, 341, 142, 22, 11, 5],
  B: [184, 99, 49, 11, 5],
  R: [526, 292, 139, 27, 10, 3]
}

function parseArgs (argv) {
  const args = {
    threshold: DEFAULT_THRESHOLD_ARCSEC,
    radiusThreshold: DEFAULT_RADIUS_THRESHOLD_AU,
    out: path.join(here, '..', 'calendar', 'sun_tables.cpp')
  }
  const number = (text) => {
    const x = Number(text)
    if (!(x >= 0)) throw new Error(`bad threshold ${text}`)
    return x
  }
  for (const arg of argv) {
    const m = /^--(threshold|radius-threshold|out)=(.+)$/.exec(arg)
    if (!m) throw new Error(`unknown argument ${arg}`)
    if (m[1] === 'threshold') args.threshold = number(m[2])
    else if (m[1] === 'radius-threshold') args.radiusThreshold = number(m[2])
    else args.out = path.resolve(m[2])
  }
  return args
}

function packageVersion () {
  const pkg = JSON.parse(readFileSync(require.resolve('astronomia/package.json'), 'utf8'))
  return `${pkg.name} ${pkg.version} (${pkg.license})`
}

// The series of one variable as an array indexed by the power of tau.
function powersOf (variable) {
  const series = earth[variable]
  const powers = Object.keys(series).map(Number).sort((a, b) => a - b)
  powers.forEach((p, i) => { if (p !== i) throw new Error(`${variable}: power ${i} missing`) })
  return powers.map((p) => series[p])
}

// astronomia does not export table 22.A: read it from the module's source text.
function nutationTable () {
  const file = path.join(path.dirname(require.resolve('astronomia/package.json')), 'src', 'nutation.js')
  const source = readFileSync(file, 'utf8')
  const start = source.indexOf('const table22A')
  const open = source.indexOf('const tab = [', start)
  const close = source.indexOf('\n  ]', open)
  if (start < 0 || open < 0 || close < 0) throw new Error(`table 22.A not found in ${file}`)
  const rows = [...source.slice(open, close).matchAll(/\[([^\[\]]+)\]/g)].map((m) =>
    m[1].split(',').map((s) => {
      const x = Number(s.trim())
      if (!Number.isFinite(x)) throw new Error(`bad number "${s}" in table 22.A`)
      return x
    }))
  if (rows.length !== 63 || rows.some((r) => r.length !== 9)) {
    throw new Error(`table 22.A: expected 63 rows of 9 numbers, found ${rows.length}`)
  }
  return rows
}

function checkCounts (variable, powers) {
  const counts = powers.map((p) => p.length)
  if (counts.join('/') !== EXPECTED_COUNTS[variable].join('/')) {
    throw new Error(`${variable}: term counts ${counts.join('/')} differ from VSOP87D ${EXPECTED_COUNTS[variable].join('/')}`)
  }
  return counts
}

// Keeps a term when its largest value over 1800-2200 reaches ownThreshold (in the variable's unit)
// or its effect on the longitude reaches threshold arcseconds.
function truncate (variable, powers, threshold, ownThreshold = Infinity) {
  const kept = powers.map((terms, k) => terms.filter(([a]) => {
    const largest = a * TAU_MAX ** k
    return largest * ARCSEC_PER_UNIT[variable] >= threshold || largest >= ownThreshold
  }))
  while (kept.length > 1 && kept[kept.length - 1].length === 0) kept.pop()
  return kept
}

// Shortest text that reads back as the same double.
const num = (x) => {
  const s = String(x)
  return /[.e]/.test(s) ? s : `${s}.0`
}

function emitTerms (name, powers) {
  const lines = []
  powers.forEach((terms, k) => {
    if (terms.length === 0) return
    lines.push(`const VsopTerm ${name}${k}[] = {`)
    for (const [a, b, c] of terms) lines.push(`    {${num(a)}, ${num(b)}, ${num(c)}},`)
    lines.push('};')
  })
  return lines
}

function emitVariable (name, powers) {
  return [
    `const VsopVariable ${name} = {${powers.length}, {`,
    ...powers.map((terms, k) => terms.length ? `    {${name}${k}, ${terms.length}},` : '    {nullptr, 0},'),
    '}};'
  ]
}

function generate ({ threshold, radiusThreshold }) {
  const full = { L: powersOf('L'), B: powersOf('B'), R: powersOf('R') }
  const counts = { L: checkCounts('L', full.L), B: checkCounts('B', full.B), R: checkCounts('R', full.R) }
  const kept = { L: truncate('L', full.L, threshold), R: truncate('R', full.R, threshold, radiusThreshold) }
  const keptCounts = (v) => kept[v].map((t) => t.length).join('/')
  const nutation = nutationTable()

  const out = [
    '// GENERATED by tools/gen_astro_tables.mjs: do not edit, regenerate (see tools/README.md).',
    `// Source: npm package ${packageVersion()}: data/vsop87Dearth.js (VSOP87D, Earth, heliocentric`,
    '// ecliptic of date) and the IAU 1980 nutation table of src/nutation.js (Meeus table 22.A).',
    '//',
    '// Full series, terms per power of tau:',
    `//   L ${counts.L.join('/')}, B ${counts.B.join('/')}, R ${counts.R.join('/')}`,
    '// Truncated series: a term A cos(B + C tau) of power k is kept when A * 0.2^k (its largest value',
    `// over 1800-2200), taken into the apparent longitude, reaches ${threshold}" (L: radians to arcseconds;`,
    `// R: 20.4898" per AU through the aberration), or for R when it reaches ${radiusThreshold} AU.`,
    `//   L ${keptCounts('L')}, R ${keptCounts('R')}`,
    `// Nutation: ${nutation.length} terms (multipliers of D, M, M', F, Omega; 0.0001" units).`,
    '',
    '#include "calendar/sun_series.h"',
    '',
    'namespace zorkan::sun_series {',
    '',
    `const double kTruncationThresholdArcsec = ${num(threshold)};`,
    `const double kRadiusThresholdAu = ${num(radiusThreshold)};`,
    '',
    'namespace {',
    ...emitTerms('kEarthL', full.L),
    ...emitTerms('kEarthB', full.B),
    ...emitTerms('kEarthR', full.R),
    ...emitTerms('kEarthLTruncated', kept.L),
    ...emitTerms('kEarthRTruncated', kept.R),
    '} // namespace',
    '',
    ...emitVariable('kEarthL', full.L),
    ...emitVariable('kEarthB', full.B),
    ...emitVariable('kEarthR', full.R),
    ...emitVariable('kEarthLTruncated', kept.L),
    ...emitVariable('kEarthRTruncated', kept.R),
    '',
    `const NutationTerm kNutation[${nutation.length}] = {`,
    ...nutation.map((r) => `    {${r.slice(0, 5).join(', ')}, ${r.slice(5).map(num).join(', ')}},`),
    '};',
    '',
    '} // namespace zorkan::sun_series',
    ''
  ]
  return out.join('\n')
}

const args = parseArgs(process.argv.slice(2))
writeFileSync(args.out, generate(args))
