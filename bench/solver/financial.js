// The npm package `financial`'s rate, nper and pmt on the loans the engine benchmark solves:
// nanoseconds a call (the median of a few timed rounds) and the answers, as JSON on one line.
// Run by compare-financial, with the package installed in a scratch directory of its own.
const path = process.argv[2];
const { rate, nper, pmt } = require(path);

// 200,000 at 6 % a year over 360 months pays 1,199.10 a month; the figures the solver is given.
const amount = 200000, months = 360, payment = 1199.10, monthly = 0.06 / 12;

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
  rate_ns: time(() => rate(months, -payment, amount, 0)),
  nper_ns: time(() => nper(monthly, -payment, amount, 0)),
  pmt_ns: time(() => pmt(monthly, months, amount, 0)),
  rate: rate(months, -payment, amount, 0),
  nper: nper(monthly, -payment, amount, 0),
  pmt: -pmt(monthly, months, amount, 0),
};
console.log(JSON.stringify(result));
