# Cases of tools/compare-builds for bahnkonv, sourced by it.
# The element converter: the bulletins, OMM twins, odd arguments and targets.
# A case function sets up its directory and calls `step` (or `onTerminal`)
# for each run; addCase at the end registers the cases in their order.
# shellcheck shell=bash

caseBahnkonv() { # caseBahnkonv BULLETIN [LOCALE]
  [[ -n ${2:-} ]] && caseLocale=$2
  cp "$stage/$1" .
  step bahnkonv "$1"
  step --through-pipe bahnkonv "$1" # again over the files it wrote
}

caseBahnkonvOmm() { # caseBahnkonvOmm BULLETIN
  local f
  for f in sets.csv sets.xml sets.json sets.tle; do
    mkdir "${f#sets.}"
    cp "$stage/omm-$1/$f" "${f#sets.}/"
    cd "${f#sets.}"
    step bahnkonv "$f"
    cd ..
  done
}

caseBahnkonvMisc() {
  cp "$stage/small_lf.tle" elements.txt
  step bahnkonv
  step bahnkonv --help
  step bahnkonv --version
  step bahnkonv --help x
  step bahnkonv missing.tle
  step bahnkonv ELEMENTS.TXT
  step bahnkonv "$PWD/ELEMENTS.txt"
  step bahnkonv "elements.txt " # the whole argument is the name
  : >empty.tle
  step bahnkonv empty.tle
  printf 'just text\r\n1 A\r\n' >text.tle
  step bahnkonv text.tle
  printf '<?xml version="1.0"?><ndm><omm><body><segment>' >broken.xml
  step bahnkonv broken.xml
  printf '[{"OBJECT_NAME": "X", "EPOCH": 5}]' >bad.json
  step bahnkonv bad.json
  printf 'OBJECT_NAME,EPOCH,MEAN_MOTION\r\nVANGUARD 1,2018-01-20T00:00:00,10.8\r\n' >short.csv
  step bahnkonv short.csv
  mkdir sub
  cd sub
  step --full bahnkonv ../elements.txt
  cd ..
  step bahnkonv .
}

caseBahnkonvTargets() { # existing files: kept lines, a read-only file
  cp "$stage/small_lf.tle" b.tle
  { crlfLines "SATELLITE:        OLD NAME" "EPOCH TIME:       1" "junk"
    setLine "ALON:" "10"; setLine "ALAT:" "20"; setLine "AA:" "30.5"; setLine "DA:" "-40.25"; } >mol1-29.sat
  baseSet >"OSCAO-7).SAT"
  chmod 444 "OSCAO-7).SAT"
  mkdir "ISSARYA).SAT"
  baseSet >XMMEWTON.SAT
  ln -s /nonexistent/target "JASO-29).SAT"
  step bahnkonv b.tle
  { printf '. .\n'; sed -n 2,3p b.tle; printf 'A.B/C D E.F.G.H\n'; sed -n 5,6p b.tle; } >names.tle
  step bahnkonv names.tle
}

# ---------------------------------------------------------------- the cases
for b in small_lf.tle small_crlf.tle sgp4_ver_lf.tle large_lf.tle alpha5_lf.tle flawed_lf.tle; do
  addCase "bahnkonv-${b%.tle}" caseBahnkonv "$b"
done
addCase bahnkonv-small_lf-C caseBahnkonv small_lf.tle C
addCase bahnkonv-omm-small_lf caseBahnkonvOmm small_lf
addCase bahnkonv-omm-sgp4_ver_lf caseBahnkonvOmm sgp4_ver_lf
addCase bahnkonv-sonstiges caseBahnkonvMisc
addCase bahnkonv-ziele caseBahnkonvTargets
