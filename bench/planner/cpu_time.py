#!/usr/bin/python3
"""Processor time of a command, threads and children counted: user plus
system time from getrusage, the median of REPS runs, in milliseconds.

    cpu_time.py REPS COMMAND [ARGS...]
"""
import resource
import statistics
import subprocess
import sys


def main():
    reps = int(sys.argv[1])
    command = sys.argv[2:]
    times = []
    for _ in range(reps):
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        used = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
        times.append(used * 1000)
    print(f"{statistics.median(times):.2f}")


main()
