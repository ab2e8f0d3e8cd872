#!/usr/bin/env python3
"""Runs the signal chain's benchmarks of the Linux build and of one or more Windows builds (under
Wine) in turns on one core, and prints each Windows build's CPU time per 512-sample block against
Linux's.

    bench/windows_vs_linux.py [--linux PROGRAM] [--windows [LABEL=]PROGRAM.exe]... [--rounds N]
                              [--core N] [--min-time SECONDS] [--filter REGEX] [--prefix WINEPREFIX]

The programs default to build/bench/VexmoraBenchmarks and build-windows/bench/VexmoraBenchmarks.exe
(scripts/build-windows.sh with VEXMORA_BUILD_BENCHMARKS=ON builds it). Every round runs each program
once, in the same order; the figures are the medians over the rounds. Wine runs in a prefix of its own
(build-windows/bench-wine-prefix unless --prefix says otherwise), made on first use."""

import argparse
import json
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile

SOURCE_ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.dont_write_bytecode = True
sys.path.insert(0, str(SOURCE_ROOT / "tests" / "windows"))
import run_under_wine  # noqa: E402

DEFAULT_FILTER = "^BM_(ReverbAlone|Chain.*|LibrarySine|PortableSine)$"


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--linux", default=str(SOURCE_ROOT / "build" / "bench" / "VexmoraBenchmarks"))
    parser.add_argument("--windows", action="append", metavar="[LABEL=]PROGRAM",
                        help="a Windows benchmark program, labelled in the table (default: "
                             "build-windows/bench/VexmoraBenchmarks.exe as 'windows')")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--core", type=int, default=max(os.sched_getaffinity(0)),
                        help="the CPU every program runs on (default: the highest this process may use)")
    parser.add_argument("--min-time", type=float, default=1.0, help="seconds per benchmark and run")
    parser.add_argument("--filter", default=DEFAULT_FILTER)
    parser.add_argument("--prefix", default=str(SOURCE_ROOT / "build-windows" / "bench-wine-prefix"))
    arguments = parser.parse_args()
    if arguments.rounds < 1 or arguments.min_time <= 0:
        parser.error("--rounds and --min-time must be positive")
    return arguments


def labelled_programs(windows_arguments):
    """(label, path) of each Windows program; a bare path is labelled 'windows'."""
    programs = []
    for argument in windows_arguments or [str(SOURCE_ROOT / "build-windows" / "bench" / "VexmoraBenchmarks.exe")]:
        label, _, path = argument.rpartition("=")
        programs.append((label or "windows", path))
    return programs


def run_benchmarks(command, environment, min_time, benchmark_filter):
    """{benchmark name: (cpu ns, real ns)} of one run of a benchmark program."""
    with tempfile.TemporaryDirectory(prefix="vexmora-bench-") as folder:
        # A relative name is the same file for a Linux and a Windows program started in the folder.
        # The programs' own console report and the machine description are left out unless one fails.
        finished = subprocess.run([*command, f"--benchmark_filter={benchmark_filter}", f"--benchmark_min_time={min_time}",
                                   "--benchmark_out=results.json", "--benchmark_out_format=json"],
                                  cwd=folder, env=environment, capture_output=True, text=True, timeout=1800)
        if finished.returncode != 0:
            sys.exit(f"windows_vs_linux.py: {' '.join(command)} failed ({finished.returncode}):\n{finished.stderr}")
        results = json.loads(pathlib.Path(folder, "results.json").read_text())
    scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
    return {entry["name"]: (entry["cpu_time"] * scale[entry["time_unit"]], entry["real_time"] * scale[entry["time_unit"]])
            for entry in results["benchmarks"] if entry.get("run_type", "iteration") == "iteration"}


def main():
    arguments = parse_arguments()
    for path in [arguments.linux] + [path for _, path in labelled_programs(arguments.windows)]:
        if not os.path.isfile(path):
            sys.exit(f"windows_vs_linux.py: {path} is not built")

    pinned = ["taskset", "-c", str(arguments.core)]
    wine_environment = run_under_wine.wine_environment(os.path.abspath(arguments.prefix))
    run_under_wine.ensure_prefix(wine_environment)
    runs = [("linux", pinned + [os.path.abspath(arguments.linux)], dict(os.environ))]
    runs += [(label, pinned + ["wine", os.path.abspath(path)], wine_environment)
             for label, path in labelled_programs(arguments.windows)]

    samples = {label: {} for label, _, _ in runs}
    try:
        for round_number in range(1, arguments.rounds + 1):
            for label, command, environment in runs:
                print(f"round {round_number}/{arguments.rounds}: {label}", file=sys.stderr, flush=True)
                for name, times in run_benchmarks(command, environment, arguments.min_time, arguments.filter).items():
                    samples[label].setdefault(name, []).append(times)
    finally:
        run_under_wine.end_wine(wine_environment)

    def median(label, name, column):
        return statistics.median(times[column] for times in samples[label][name])

    print(f"Medians of {arguments.rounds} interleaved rounds on CPU {arguments.core}: CPU time per iteration "
          "(a 512-sample stereo block; for the sines, a block's 1024), and Windows over Linux.")
    windows_labels = [label for label, _, _ in runs[1:]]
    header = f"{'benchmark':<22}{'linux ns':>12}" + "".join(f"{label + ' ns':>24}{'ratio':>8}{'(real)':>8}" for label in windows_labels)
    print(header)
    for name in samples["linux"]:
        line = f"{name:<22}{median('linux', name, 0):>12.0f}"
        for label in windows_labels:
            if name not in samples[label]:
                line += f"{'-':>24}{'':>16}"
                continue
            cpu, real = median(label, name, 0), median(label, name, 1)
            line += f"{cpu:>24.0f}{cpu / median('linux', name, 0):>8.2f}{real / median('linux', name, 1):>8.2f}"
        print(line)


if __name__ == "__main__":
    main()
