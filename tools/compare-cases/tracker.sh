# Cases of tools/compare-builds for zelkomp, sourced by it.
# The tracker: every bulletin in batches of nine, odd stations and moments,
# broken station and data set files.
# A case function sets up its directory and calls `step` (or `onTerminal`)
# for each run; addCase at the end registers the cases in their order.
# shellcheck shell=bash

caseZelkompBatch() { # caseZelkompBatch INDEX
  local k=$1 i=0 f fmt=$(($1 % 4)) m s
  station $((k % ${#stations[@]})) >SAT.DAT
  while read -r f; do
    i=$((i + 1))
    cp "$f" .
    f=$(basename "$f")
    case $fmt in
      1) { setLine "AA:" "$(((37 * i + 11 * k) % 360)).$((i * 7 % 1000))"
           setLine "DA:" "$(((13 * i + k) % 170 - 85)).25"; } >>"$f" ;;
      2) { setLine "ALON:" "$(((53 * i + k) % 360)).5"
           setLine "ALAT:" "$(((29 * i + k) % 179 - 89)).125"; } >>"$f" ;;
      3) { setLine "ALON:" "$(((71 * i) % 540 - 180)).000"
           setLine "ALAT:" "$(((17 * i + k) % 180 - 90)).000"
           setLine "AA:" "$(((i % 3) * 120)).000"
           setLine "DA:" "$(((i % 2) * 45)).000"; } >>"$f" ;;
    esac
  done <"$stage/batches/$(printf %04d "$k").list"
  [[ $((k % 2)) == 1 ]] && caseLocale=C
  step zelkomp
  local first=$((k * 5 % ${#moments[@]}))
  for ((j = 0; j < 6; j++)); do
    m=${moments[(first + j * 3) % ${#moments[@]}]}
    for s in 1 2 3 4 5 6 7 8 9; do
      step --time "$m" zelkomp "$s"
    done
  done
  # The other locale once.
  local other=C.UTF-8
  [[ $caseLocale == C.UTF-8 ]] && other=C
  step --locale "$other" --time "${moments[first]}" zelkomp 1
  step --locale "$other" zelkomp
}

caseZelkompAllMoments() { # every moment for the small bulletin, two stations
  local f m s
  station 0 >SAT.DAT
  while read -r f; do cp "$f" .; done <"$stage/batches/0000.list"
  for f in MOL1-29.SAT XMMEWTON.SAT "ISSARYA).SAT"; do
    [[ -f $f ]] && { setLine "AA:" "157.869"; setLine "DA:" "52.896"; } >>"$f"
  done
  for m in "${moments[@]}"; do
    for s in 1 2 3 4 5 6 7 8 9; do step --time "$m" zelkomp "$s"; done
  done
  station 2 >SAT.DAT
  for m in "${moments[@]}"; do
    for s in 1 4 7 8; do step --time "$m" zelkomp "$s"; done
  done
}

caseZelkompEclipse() { # the built-in set and the AO-13 fixture around the clock
  local h m
  station 0 >SAT.DAT
  for h in 00 02 04 06 08 10 12 14 16 18 20 22; do
    for m in 00 20 40; do
      step --time "1991-02-22 $h:$m:00" zelkomp 1
      step --time "1991-03-15 $h:$m:00" zelkomp 1
    done
  done
}

caseZelkompArgs() {
  station 0 >SAT.DAT
  baseSet >A.SAT
  local a
  for a in "" 0 1 2 9 x 1x 10 --help --version ""; do
    step --time "1991-02-22 11:00:00" zelkomp "$a"
  done
  step --time "1991-02-22 11:00:00" zelkomp 1 2
  step --time "1991-02-22 11:00:00" --full zelkomp 1
  step --full zelkomp
  step --through-pipe --time "1991-02-22 11:00:00" zelkomp 1
  step --env LANG=C.UTF-8 --locale "" --time "1991-02-22 11:00:00" zelkomp 1
  step --env LC_CTYPE=C.UTF-8 --locale "" zelkomp
  step --env LANG=de_DE.ISO-8859-1 --locale "" --time "1991-02-22 11:00:00" zelkomp 1
}

caseZelkompStation() { # caseZelkompStation KIND
  baseSet >A.SAT
  case $1 in
    missing) ;;
    empty) : >SAT.DAT ;;
    twolines) crlfLines "LAENGE: 8.5" "BREITE: 50" >SAT.DAT ;;
    onelinelf) printf 'LAENGE: 8.5\n' >SAT.DAT ;;
    tzfraction) crlfLines "LAENGE: 8.5" "BREITE: 50" "ZEITZONE: 1.5" >SAT.DAT ;;
    notanumber) crlfLines "LAENGE: acht" "BREITE: 50" "ZEITZONE: 1" >SAT.DAT ;;
    latbad) crlfLines "LAENGE: 8" "BREITE: 50N" "ZEITZONE: 1" >SAT.DAT ;;
    tzhuge) crlfLines "LAENGE: 8" "BREITE: 50" "ZEITZONE: 99999" >SAT.DAT ;;
    tzspaces) crlfLines "LAENGE: 8" "BREITE: 50" "ZEITZONE:    -2 " >SAT.DAT ;;
    lowercase) crlfLines "LAENGE: -12.25" "BREITE: -33.5" "ZEITZONE: 4" >sat.dat ;;
    lf) printf 'LAENGE: 13.4\nBREITE: 52.5\nZEITZONE: -1\n' >SAT.DAT ;;
    cr) printf 'LAENGE: 13.4\rBREITE: 52.5\rZEITZONE: -1\r' >SAT.DAT ;;
    nocolon) crlfLines "13.4" "52.5" "-1" >SAT.DAT ;;
    exponent) crlfLines "LAENGE: 1.34e1" "BREITE: 5.25E+1" "ZEITZONE: +1" >SAT.DAT ;;
    longlat) crlfLines "LAENGE: 500" "BREITE: -120" "ZEITZONE: 30" >SAT.DAT ;;
    directory) mkdir SAT.DAT ;;
    binary) printf 'LAENGE: 1\0\032BREITE: 2\r\n' >SAT.DAT ;;
  esac
  step zelkomp
  step --time "1991-02-22 11:00:00" zelkomp 1
  step --locale C --time "2026-12-24 18:00:00" zelkomp 1
}

