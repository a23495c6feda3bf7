#!/usr/bin/env bash
# One end-to-end run of the velor command: run_case.sh VELOR FIXTURES EXPECTED CASE
#
# Each case runs velor in a fresh folder /tmp/velor-XXXXXX (a path of fixed
# length, so the padded file-name echoes keep their columns) holding copies
# of the fixtures, with the clock fixed, and checks the exit status, standard
# output, standard error, the report file and the plot files. Paths in the
# output are compared with the folder written as /tmp/velor-XXXXXX.
# VELOR_UPDATE_EXPECTED=1 rewrites the expected files instead (check the
# differences by hand before committing them).
set -uo pipefail
velor=$1
fixtures=$2
expected=$3
case_name=$4

work=$(mktemp -d /tmp/velor-XXXXXX)
trap 'rm -rf "$work"' EXIT
cp "$fixtures"/* "$work"/
cd "$work" || exit 1
export SOURCE_DATE_EPOCH=1765875907
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# run ARGS...: runs velor, keeping out, err and status.
run() {
  "$velor" "$@" >out 2>err
  status=$?
  sed -i "s|$work|/tmp/velor-XXXXXX|g" out err
}

expect_status() {
  [ "$status" -eq "$1" ] || fail "exit status $status, expected $1"
}

# same_as FILE NAME: FILE equals expected/CASE.NAME byte for byte.
same_as() {
  local want="$expected/$case_name.$2"
  if [ "${VELOR_UPDATE_EXPECTED:-}" = 1 ]; then
    cp "$1" "$want"
  elif ! cmp -s "$1" "$want"; then
    fail "$1 differs from $want"
    diff <(cat -A "$want") <(cat -A "$1") | head -20 >&2
  fi
}

has_line() {
  grep -qxF -- "$2" "$1" || fail "$1 lacks the line '$2'"
}

lacks() {
  ! grep -qF -- "$2" "$1" || fail "$1 holds '$2'"
}

# plots N...: exactly these plot files, each a well-formed SVG document with
# its window's title.
plots() {
  local want="" n
  for n in "$@"; do want+="plot-$n.svg "; done
  local have
  have=$(cd "${plot_dir:-.}" && ls plot-*.svg 2>/dev/null | tr '\n' ' ')
  [ "$have" = "$want" ] || fail "plot files '$have', expected '$want'"
  for n in "$@"; do
    local file="${plot_dir:-.}/plot-$n.svg"
    [ -f "$file" ] || continue
    grep -qF "<title>PLOT  $n</title>" "$file" || fail "$file lacks its title"
    if command -v xmllint >/dev/null; then
      xmllint --noout "$file" || fail "$file is not well-formed XML"
    fi
  done
}

# crlf FILE: every line of FILE ends in CR LF.
crlf() {
  [ -s "$1" ] || fail "$1 is empty or missing"
  ! grep -qv $'\r$' "$1" || fail "$1 has a line without CR LF"
}

count() {
  grep -cF -- "$2" "$1"
}

case "$case_name" in
  s11_short)
    run --report short --report-file r.dat s11.txt
    expect_status 0
    same_as out stdout
    same_as r.dat report
    crlf r.dat
    has_line err "VUVARA message: Load another input data? [No]"
    plots 10
    ;;
  zin_long)
    run --input-type zin --rc ' 50 ' --report long zin.txt
    expect_status 0
    same_as out stdout
    same_as OUT.DAT report
    crlf OUT.DAT
    plots 10
    ;;
  lotus_no_plots)
    run --input-type lotus --no-plots lotus.prn
    expect_status 0
    same_as out stdout
    plots
    [ ! -e OUT.DAT ] || fail "a report file was made"
    ;;
  s1p_three_data_sets)
    mkdir plots
    echo "an old report" >OUT.DAT
    run --input-type s1p --report short --plot-dir plots one.s1p one.s1p one.s1p
    expect_status 0
    same_as out stdout
    same_as err stderr
    [ "$(count out 'PLOT NUMBER NPLOT=')" = 3 ] || fail "not three plot numbers"
    lacks OUT.DAT "an old report"
    [ "$(count OUT.DAT 'PORT 1 ANALYSIS')" = 3 ] || fail "not three reports"
    plot_dir=plots plots 10 11 12
    ;;
  s2p_two_data_sets)
    run --input-type s2p --two-port --report short two.s2p two.s2p
    expect_status 0
    same_as out stdout
    same_as OUT.DAT report
    has_line out " PLOT NUMBERS=           10 AND           11"
    has_line out " PLOT NUMBERS=           12 AND           13"
    [ "$(count OUT.DAT 'PORT 2 ANALYSIS')" = 2 ] || fail "not two two-port reports"
    plots 10 11 12 13
    ;;
  two_port_two_files)
    run --two-port s11.txt s11.txt
    expect_status 0
    same_as out stdout
    has_line out " PLOT NUMBERS=           10 AND           11"
    plots 10 11
    ;;
  cancel)
    # the second port's file dialog finds no file left
    run --two-port --report short s11.txt
    expect_status 3
    has_line err "Open file: no file left for port 2, cancelled"
    has_line err "velor: the files ran out inside a data set: port 2 has no file, so the data set was cancelled"
    same_as out stdout
    has_line out " file loading was cancelled"
    lacks err "Load another input data?"
    [ -f OUT.DAT ] || fail "the report file was not made at the start"
    plots
    ;;
  read_error_abort)
    run --report short --report-file r.dat s11.txt bad.txt
    expect_status 1
    has_line err "VUVARA message: ERROR READING INPUT DATA [Abort]"
    has_line err "velor: the run ended at a measurement file that could not be read"
    # the first data set's report stays complete
    cmp -s r.dat "$expected/s11_short.report" || fail "the first report is not complete"
    plots 10
    ;;
  read_error_retry)
    run --on-read-error retry bad.txt s11.txt
    expect_status 0
    same_as out stdout
    same_as err stderr
    plots 10
    ;;
  bad_rc)
    # an impedance the run cannot use is refused before anything is written
    for rc in abc 1e40 0 -50; do
      run --input-type zin --rc "$rc" --report short zin.txt
      expect_status 2
      has_line err "velor: invalid value '$rc' for --rc (a characteristic impedance in ohms: a number above 0, at most 3.4028235E+38) (see velor --help)"
      lacks out "PORT 1 ANALYSIS"
      plots
      [ ! -e OUT.DAT ] || fail "a report was made"
    done
    ;;
  unwritable_report)
    run --report short --report-file no/such/r.dat s11.txt
    expect_status 1
    has_line err "velor: Cannot create the report file no/such/r.dat: No such file or directory"
    lacks out "INPUT PORT"
    ;;
  full_disk_report)
    run --report short --report-file /dev/full s11.txt
    expect_status 1
    grep -q "^velor: .*/dev/full.*No space left on device" err || fail "no disk-full message"
    ;;
  stdout_full)
    "$velor" s11.txt >/dev/full 2>err
    status=$?
    expect_status 1
    grep -q "^velor: cannot write the text window to standard output" err || fail "no message"
    ;;
  blank_report_name)
    run --report short --report-file '   ' s11.txt
    expect_status 1
    has_line err "velor: the report file name is blank and no report file was chosen"
    lacks out "INPUT PORT"
    ;;
  option_without_effect)
    run --rc 75 --report-file r.dat s11.txt
    expect_status 0
    has_line err "velor: warning: --rc '75' had no effect: the setup dialog never enabled its field with the choices made"
    has_line err "velor: warning: --report-file 'r.dat' had no effect: the setup dialog never enabled its field with the choices made"
    [ ! -e r.dat ] || fail "a report file was made"
    ;;
  usage)
    run
    expect_status 2
    has_line err "velor: no measurement FILE given (see velor --help)"
    run --input-type s3p s11.txt
    expect_status 2
    run --help
    expect_status 0
    grep -q "^Usage: velor \[options\] FILE..." out || fail "no usage text"
    run --version
    expect_status 0
    has_line out "velor 1.0.0"
    run --plot-dir plots s11.txt
    expect_status 2
    has_line err "velor: the plot folder plots does not exist (see velor --help)"
    touch plots
    run --plot-dir plots s11.txt
    expect_status 2
    has_line err "velor: the plot folder plots is a file, not a folder (see velor --help)"
    SOURCE_DATE_EPOCH=yesterday run s11.txt
    expect_status 2
    has_line err "velor: SOURCE_DATE_EPOCH is not a whole number of seconds: 'yesterday' (see velor --help)"
    SOURCE_DATE_EPOCH=99999999999999 run s11.txt
    expect_status 2
    has_line err "velor: SOURCE_DATE_EPOCH '99999999999999' is out of range: it must lie between 0 and 253402300799 seconds (see velor --help)"
    ;;
  closed_streams)
    # No file the run opens may land on a closed standard stream and get
    # text-window lines or messages written into it.
    "$velor" --report short --report-file r.dat s11.txt >&- 2>&-
    status=$?
    expect_status 0
    cmp -s r.dat "$expected/s11_short.report" || fail "the report is not the report alone"
    plots 10
    ;;
  stdout_is_report)
    echo "kept" >r.dat
    "$velor" --report short --report-file r.dat s11.txt >>r.dat 2>err
    status=$?
    expect_status 2
    has_line err "velor: standard output is the report file r.dat: the run would write both into one file (see velor --help)"
    [ "$(cat r.dat)" = kept ] || fail "the file was written"
    "$velor" s11.txt 2>plot-10.svg
    status=$?
    expect_status 2
    has_line plot-10.svg "velor: standard error is the plot file ./plot-10.svg: the run would write both into one file (see velor --help)"
    ;;
  broken_pipe)
    # Standard output is a pipe nobody reads: the run stops with a message
    # instead of dying silently of SIGPIPE.
    python3 -c '
