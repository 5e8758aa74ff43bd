// The npm package `financial`'s rate, nper and pmt on the loans the engine benchmark solves:
// nanoseconds a call (the median of a few timed rounds) and the answers, as JSON on one line.
// Run by compare-financial, with the package installed in a scratch directory of its own.
const path = process.argv[2];
const { rate, nper, pmt } = require(path);

// 200,000 at 6 % a year over 360 months pays 1,199.10 a month; the figures the solver is given.
// The timed calls read them from an array, as the engine's benchmark reads them from memory:
// written as constants in the calls, the compiler of the script works out a call such as
// pmt(0.005, 360, 200000, 0) once and the loop times an addition (about 19 ns against 120).
// The constant form is still printed, as *_folded_ns, to show that difference.
const amount = 200000, months = 360, payment = 1199.10, monthly = 0.06 / 12;
const figures = new Float64Array([amount, months, payment, monthly]);
const A = 0, N = 1, P = 2, I = 3;

function time(fn) {
  let sink = 0;
  for (let i = 0; i < 20000; ++i) sink += fn();  // warm up
  const rounds = [];
  for (let r = 0; r < 7; ++r) {
    const calls = 200000;
    const t0 = process.hrtime.bigint();
    for (let i = 0; i < calls; ++i) sink += fn();
    rounds.push(Number(process.hrtime.bigint() - t0) / calls);
  }
  rounds.sort((a, b) => a - b);
  if (sink === 42) console.error(sink);
  return rounds[3];
}

const result = {
  rate_ns: time(() => rate(figures[N], -figures[P], figures[A], 0)),
  nper_ns: time(() => nper(figures[I], -figures[P], figures[A], 0)),
  pmt_ns: time(() => pmt(figures[I], figures[N], figures[A], 0)),
  rate_folded_ns: time(() => rate(months, -payment, amount, 0)),
  nper_folded_ns: time(() => nper(monthly, -payment, amount, 0)),
  pmt_folded_ns: time(() => pmt(monthly, months, amount, 0)),
  rate: rate(months, -payment, amount, 0),
  nper: nper(monthly, -payment, amount, 0),
  pmt: -pmt(monthly, months, amount, 0),
};
console.log(JSON.stringify(result));
