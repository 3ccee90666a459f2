# Cases of tools/compare-builds for pakker, sourced by it.
# The resource tool: its commands on good and broken resource files.
# A case function sets up its directory and calls `step` (or `onTerminal`)
# for each run; addCase at the end registers the cases in their order.
# shellcheck shell=bash

casePakker() {
  cp "$repo/tests/fixtures/resource/sample.res" .
  step pakker fonts /A /Fsample
  step pakker fonts /L
  step pakker fonts /E /Fjustfont /TFONT
  step pakker fonts /e /fone /tFONT /n1
  step pakker fonts /E /Fnone /TXXXX
  step pakker fonts /D /TGRAF /N0
  step pakker fonts /D /TGRAF /N0
  step pakker fonts /D /Tfont /N0
  step pakker fonts /A /Fsample
  step pakker fonts /A /Fsample /N7
  step pakker FONTS.RES /list
  step pakker justfont /L
  step pakker '\'"$PWD"'\fonts' /L
  step pakker fonts /E /Ffonts
  step pakker fonts /A /Ffonts
  step pakker fonts /A /Fmissing
  step pakker fonts
  step pakker fonts /X
  step pakker fonts /D /TFONT
  step pakker fonts /D /N1
  step pakker
  step pakker --help
  step pakker --version
  step pakker missing /L
  step --full pakker fonts /L
  mkdir 'FONTS.$$$' # the delete's temporary file cannot be made
  step pakker fonts /D /TFONT /N1
  step pakker fonts /L
  mkdir DIR.RES
  step pakker fonts /E /Fdir
  mkdir sub
  step pakker 'SUB\inner' /A /Fsample
  step pakker sub/inner /L
  step pakker /Fsample /A
}

casePakkerBad() { # casePakkerBad KIND
  local s=$repo/tests/fixtures/resource/sample.res
  cp "$s" good.res
  case $1 in
    short) head -c 10 "$s" >bad.res ;;
    headeronly) head -c 74 "$s" >bad.res ;;
    magic) { printf 'PAKKRSRX'; tail -c +9 "$s"; } >bad.res ;;
    truncated) head -c 900 "$s" >bad.res ;;
    entryheader) head -c 80 "$s" >bad.res ;;
    count) { head -c 73 "$s"; printf '\x09\x00'; tail -c +76 "$s"; } >bad.res ;;
    countzero) { head -c 73 "$s"; printf '\x00\x00'; tail -c +76 "$s"; } >bad.res ;;
    size) { head -c 83 "$s"; printf '\xff\xff'; tail -c +86 "$s"; } >bad.res ;;
    empty) : >bad.res ;;
    directory) mkdir bad.res ;;
  esac
  step pakker bad /L
  step pakker good /A /Fbad
  step pakker bad /E /Fout
  step pakker bad /E /Fout2 /TFONT /N1
  step pakker bad /D /TPDRV /N2
  step pakker bad /A /Fgood
  step pakker bad /L
}

# ---------------------------------------------------------------- the cases
addCase pakker-befehle casePakker
for kind in short headeronly magic truncated entryheader count countzero size empty directory; do
  addCase "pakker-kaputt-$kind" casePakkerBad "$kind"
done
