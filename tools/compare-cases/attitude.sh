# Cases of tools/compare-builds for lagekor, sourced by it.
# The attitude transformer: answers from a pipe and typed on a terminal.
# A case function sets up its directory and calls `step` (or `onTerminal`)
# for each run; addCase at the end registers the cases in their order.
# shellcheck shell=bash

lagekorSets() { # the small bulletin's sets with ALON and ALAT added
  local f
  while read -r f; do
    cp "$f" .
    f=$(basename "$f")
    { setLine "ALON:" "180"; setLine "ALAT:" "0"; } >>"$f"
  done <"$stage/batches/0000.list"
}

caseLagekor() {
  lagekorSets
  local f answers
  for f in mol1-29 MOL1-29.SAT xmmewton.dat ISSARYA funo-73 oscao-7 uoso-11 saUO-50 jaso-29; do
    step --pipe '180\n0\n10\n1\n118\n12\n' lagekor "$f"
  done
  step --pipe '0\n0\n22\n2\n91\n12\n' lagekor METSG-3 # geostationary: equatorial
  for answers in '12.5 x\n-33.25\n1\n1\n100\n0\n' '359.9\n89.9\n31\n12\n99\n23.5\n' \
    '-180\n-90\n1\n1\n80\n0\n' '1e2\n-4.5e1\n15\n6\n122\n6\n' '  7\t rest\n8\n9\n10\n111\n12\n'; do
    step --pipe "$answers" lagekor mol1-29
  done
  step --locale C --pipe '180\n0\n10\n1\n118\n12\n' lagekor xmmewton
}

caseLagekorErrors() {
  lagekorSets
  local answers
  for answers in 'abc\n' '180\nx\n' '180\n0\n1.5\n1\n118\n12\n' '180\n0\n10\n1\n118\n' '' '\n\n\n' \
    '180\n0\n10\n13\n118\n12\n' '180\n0\n32\n1\n118\n12\n' '180\n0\n10\n1\n-5\n12\n' '180\n0\n10\n1\n118\nzwölf\n' \
    '180\n0\n10\n1\n118\n99\n'; do
    step --pipe "$answers" lagekor mol1-29
  done
  step --pipe '180\n0\n10\n1\n118\n12\n' lagekor
  step lagekor --help
  step lagekor --version
  step --pipe '180\n0\n10\n1\n118\n12\n' lagekor missing
  baseSet >TEN.SAT
  step --pipe '180\n0\n10\n1\n118\n12\n' lagekor ten
  { baseSet; setLine "ALON:" "1"; printf '\r\n'; } >GAP.SAT
  step --pipe '180\n0\n10\n1\n118\n12\n' lagekor gap
  chmod 444 XMMEWTON.SAT
  step --pipe '180\n0\n10\n1\n118\n12\n' lagekor xmmewton
  step --pipe '180\n90\n10\n1\n118\n12\n' lagekor oscao-7 # axis at the pole
  step --full --pipe '180\n0\n10\n1\n118\n12\n' lagekor uoso-11
  step --pipe '180\n0\n10\n1\n118\n12\n' lagekor averylongname.sat
}

# lagekor with its answers typed; one more key ends it.
caseLagekorTmux() { # caseLagekorTmux NAME ANSWER...
  local name=$1
  shift
  lagekorSets
  local typed="" a
  for a in "$@"; do typed+="$a Enter "; done
  onTerminal "" "lagekor $name" "$typed" "x"
}

# ---------------------------------------------------------------- the cases
addCase lagekor-antworten caseLagekor
addCase lagekor-fehler caseLagekorErrors
addCase lagekor-tmux caseLagekorTmux mol1-29 180 0 10 1 118 12
addCase lagekor-tmux-falsch caseLagekorTmux xmmewton 180 0 1.5
