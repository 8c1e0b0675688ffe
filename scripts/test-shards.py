#!/usr/bin/env python3
"""Splits the ctest cases of one build into shards of about equal time; used by scripts/test.

    test-shards.py split LIST TIMES SHARDS OUT
        LIST is `ctest --show-only=json-v1 -FA '.*' [the run's ctest arguments]`: the cases those
        arguments select, before ctest adds any fixture's setup and cleanup. Writes OUT-1.sel ...
        OUT-n.sel, one ctest -I file per shard, and prints n (fewer than SHARDS when there are
        fewer units than shards; 0 when nothing is selected) and the expected seconds of the
        longest shard.
    test-shards.py record TIMES LOG...
        Puts the time of every case the ctest logs show into the times file, keeping the others.

A shard runs `ctest -I OUT-k.sel` with the same arguments as LIST: ctest numbers the -I positions
among the cases those arguments select, so a shard's positions name the same cases here and there.
Cases that share a fixture (FIXTURES_REQUIRED, e.g. one web service with one port file in the build
tree) or a RESOURCE_LOCK form one unit and stay in one shard: there the fixture is set up once, and
the cases run one after another as the lock asks. Every other case is a unit of its own. Units go,
longest first, to the shard with the least time so far. A case's time is the mean of its time in the
last run and its time before (so one slow run moves it only half way); a case never measured counts
as the mean of its program's measured cases (by ctest label), else of all.
"""
import json
import os
import re
import sys

FIXTURE_PROPERTIES = ("FIXTURES_REQUIRED", "FIXTURES_SETUP", "FIXTURES_CLEANUP")
# One case's result line in a ctest log: " 12/340 Test  #57: Name ....   Passed    0.35 sec" (the
# line of a second run has no count). The name ends at the last " ." (the padding); the status may
# follow the dots at once ("***Failed").
RESULT_LINE = re.compile(r"^\s*(?:\d+/\d+ )?Test +#\d+: (.*) \.+ *\S.*? +([0-9.]+) sec$")


def read_times(path):
    times = {}
    try:
        with open(path, encoding="utf-8") as f:
            for line in f:
                seconds, _, name = line.rstrip("\n").partition("\t")
                try:
                    times[name] = float(seconds)
                except ValueError:
                    pass
    except FileNotFoundError:
        pass
    return times


def properties(test):
    return {p["name"]: p["value"] for p in test.get("properties", [])}


def as_list(value):
    return value if isinstance(value, list) else [value]


def units_of(tests):
    """Groups the positions (1-based) of the tests into units: sets that share a fixture or a lock."""
    parent = list(range(len(tests)))

    def root(i):
        while parent[i] != i:
            parent[i] = parent[parent[i]]
            i = parent[i]
        return i

    holder = {}
    for i, test in enumerate(tests):
        props = properties(test)
        keys = [("fixture", f) for p in FIXTURE_PROPERTIES for f in as_list(props.get(p, []))]
        keys += [("lock", r) for r in as_list(props.get("RESOURCE_LOCK", []))]
        for key in keys:
            if key in holder:
                parent[root(i)] = root(holder[key])
            else:
                holder[key] = i
    units = {}
    for i in range(len(tests)):
        units.setdefault(root(i), []).append(i + 1)
    return list(units.values())


def estimates(tests, times):
    """The expected time of each test, by position."""
    by_label = {}
    for test in tests:
        if test["name"] in times:
            label = (as_list(properties(test).get("LABELS", [""])) or [""])[0]
            by_label.setdefault(label, []).append(times[test["name"]])
    known = [t for values in by_label.values() for t in values]
    overall = sum(known) / len(known) if known else 1.0
    result = {}
    for i, test in enumerate(tests):
        label = (as_list(properties(test).get("LABELS", [""])) or [""])[0]
        values = by_label.get(label)
        result[i + 1] = times.get(test["name"], sum(values) / len(values) if values else overall)
    return result


def split(list_path, times_path, shard_count, out):
    with open(list_path, encoding="utf-8") as f:
        tests = json.load(f).get("tests", [])
    cost = estimates(tests, read_times(times_path))
    units = sorted(units_of(tests), key=lambda unit: (-sum(cost[p] for p in unit), unit[0]))
    shards = [[] for _ in range(min(max(shard_count, 1), len(units)))]
    loads = [0.0] * len(shards)
    for unit in units:
        k = loads.index(min(loads))
        shards[k] += unit
        loads[k] += sum(cost[p] for p in unit)
    for k, positions in enumerate(shards):
        # -I Start,End,Stride,n,n...: with 0,0,0 only the numbers listed, which ctest runs in order.
        with open(f"{out}-{k + 1}.sel", "w", encoding="utf-8") as f:
            f.write(",".join(["0", "0", "0"] + [str(p) for p in sorted(positions)]) + "\n")
    print(len(shards), round(max(loads, default=0)))


def record(times_path, logs):
    times = read_times(times_path)
    measured = {}
    for log in logs:
        with open(log, encoding="utf-8", errors="replace") as f:
            for line in f:
                match = RESULT_LINE.match(line.rstrip("\n"))
                if match:
                    name, seconds = match.group(1), float(match.group(2))
                    # A case run twice (until-pass) counts with its last run.
                    measured[name] = seconds
    # The mean with the time before evens out a run on a busy machine or a session's slow first case.
    for name, seconds in measured.items():
        times[name] = (times[name] + seconds) / 2 if name in times else seconds
    temporary = times_path + ".tmp"
    with open(temporary, "w", encoding="utf-8") as f:
        for name in sorted(times):
            f.write(f"{times[name]:.2f}\t{name}\n")
    os.replace(temporary, times_path)


def main(argv):
    if len(argv) == 5 and argv[0] == "split":
        split(argv[1], argv[2], int(argv[3]), argv[4])
    elif len(argv) >= 2 and argv[0] == "record":
        record(argv[1], argv[2:])
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
