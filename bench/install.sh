#!/usr/bin/env bash
# The installation benchmark: setup.exe against the bare reference program
# (bench/reference/reference_install.cpp), which does for each file only the
# durable steps (a copy under a temporary name, flushed, renamed over the
# target's file, the source deleted), in one Wine prefix. A package of N
# files of 4 KiB is installed into a folder that does not exist yet, for each
# N of COUNTS, three ways in a round: setup.exe /S, the reference, and the
# dialog's run (its install button clicked by the driver, its status line
# and progress bar drawn in a virtual desktop). The order of the three turns
# round every other round, so that drift falls on both sides.
#   /S is timed from the program's start to its end, as the reference is:
# both pay a program's start. The dialog's run is timed from the click until
# its box shows, against the reference's own time for its moves, which it
# prints: a dialog's program has long started when its button is clicked.
# Rounds go on until the ratios with the most files (those the targets are
# set on) are known to within 5 %, at least 8 and at most MAX-ROUNDS
# (default 40). Reports the medians, each N's median ratio
# with the spread of its distribution-free 95 % range, and the targets; it
# does not fail on a figure, only when a run does not install the package.
#   bench/install.sh BUILD-FOLDER [MAX-ROUNDS [COUNTS]]
set -u -o pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
max_rounds=${2:-40}
counts=${3:-"10 100 999"}
min_rounds=$((max_rounds < 8 ? max_rounds : 8))
precision=5
silent_target=1.2
dialog_target=1.3
target_files=999  # the package the targets are set on
. "$here/../scripts/lib/wine.sh"
. "$here/stats.sh"

work=$(mktemp -d /tmp/morvalen-install-bench.XXXXXX)
trap 'exec 7>&-; wine_session_stop; rm -rf "$work"' EXIT
wine_session_start "$work/wine" || { echo "could not start Wine"; exit 1; }

driver="$build/tests/e2e/morvalen_driver.exe"
reference="$build/bench/reference_install.exe"
for program in "$build/installer/setup.exe" "$reference" "$driver"; do
  [ -e "$program" ] || { echo "not built: $program"; exit 1; }
done
desktop=morvalen-install-bench
# The dialog's caption: the package's name and the installer's suffix.
title="Bench - brannick installer"
done_caption="インストール完了"
IDOK=1

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
windows_path() { winepath -w "$1" 2>/dev/null </dev/null | tr -d '\r\n'; }
drive() { wine "$driver" --desktop "$desktop" "$@" 2>>"$work/driver.log" </dev/null | tr -d '\r'; }

# A package template per N, copied afresh for every run: the run moves its
# files away. Each installs into $work/target, made by the run.
target="$work/target"
target_windows=$(windows_path "$target")
make_template() {  # make_template N
  local folder="$work/template-$1" n
  mkdir -p "$folder"
  head -c 4096 /dev/urandom >"$folder/file0001.dat"
  for n in $(seq 2 "$1"); do cp "$folder/file0001.dat" "$folder/$(printf 'file%04d.dat' "$n")"; done
  cp "$build/installer/setup.exe" "$folder/"
  {
    printf '[APP]\r\nName=Bench\r\nDefaultPath=%s\r\n[FILES]\r\nCount=%d\r\n' "$target_windows" "$1"
    for n in $(seq 1 "$1"); do printf '%d=file%04d.dat\r\n' "$n" "$n"; done
  } >"$folder/setup.ini"
}
fresh_package() {  # fresh_package N: $work/package as the template, and no target
  rm -rf "$work/package" "$target"
  cp -r "$work/template-$1" "$work/package"
}
installed() {  # installed N: the target holds the N files and the package none
  [ "$(find "$target" -name 'file*.dat' | wc -l)" -eq "$1" ] &&
    [ -z "$(find "$work/package" -name 'file*.dat' | head -1)" ]
}

run_silent() {  # run_silent N: ms
  local start
  fresh_package "$1"
  start=$(now_ms)
  (cd "$work/package" && wine setup.exe /S >>"$work/setup.log" 2>&1 </dev/null)
  echo $(( $(now_ms) - start ))
  installed "$1"
}

# run_reference N: "wall-ms own-ms", the second as the reference prints it.
run_reference() {
  local start own
  fresh_package "$1"
  rm -f "$work/package/setup.exe" "$work/package/setup.ini"
  start=$(now_ms)
  own=$(cd "$work/package" && wine "$reference" "$target_windows" "$1" 2>>"$work/reference.log" </dev/null | tr -d '\r')
  echo "$(( $(now_ms) - start )) $own"
  installed "$1"
}

