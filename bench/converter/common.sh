# Shared by the converter benchmarks, sourced after `here` is set:
#   bench_setup DEFAULT_REPETITIONS "$@"
# sets bahnkonv (the first argument, or the built one), reps and data (the
# real bulletins beside the repository, or the copies among the fixtures),
# and gives the timing helpers now, median and ms.
bench_setup() {
    local default_reps=$1
    shift
    bahnkonv=$(realpath "${1:-$here/../../build/bin/bahnkonv}")
    reps=${2:-$default_reps}
    data=${ZELKORA_DATA:-$here/../../../shared/data}
    [ -f "$data/large_lf.tle" ] || data=$here/../../tests/fixtures/converter
}
now() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ms() { awk -v ns="$1" 'BEGIN { printf "%.1f", ns / 1e6 }'; }