import os, subprocess, sys
r, w = os.pipe()
os.close(r)
with open("err", "w") as err:
    sys.exit(subprocess.run(sys.argv[1:], stdout=w, stderr=err).returncode)
' "$velor" --report short --report-file r.dat s11.txt
    status=$?
    expect_status 1
    has_line err "velor: cannot write the text window to standard output: Broken pipe; the run stops"
    [ ! -e r.dat ] || fail "a report was left though no data set was reported"
    ;;
  linked_path)
    # latest/../s11.txt is the s11.txt beside the folder "latest" leads to,
    # not the one in this folder.
    mkdir -p runs/3
    cp s11.txt runs/s11.txt
    ln -s runs/3 latest
    echo "1 2" >s11.txt
    run latest/../s11.txt
    expect_status 0
    grep -q "^ INPUT PORT 1 FILE NAME= /tmp/velor-XXXXXX/latest/\.\./s11\.txt *$" out ||
      fail "the echo does not show the path as given"
    plots 10
    ;;
  notch_report)
    # The S21 kinds' report block goes to the report file too, as the text
    # window shows it, in CR LF.
    cp "$fixtures/../s21/notch.txt" .
    run --resonance notch --no-plots --report short --report-file r.dat notch.txt notch.txt
    expect_status 0
    # (compared with the text window, not a copy: the fit's digits are the
    # S21 tests' to pin)
    crlf r.dat
    [ "$(count r.dat 'NOTCH RESONATOR')" = 2 ] || fail "not two report blocks"
    # (the text window names the kind first)
    [ "$(head -n 1 out)" = "Resonator = notch" ] || fail "the kind is not named first"
    tr -d '\r' <r.dat | sed "s|$work|/tmp/velor-XXXXXX|g" | cmp -s - <(tail -n +2 out) ||
      fail "the report is not the text window's blocks"
    # the default name; made at the start, as the classic run's is
    run --resonance notch --no-plots --report long notch.txt
    expect_status 0
    crlf OUT.DAT
    run --resonance notch --no-plots --report short --report-file none.dat missing.txt
    expect_status 1
    [ -f none.dat ] || fail "the report file was not made at the start"
    # another run holding the report is refused before anything is cut
    echo kept >held.dat
    flock held.dat "$velor" --resonance notch --no-plots --report short --report-file held.dat \
      notch.txt >out 2>err
    status=$?
    expect_status 1
    grep -q "another run is writing it" err || fail "no message about the held report"
    [ "$(cat held.dat)" = kept ] || fail "the held report was cut"
    ;;
  *)
    fail "unknown case $case_name"
    ;;
esac

[ "$failures" -eq 0 ] || exit 1
echo "ok: $case_name"