caseZelkompBadSets() { # caseZelkompBadSets GROUP
  [[ $1 == 8 ]] || station 0 >SAT.DAT
  case $1 in
    1)
      baseSet | replaceLine 5 "ECCENTRICITY:     1.0000" >E1.SAT
      { baseSet; printf '\r\n'; } >EMPTY11.SAT
      { baseSet; crlfLines "Kommentar"; } >COMMENT.SAT
      baseSet | replaceLine 9 "DECAY RATE:       2" >DECAY2.SAT
      baseSet | replaceLine 10 "EPOCH REV:        1234.9" >REV.SAT
      baseSet | head -n 9 >SHORT.SAT
      baseSet | replaceLine 3 "INCLINATION:      56.83  " >BLANKS2.SAT
      baseSet | replaceLine 3 "INCLINATION:      56.83 " >BLANK1.SAT
      baseSet | replaceLine 1 "SATELLITE:        " >NONAME.SAT
      baseSet | replaceLine 10 "EPOCH REV:        -0.5" >REVNEG.SAT
      ;;
    2)
      { baseSet; setLine "ALON:" "180"; setLine "ALAT:" "200"; } >ALAT200.SAT
      { baseSet; setLine "ALON:" "180"; setLine "ALAT:" "120"; } >ALAT120.SAT
      { baseSet; crlfLines "ALONGITUDE: 12" "ALAT: 3"; } >ALONG.SAT
      { baseSet; setLine "AA:" "400"; setLine "DA:" "10"; setLine "ALON:" "10"; setLine "ALAT:" "20"; } >AA400.SAT
      { baseSet; setLine "AA:" "10"; setLine "ALON:" "10"; setLine "ALAT:" "20"; } >AAONLY.SAT
      { baseSet; crlfLines " AA: 10" "XY: 5" "DA: 0" "DA: 30"; } >AAINDENT.SAT
      { baseSet; setLine "ALON:" "-180"; setLine "ALAT:" "-90"; } >POLE.SAT
      { baseSet; setLine "AA:" "0"; setLine "DA:" "90"; } >DA90.SAT
      { baseSet; setLine "ALON:" "0"; setLine "ALAT:" "0"; setLine "AA:" "1e2"; setLine "DA:" "-9e1"; } >EXP.SAT
      ;;
    3)
      baseSet | replaceLine 2 "EPOCH TIME:       100000" >EPOCH.SAT
      baseSet | replaceLine 2 "EPOCH TIME:       00001.5" >Y2000.SAT
      baseSet | replaceLine 2 "EPOCH TIME:       80001.0" >Y1980.SAT
      baseSet | replaceLine 2 "EPOCH TIME:       79365.99999999" >Y2079.SAT
      baseSet | replaceLine 8 "MEAN MOTION:      0" >MM0.SAT
      baseSet | replaceLine 8 "MEAN MOTION:      50" >MM50.SAT
      baseSet | replaceLine 3 "INCLINATION:      1e39" >HUGE.SAT
      baseSet | replaceLine 10 "EPOCH REV:        3000000000" >REVBIG.SAT
      baseSet | replaceLine 9 "DECAY RATE:       -1e30" >DECAYNEG.SAT
      baseSet | replaceLine 7 "MEAN ANOMALY:     360" >MA360.SAT
      ;;
    4)
      baseSet | tr -d '\r' >LF.SAT
      baseSet | tr -d '\n' >CR.SAT
      { baseSet; printf '\032'; crlfLines "garbage"; } >CTRLZ.SAT
      printf '\032' >CTRLZ0.SAT
      : >EMPTY.SAT
      baseSet | replaceLine 1 "SATELLITE:        $(printf 'x%.0s' {1..300})" >LONG.SAT
      baseSet | replaceLine 1 "SATELLITE:        M$(printf '\x81')NCHEN-$(printf '\x94\xe1')" >UMLAUT.SAT
      baseSet | replaceLine 1 "SATELLITE:        UTF-8 M$(printf '\xc3\xbc')nchen" >UTF8.SAT
      baseSet | replaceLine 1 "SATELLITE:        $(printf 'ESC\x1b[2Jx\x07')" >CTRL.SAT
      baseSet >lower.sat
      ;;
    5)
      baseSet >.HIDDEN.SAT
      mkdir DIR.SAT
      baseSet >NOREAD.SAT
      chmod 000 NOREAD.SAT
      ln -s A.SAT LINK.SAT
      ln -s missing DANGLING.SAT
      baseSet | replaceLine 1 "SATELLITE:        TARGET" >A.SAT
      baseSet >Mixed.Sat
      baseSet >NOTSAT.SATX
      baseSet >"WITH SPACE.SAT"
      ;;
    6) # eleven valid files: nine load, the rest is counted
      local i
      for i in 01 02 03 04 05 06 07 08 09 10 11; do
        baseSet | replaceLine 1 "SATELLITE:        SAT-$i" >"S$i.SAT"
      done
      ;;
    7) # every file rejected: the built-in set
      baseSet | replaceLine 5 "ECCENTRICITY:     -0.1" >NEG.SAT
      baseSet | replaceLine 4 "RA OF NODE:       x" >X.SAT
      ;;
    8) # no ordinary files: a pipe, a station file that is a link
      mkfifo FIFO.SAT
      baseSet >B.SAT
      station 3 >real.dat
      ln -s real.dat SAT.DAT
      step zelkomp
      step --time "1991-02-22 11:00:00" zelkomp 1
      return
      ;;
  esac
  step zelkomp
  local s
  for s in 1 2 3 4 5 6 7 8 9; do
    step --time "1991-02-22 11:00:00" zelkomp "$s"
  done
  step --locale C zelkomp
  step --locale C --time "2040-06-01 00:00:00" zelkomp 1
}

# ---------------------------------------------------------------- the cases
for ((k = 0; k < nbatch; k++)); do
  addCase "zelkomp-stapel-$(printf %04d "$k")" caseZelkompBatch "$k"
done
addCase zelkomp-alle-zeitpunkte caseZelkompAllMoments
addCase zelkomp-eklipse caseZelkompEclipse
addCase zelkomp-argumente caseZelkompArgs
for kind in missing empty twolines onelinelf tzfraction notanumber latbad tzhuge tzspaces lowercase \
  lf cr nocolon exponent longlat directory binary; do
  addCase "zelkomp-sat.dat-$kind" caseZelkompStation "$kind"
done
for g in 1 2 3 4 5 6 7 8; do addCase "zelkomp-schlechte-saetze-$g" caseZelkompBadSets "$g"; done
