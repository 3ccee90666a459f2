#!/usr/bin/env bash
# What following a satellite costs: velka N runs in a detached tmux pane for
# a while, and the processor time it used (user + system, from
# /proc/PID/stat) is set against the time that went by. Three runs: the
# interface on the simulated port with the satellite up, the same with the
# satellite below the horizon (waiting at the rise), and a Hamlib rotor
# through the network daemon with its dummy rotor.
# Usage: follow_idle.sh [path/to/velka] [seconds per run]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
velka=$(realpath "${1:-$here/../../build/bin/velka}")
seconds=${2:-30}
for tool in tmux faketime rotctld; do
    command -v "$tool" > /dev/null || { echo "$tool fehlt (tools/install-deps)" >&2; exit 1; }
done

work=$(mktemp -d)
daemon=""
cleanup() {
    tmux -S "$work/tmux.sock" kill-server 2> /dev/null || true
    [ -n "$daemon" ] && kill "$daemon" 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
ticks=$(getconf CLK_TCK)

# Processor time of a process so far, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# One run: a name, the moment the fake clock starts at, the station file's
# rotor lines.
measure() {
    local name=$1 moment=$2 rotor=$3 dir="$work/$1"
    mkdir -p "$dir"
    printf 'LAENGE: 10.0\r\nBREITE: 53.5\r\nZEITZONE: -1\r\n%s' "$rotor" > "$dir/SAT.DAT"
    tmux -S "$work/tmux.sock" -f /dev/null new-session -d -x 80 -y 25 -c "$dir" \
        "TZ=UTC LC_ALL=C.UTF-8 ZELKORA_LPT_SIM=$dir/port.bin sh -c 'echo \$\$ > pid; exec faketime -f \"@$moment\" $velka 1'"
    while [ ! -s "$dir/pid" ]; do sleep 0.1; done
    local pid
    pid=$(cat "$dir/pid")
    # faketime starts velka as its child; measure velka itself.
    for _ in $(seq 50); do
        child=$(cat "/proc/$pid/task/$pid/children" 2> /dev/null | awk '{ print $1 }')
        [ -n "$child" ] && break
        sleep 0.1
    done
    [ -n "${child:-}" ] && pid=$child
    [ "$(cat "/proc/$pid/comm")" = velka ] || { echo "$name: velka not found" >&2; return 1; }
    sleep 3  # past the start and the first rise search
    local t0 c0 t1 c1
    t0=$(date +%s%N)
    c0=$(cpu_ticks "$pid")
    sleep "$seconds"
    c1=$(cpu_ticks "$pid")
    t1=$(date +%s%N)
    tmux -S "$work/tmux.sock" send-keys Escape
    awk -v name="$name" -v c="$((c1 - c0))" -v hz="$ticks" -v ns="$((t1 - t0))" 'BEGIN {
        cpu = c / hz; wall = ns / 1e9
        printf "%-28s %7.3f s CPU in %6.1f s = %6.3f %% of one core\n", name, cpu, wall, 100 * cpu / wall
    }'
    sleep 0.5
}

port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
rotctld -m 1 -T 127.0.0.1 -t "$port" > /dev/null 2>&1 &
daemon=$!
sleep 0.5

echo "velka 1 following the built-in set, $seconds s a run (clock tick $((1000 / ticks)) ms)"
measure interface-up "1991-02-22 02:00:00" $'VELKA\r\n'
measure interface-below-horizon "1991-02-22 15:00:00" $'VELKA\r\n'
measure hamlib-daemon-up "1991-02-22 02:00:00" $'ROTOR: 2\r\nROTORPORT: 127.0.0.1:'"$port"$'\r\nANSCHLAG: -180\r\n'
