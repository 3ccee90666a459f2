# Cases of tools/compare-builds for velka, sourced by it.
# The rotor utility: without a terminal, and on the simulated port in tmux.
# A case function sets up its directory and calls `step` (or `onTerminal`)
# for each run; addCase at the end registers the cases in their order.
# shellcheck shell=bash

caseVelkaLine() { # velka without a terminal, and its answers that need none
  station 5 >SAT.DAT
  step velka --help
  step velka --version
  step velka
  step velka 1
  step --env ZELKORA_LPT_SIM=rotor.bin velka
  rm SAT.DAT
  step velka
}

# velka on the simulated port: the screen and the port's bytes compared.
caseVelkaTmux() { # caseVelkaTmux 'MOMENT|SLOT' KEYS... (empty: manual control)
  local moment=${1%|*} slot=${1#*|} clock=""
  shift
  station 5 >SAT.DAT
  printf 'RECHTS: 200\r\nLINKS: 10\r\nOBEN: 120\r\nUNTEN: 5\r\nANSCHLAG: 90\r\n' >>SAT.DAT
  if [[ -n $slot ]]; then
    while read -r f; do cp "$f" .; done <"$stage/batches/0000.list"
    clock="faketime -f '$moment'"
  fi
  onTerminal rotor.bin "ZELKORA_LPT_SIM=$caseDir/rotor.bin ESCDELAY=25 $clock velka $slot" "$*" Escape
}

# ---------------------------------------------------------------- the cases
addCase velka-ohne-terminal caseVelkaLine
addCase velka-tmux-tasten caseVelkaTmux "|" Right Right Right Up Up Left Down Down Down x
addCase velka-tmux-esc caseVelkaTmux "|"
addCase velka-tmux-folgen-1 caseVelkaTmux "2018-01-21 06:30:00|1"
addCase velka-tmux-folgen-4 caseVelkaTmux "2018-01-21 18:45:10|4" Left Left Up
addCase velka-tmux-folgen-7 caseVelkaTmux "2018-01-22 12:00:00|7"
