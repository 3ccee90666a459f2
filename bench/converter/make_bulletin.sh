#!/usr/bin/env bash
# Writes a bulletin of COUNT element sets with distinct names to stdout, made
# from the real sets of the given bulletins: each set's name line gets a
# five-digit number, so every set gives a data set file of its own.
# Usage: make_bulletin.sh COUNT bulletin...
set -euo pipefail
count=$1
shift
awk -v count="$count" '
    BEGIN { n = 0 }
    { sub(/\r$/, "") }
    /^1 / && prev != "" { name = prev; one = $0; next }
    /^2 / && one != "" { names[n] = name; ones[n] = one; twos[n] = $0; n++; one = ""; next }
    { prev = $0 }
    END {
        if (n == 0) exit 1
        for (i = 0; i < count; i++) {
            k = i % n
            printf "%s %05d\r\n%s\r\n%s\r\n", names[k], i, ones[k], twos[k]
        }
    }' "$@"
