// The whole job with DuckDB: read the CSV, sma(20) and Wilder's rsi(14) of
// the close, write the CSV.   node duckdb_job.js IN OUT [THREADS]
// TAVO_PEERS_NODE names the folder whose node_modules hold @duckdb/node-api.
//
// SQL has no exponential average; Wilder's (alpha = 1/14, each row
// a * x + (1 - a) * previous) is formed with window sums instead: within a
// block of B rows, x_k * e^(c k) (k counted from the block's start) summed
// up to row t and scaled by e^(-c t) (c = -ln(1 - a)), plus the block
// before it scaled the same way. Rows two blocks back weigh less than
// e^(-c B), about 1e-129: nothing in a double.
const path = require("path");
const { DuckDBInstance } = require(path.join(process.env.TAVO_PEERS_NODE, "node_modules",
  "@duckdb", "node-api"));

const [input, output, threads] = process.argv.slice(2);
const quote = (s) => "'" + s.replaceAll("'", "''") + "'";
const n = 14, a = 1 / n, c = -Math.log(1 - a), B = 4000;

(async () => {
  const db = await DuckDBInstance.create(":memory:", { threads: String(threads || 8) });
  const con = await db.connect();
  await con.run(`CREATE TEMP TABLE bars AS SELECT * FROM read_csv(${quote(input)}, header = true)`);
  // Every window runs over the rows in file order: one sort for them all.
  const scaled = (x) => `(${a} * exp(-${c} * (i % ${B})) * (
      sum(${x}) OVER (ORDER BY i ROWS BETWEEN i % ${B} PRECEDING AND CURRENT ROW)
      + coalesce(sum(${x}) OVER (ORDER BY i ROWS BETWEEN i % ${B} + ${B} PRECEDING
                                  AND i % ${B} + 1 PRECEDING), 0) * exp(-${c * B})))`;
  await con.run(`COPY (
    WITH d AS (
      SELECT *, rowid AS i, close - lag(close) OVER (ORDER BY rowid) AS delta FROM bars
    ), g AS (
      SELECT *, greatest(coalesce(delta, 0), 0) * exp(${c} * (i % ${B})) AS up,
             greatest(-coalesce(delta, 0), 0) * exp(${c} * (i % ${B})) AS down
      FROM d
    )
    SELECT * EXCLUDE (i, delta, up, down),
      CASE WHEN i >= 19 THEN avg(close) OVER (ORDER BY i ROWS BETWEEN 19 PRECEDING AND CURRENT ROW)
      END AS sma,
      CASE WHEN i >= ${n} THEN 100 - 100 / (1 + ${scaled("up")} / ${scaled("down")}) END AS rsi
    FROM g ORDER BY i
  ) TO ${quote(output)} (HEADER, DELIMITER ',')`);
})().catch((e) => {
  console.error(e.message);
  process.exit(1);
});