run_dialog() {  # run_dialog N: ms from the click to the completion box
  local ms
  fresh_package "$1"
  (cd "$work/package" && wine explorer "/desktop=$desktop,1024x768" setup.exe >>"$work/setup.log" 2>&1 </dev/null &)
  drive wait-window "$title" 60 >/dev/null || { echo "the dialog did not open" >&2; return 1; }
  ms=$(drive click-timed "$title" "$IDOK" 600) || { echo "no box after the run" >&2; return 1; }
  drive wait-window "$done_caption" 10 >/dev/null || { echo "the box is not the completion box" >&2; return 1; }
  drive click "$done_caption" "$IDOK" >/dev/null
  drive wait-gone "$title" 30 >/dev/null
  echo "$ms"
  installed "$1"
}

# The desktop first, kept open by a console program that waits on a pipe
# nobody writes to, so that every dialog run meets the same warm desktop.
mkfifo "$work/keep-desktop"
(wine explorer "/desktop=$desktop,1024x768" cmd /c pause <"$work/keep-desktop" >"$work/desktop.log" 2>&1 &)
exec 7>"$work/keep-desktop"
sleep 2

# Each run appends "round N mode ms": silent, dialog, reference (its whole
# run) and reference-own (its moves).
run_round() {  # run_round ROUND
  local n order mode figures
  order="silent reference dialog"
  [ $(($1 % 2)) -eq 1 ] || order="dialog reference silent"
  for n in $counts; do
    for mode in $order; do
      figures=$("run_$mode" "$n") || { echo "round $1: $mode with $n files did not install them" >&2; exit 1; }
      if [ "$mode" = reference ]; then
        echo "$1 $n reference ${figures% *}" >>"$work/runs"
        echo "$1 $n reference-own ${figures#* }" >>"$work/runs"
      else
        echo "$1 $n $mode $figures" >>"$work/runs"
      fi
    done
  done
}

column() { awk -v n="$1" -v m="$2" '$2 == n && $3 == m { print $4 }' "$work/runs"; }
ratios() {  # ratios N MODE REFERENCE-MODE: each round's ratio
  join <(awk -v n="$1" -v m="$2" '$2 == n && $3 == m { print $1, $4 }' "$work/runs" | sort -k1,1) \
       <(awk -v n="$1" -v m="$3" '$2 == n && $3 == m { print $1, $4 }' "$work/runs" | sort -k1,1) |
    awk '$3 > 0 { print $2 / $3 }'
}
# The ratios the targets are set on, those of the largest package, known to
# within the precision. The smaller packages' ratios are shown with their
# spread: a few files' moves take a few ms against a program's start or a
# dialog's painting, and their ratios settle far more slowly.
targets_precise() {
  local n=${counts##* } mode reference_mode ratio spread rest
  for mode in silent:reference dialog:reference-own; do
    reference_mode=${mode#*:} mode=${mode%:*}
    read -r ratio spread rest < <(ratios "$n" "$mode" "$reference_mode" | ratio_line)
    within_spread "$spread" "$precision" || return 1
  done
}

for n in $counts; do make_template "$n"; done
# A round first whose figures are dropped: the first box on a desktop, and
# the first start of each program, load what every later one finds loaded.
: >"$work/runs"
run_round 0
: >"$work/runs"
run_rounds targets_precise

format='%-26s %6s %10s %10s %7s %7s %13s %6s  %-12s %s\n'
row() {  # row LABEL N MODE REFERENCE-MODE TARGET|-
  local q spread iqr interval target="(shown)" verdict=
  read -r q spread iqr interval < <(ratios "$2" "$3" "$4" | ratio_line)
  if [ "$5" != - ]; then target="<= $5 x" verdict=$(within "$q" "$5"); fi
  printf "$format" "$1" "$2" "$(column "$2" "$3" | median)" "$(column "$2" "$4" | median)" "$q" "$spread" \
    "$interval" "$iqr" "$target" "$verdict"
}
echo
echo "Runs, ms (round files mode ms):"
awk '{ printf "  %5s %5s %-14s %10s\n", $1, $2, $3, $4 }' "$work/runs"
echo
printf "$format" "figure (median of $rounds rounds)" files setup.exe reference ratio spread "95% range" IQR target verdict
target_of() { [ "$n" = "$target_files" ] && echo "$1" || echo -; }
for n in $counts; do
  row "setup.exe /S, whole run" "$n" silent reference "$(target_of "$silent_target")"
  row "the dialog's run" "$n" dialog reference-own "$(target_of "$dialog_target")"
done
echo "/S and the reference: from the program's start to its end. The dialog's run: from the click"
echo "to its completion box, against the reference's own time for its moves. ratio: the median of"
echo "the rounds' own ratios; 95% range: where that median lies at 95 % confidence, whatever the"
echo "rounds' distribution; spread: how far that range reaches from the ratio; IQR: the"
echo "interquartile range of the rounds' ratios over their median."
if targets_precise; then echo "The ratios with ${counts##* } files are known to within $precision % after $rounds rounds."
else echo "The ratios with ${counts##* } files are NOT known to within $precision % after $rounds rounds: the machine is noisy, or too few rounds."; fi
