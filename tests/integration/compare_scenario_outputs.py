"""Compares what several hosts made of the same scenarios, sample for sample and bit for bit.

Usage: compare_scenario_outputs.py FOLDER REFERENCE OTHER...
Each host leaves <scenario>.<host>.f32 (raw little-endian 32-bit floats, stereo interleaved) in
FOLDER; every scenario of the reference host must have an identical file from every other host."""

import array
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


def compare(folder, reference_host, other_hosts):
    folder = pathlib.Path(folder)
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
            path = folder / ("%s.%s.f32" % (scenario, host))
            if not path.exists():
                failures.append("%s: no output of %s" % (scenario, host))
                continue
            other = read_samples(path)
            if len(other) != len(reference):
                failures.append("%s: %s gave %d samples, %s %d"
                                % (scenario, host, len(other), reference_host, len(reference)))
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
    problems = compare(sys.argv[1], sys.argv[2], sys.argv[3:])
    for problem in problems:
        print(problem)
    sys.exit(1 if problems else 0)
