# The statistics the benchmarks report by, shared by bench/footprint.sh and
# bench/install.sh.

# stdin: values, one a line; prints "median iqr low high". iqr is the
# interquartile range (quartiles by linear interpolation) over the median,
# in per cent. low and high bound the median at 95 % or more whatever the
# values' distribution (order statistics of the binomial): "-" for fewer
# than 6 values.
summary() {
  sort -g | awk '{ v[NR] = $1 }
    function q(p,  h, i) { h = (NR - 1) * p + 1; i = int(h); return i >= NR ? v[NR] : v[i] + (h - i) * (v[i + 1] - v[i]) }
    END {
      if (NR == 0) { print "- - - -"; exit }
      m = q(0.5); iqr = m > 0 ? (q(0.75) - q(0.25)) / m * 100 : "-"
      k = 0; term = 0.5 ^ NR; tail = 0
      for (i = 0; i < NR; i++) { tail += term; if (tail > 0.025) break; k = i + 1; term *= (NR - i) / (i + 1) }
      if (k == 0) print m, iqr, "-", "-"; else print m, iqr, v[k], v[NR - k + 1]
    }'
}
median() { summary | cut -d' ' -f1; }

# stdin: ratios, one a line; prints "ratio spread iqr interval". The ratio is
# their median; the spread is how far the median's 95 % interval reaches
# from it, the farther side, in per cent.
ratio_line() {
  summary |
    awk '$1 == "-" || $1 == 0 { print "- - - -"; next }
      { iqr = sprintf("%.1f%%", $2)
        if ($3 == "-") { print sprintf("%.3f", $1), "-", iqr, "-"; next }
        far = $4 - $1 > $1 - $3 ? $4 - $1 : $1 - $3
        printf "%.3f +-%.1f%% %s %.3f-%.3f\n", $1, far / $1 * 100, iqr, $3, $4 }'
}

# within_spread SPREAD PERCENT: the spread ("+-3.2%") is known and below it.
within_spread() { [ "$1" != - ] && awk -v s="${1#+-}" -v p="$2" 'BEGIN { exit !(s + 0 < p) }'; }
within() { awk -v r="$1" -v t="$2" 'BEGIN { exit !(r != "-" && r <= t) }' && echo meets || echo MISSES; }

# run_rounds PRECISE [PROGRESS]: run_round 1, 2, ... until the command
# PRECISE succeeds after min_rounds, or max_rounds were run; rounds is then
# their number. PROGRESS, when given, reports after each round.
run_rounds() {
  rounds=0
  while [ "$rounds" -lt "$max_rounds" ]; do
    rounds=$((rounds + 1))
    echo "round $rounds (at least $min_rounds, at most $max_rounds)" >&2
    run_round "$rounds"
    [ -z "${2:-}" ] || "$2" >&2
    [ "$rounds" -ge "$min_rounds" ] && "$1" && break
  done
}
