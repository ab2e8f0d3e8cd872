"""Compares what several hosts made of the same scenarios, sample for sample and bit for bit.

Usage: compare_scenario_outputs.py [--others-in FOLDER2] [--residual-below-rms DB] FOLDER REFERENCE OTHER...
Each host leaves <scenario>.<host>.f32 (raw little-endian 32-bit floats, stereo interleaved) in
FOLDER (the other hosts in FOLDER2 when given); every scenario of the reference host must have an
identical file from every other host. With --residual-below-rms the files need not be identical:
the residual (other minus reference) must lie at least DB below the reference's RMS, and each
scenario's differing samples and largest difference are printed."""

import argparse
import array
import math
import pathlib
import sys


def read_samples(path):
    samples = array.array("f")
    samples.frombytes(path.read_bytes())
    if sys.byteorder != "little":
        samples.byteswap()
    return samples


def first_difference(reference, other):
    """(frame, channel, reference value, other value) of the first differing bits, or None."""
    ref_bits = array.array("I", reference.tobytes())
    other_bits = array.array("I", other.tobytes())
    for index, (a, b) in enumerate(zip(ref_bits, other_bits)):
        if a != b:
            return index // 2, index % 2, reference[index], other[index]
    return None


def rms(values):
    return math.sqrt(math.fsum(v * v for v in values) / len(values)) if values else 0.0


def residual_problem(scenario, host, reference_host, reference, other, least_db):
    """Prints how other differs from reference; a failure text when its residual is not least_db
    below the reference's RMS, else None."""
    residual = [b - a for a, b in zip(reference, other)]
    differing = sum(1 for r in residual if r != 0.0)
    largest = max((abs(r) for r in residual), default=0.0)
    reference_rms, residual_rms = rms(reference), rms(residual)
    if residual_rms == 0.0:
        below = math.inf
    elif reference_rms == 0.0:
        below = -math.inf
    else:
        below = 20.0 * math.log10(reference_rms / residual_rms)
    print("%s: %s against %s: %d of %d samples differ, largest difference %.3g (2^%s), residual %s dB below the RMS"
          % (scenario, host, reference_host, differing, len(reference), largest,
             "%.1f" % math.log2(largest) if largest > 0 else "-inf", "%.1f" % below))
    if below < least_db:
        return "%s: the residual of %s lies only %.1f dB below the RMS of %s, not %g" % (
            scenario, host, below, reference_host, least_db)
    return None


def compare(folder, reference_host, other_hosts, others_folder=None, least_db=None):
    folder = pathlib.Path(folder)
    others_folder = pathlib.Path(others_folder) if others_folder else folder
    suffix = "." + reference_host + ".f32"
    scenarios = sorted(p.name[: -len(suffix)] for p in folder.glob("*" + suffix))
    if not scenarios:
        return ["no output of " + reference_host + " in " + str(folder)]

    failures = []
    for scenario in scenarios:
        reference = read_samples(folder / (scenario + suffix))
        if not reference:
            failures.append("%s: %s left no samples" % (scenario, reference_host))
        for host in other_hosts:
            path = others_folder / ("%s.%s.f32" % (scenario, host))
            if not path.exists():
                failures.append("%s: no output of %s" % (scenario, host))
                continue
            other = read_samples(path)
            if len(other) != len(reference):
                failures.append("%s: %s gave %d samples, %s %d"
                                % (scenario, host, len(other), reference_host, len(reference)))
                continue
            if least_db is not None:
                problem = residual_problem(scenario, host, reference_host, reference, other, least_db)
                if problem:
                    failures.append(problem)
                continue
            difference = first_difference(reference, other)
            if difference is not None:
                frame, channel, a, b = difference
                failures.append("%s: %s differs from %s first at frame %d, channel %d: %r against %r"
                                % (scenario, host, reference_host, frame, channel, b, a))
            else:
                print("%s: %s and %s agree on all %d samples" % (scenario, host, reference_host, len(reference)))
    return failures


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--others-in", metavar="FOLDER2")
    parser.add_argument("--residual-below-rms", metavar="DB", type=float)
    parser.add_argument("folder")
    parser.add_argument("reference")
    parser.add_argument("others", nargs="+")
    arguments = parser.parse_args()
    problems = compare(arguments.folder, arguments.reference, arguments.others,
                       arguments.others_in, arguments.residual_below_rms)
    for problem in problems:
        print(problem)
    sys.exit(1 if problems else 0)
