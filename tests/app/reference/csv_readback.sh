#!/bin/sh
# Reads a results file written by CSVOUTPUT back with R's read.csv and with
# Python's csv module, and prints what each sees; the recorded output is
# csv_readback.out beside this script. Not run by the test suite (neither R
# nor Python is needed to build or test); run it by hand after changing the
# file's format:   tests/app/reference/csv_readback.sh build/kestrum
set -e
program=$(realpath "${1:-build/kestrum}")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$here/../../../examples/rt.dat" .
cat > check.rsp <<'RSP'
NDISTS 3
Normal(400,100)      RR
Truncated(Normal(400,100),100,2000) RRFF
Gamma(10,0.02)       IR
MLEFIT rt.dat
STANDARDERRORS
CSVOUTPUT
NOTEXTOUTPUT
OUTFILE !check
RSP
"$program" @check > /dev/null
echo "== R read.csv"
Rscript -e 'd <- read.csv("check.csv"); cat(nrow(d), "rows,", ncol(d), "columns\n");
  print(sapply(d, class)[c("dataset", "family", "specification", "parm1_value", "parm1_se", "parm4_name", "aic", "df")]);
  print(d[, c("candidate", "family", "parm1_name", "parm2_name", "parm4_name", "k", "n")]);
  cat(sprintf("%s %.17g %.17g\n", d$family, d$parm1_value, d$aic), sep = "")'
echo "== Python csv"
python3 - <<'PY'
import csv
with open("check.csv", newline="") as f:
    rows = list(csv.reader(f, strict=True))
header, body = rows[0], rows[1:]
print(len(body), "rows,", len(header), "columns; all rows that wide:", all(len(r) == len(header) for r in body))
for r in body:
    d = dict(zip(header, r))
    print(d["candidate"], d["specification"], d["parm1_name"], float(d["parm1_value"]), d["parm1_se"], d["stop_reason"])
PY
