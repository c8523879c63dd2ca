// The whole job with Polars: read the CSV, sma(20) and Wilder's rsi(14) of
// the close, write the CSV.   node polars_job.js IN OUT
// With OUT "-" only the CSV is read.
// TAVO_PEERS_NODE names the folder whose node_modules hold nodejs-polars.
const path = require("path");
const pl = require(path.join(process.env.TAVO_PEERS_NODE, "node_modules", "nodejs-polars"));

const [input, output] = process.argv.slice(2);
const n = 14;
const close = pl.col("close");
const delta = close.diff(1, "ignore");
const wilder = (e) => e.ewmMean({ alpha: 1 / n, adjust: false, minPeriods: n });
const up = wilder(pl.when(delta.gt(0)).then(delta).otherwise(pl.lit(0)));
const down = wilder(pl.when(delta.lt(0)).then(pl.lit(0).minus(delta)).otherwise(pl.lit(0)));
const bars = pl.readCSV(input);
if (output === "-") process.exit(0);
bars
  .lazy()
  .withColumns(
    close.rollingMean(20).alias("sma"),
    pl.lit(100).minus(pl.lit(100).div(pl.lit(1).plus(up.div(down)))).alias("rsi"),
  )
  .collectSync()
  .writeCSV(output);
