#!/usr/bin/env python3
"""Whether the batch command's replications of a seed are independent.

Runs `homework-batch --runs R --seed S --json` for many seeds (each call runs
its replications on all cores; two calls at once keep a shared machine busy)
on a group-1 assignment of about 1e8 events a run, then tests, for the
availability, the mean time to failure and the mean time to repair, whether
the seeds' groups of replications differ more than the spread within a group
allows (one-way ANOVA, F test). With --correlation it then runs
stream_correlation, the raw-word correlation of neighbouring replication
streams and seeds at lags 0..16.

Not part of the tests. Example, from the build folder's parent:
  bench/replication_anova.py --batch build/batch/homework-batch \
      --correlation build/bench/stream_correlation --words 1e9
"""

import argparse
import concurrent.futures
import json
import math
import subprocess
import sys
import time

FIGURES = [("availability", "A"), ("mean_time_to_failure", "MUT"),
           ("mean_time_to_repair", "MDT")]



def assignment(failure_lambda, repair_lambda):
    """Group 1 (six elements, three pairs in series), exponential laws, rates
    in 10^-5 1/h. By default MTTF 1 h, MTTR 0.2 h: each element makes two
    events a cycle of 1.2 h, so 10^7 h give 10^8 events."""
    return ["--group", "1", "--failure-law", "exp", "--failure-lambda", str(failure_lambda),
            "--repair-law", "exp", "--repair-lambda", str(repair_lambda)]


def betacf(a, b, x):
    """Continued fraction of the incomplete beta function (modified Lentz)."""
    tiny = 1e-300
    qab, qap, qam = a + b, a + 1.0, a - 1.0
    c, d = 1.0, 1.0 - qab * x / qap
    d = 1.0 / (d if abs(d) > tiny else tiny)
    h = d
    for m in range(1, 10000):
        m2 = 2 * m
        aa = m * (b - m) * x / ((qam + m2) * (a + m2))
        d = 1.0 + aa * d
        d = 1.0 / (d if abs(d) > tiny else tiny)
        c = 1.0 + aa / c
        c = c if abs(c) > tiny else tiny
        h *= d * c
        aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2))
        d = 1.0 + aa * d
        d = 1.0 / (d if abs(d) > tiny else tiny)
        c = 1.0 + aa / c
        c = c if abs(c) > tiny else tiny
        delta = d * c
        h *= delta
        if abs(delta - 1.0) < 1e-15:
            return h
    raise ArithmeticError("incomplete beta: no convergence")


def betainc(a, b, x):
    """Regularised incomplete beta I_x(a, b)."""
    if x <= 0.0:
        return 0.0
    if x >= 1.0:
        return 1.0
    front = math.exp(math.lgamma(a + b) - math.lgamma(a) - math.lgamma(b)
                     + a * math.log(x) + b * math.log1p(-x))
    if x < (a + 1.0) / (a + b + 2.0):
        return front * betacf(a, b, x) / a
    return 1.0 - front * betacf(b, a, 1.0 - x) / b


def f_upper(f, d1, d2):
    """P(F(d1, d2) >= f) = I_{d2 / (d2 + d1 f)}(d2 / 2, d1 / 2)."""
    if f <= 0.0:
        return 1.0
    return betainc(d2 / 2.0, d1 / 2.0, d2 / (d2 + d1 * f))


def anova(groups):
    """One-way ANOVA of equal-sized groups: F, its degrees of freedom, p."""
    k = len(groups)
    n = sum(len(g) for g in groups)
    grand = math.fsum(x for g in groups for x in g) / n
    means = [math.fsum(g) / len(g) for g in groups]
    between = math.fsum(len(g) * (m - grand) ** 2 for g, m in zip(groups, means))
    within = math.fsum((x - m) ** 2 for g, m in zip(groups, means) for x in g)
    d1, d2 = k - 1, n - k
    f = (between / d1) / (within / d2)
    return f, d1, d2, f_upper(f, d1, d2)


def run_seed(args, seed):
    batch, runs, exponent = args.batch, args.runs, args.time
    out = subprocess.run([batch, *assignment(args.failure_lambda, args.repair_lambda), "--time", str(exponent), "--runs", str(runs),
                          "--seed", str(seed), "--json"],
                         check=True, capture_output=True, text=True).stdout
    data = json.loads(out)
    rows = data["runs"]
    if any(r["cut_short"] for r in rows):
        raise RuntimeError(f"seed {seed}: a run was cut short")
    return seed, rows, data["exact_as_drawn"]


def one_set(args, first_seed):
    seeds = range(first_seed, first_seed + args.seeds)
    start = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(args.parallel) as pool:
        results = sorted(pool.map(lambda s: run_seed(args, s), seeds))
    events = [r["events"] for _, rows, _ in results for r in rows]
    print(f"failure rate {args.failure_lambda}, repair rate {args.repair_lambda} (10^-5 1/h); "
          f"seeds {first_seed}..{first_seed + args.seeds - 1}, {args.runs} runs each, "
          f"10^{args.time} h, events a run {min(events):.4g}..{max(events):.4g}, "
          f"{time.monotonic() - start:.0f} s")
    exact = results[0][2]
    worst = 1.0
    for key, label in FIGURES:
        groups = [[r[key] for r in rows] for _, rows, _ in results]
        f, d1, d2, p = anova(groups)
        # Each seed's mean in standard errors from the value as drawn, with
        # the pooled within-seed deviation: sd about 1 if seeds agree.
        within_sd = math.sqrt(math.fsum((x - math.fsum(g) / len(g)) ** 2
                                        for g in groups for x in g) / d2)
        z = [(math.fsum(g) / len(g) - exact[key]) / (within_sd / math.sqrt(len(g)))
             for g in groups]
        z_mean = math.fsum(z) / len(z)
        z_sd = math.sqrt(math.fsum((v - z_mean) ** 2 for v in z) / (len(z) - 1))
        print(f"  {label:3s}: F({d1}, {d2}) = {f:.3f}, p = {p:.4g}; per-seed z against the "
              f"value as drawn: mean {z_mean:+.2f}, sd {z_sd:.2f}")
        worst = min(worst, p)
    return worst


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--batch", default="build/batch/homework-batch")
    parser.add_argument("--seeds", type=int, default=30, help="seeds a set (30)")
    parser.add_argument("--runs", type=int, default=8, help="replications a seed (8)")
    parser.add_argument("--time", type=int, default=7, help="test time 10^n h (7: 1e8 events)")
    parser.add_argument("--failure-lambda", default="100000", help="10^-5 1/h (100000)")
    parser.add_argument("--repair-lambda", default="500000", help="10^-5 1/h (500000)")
    parser.add_argument("--first-seed", type=int, default=1)
    parser.add_argument("--second-set", type=int, default=1001,
                        help="first seed of the fresh set (0: none)")
    parser.add_argument("--parallel", type=int, default=2, help="batch calls at once (2)")
    parser.add_argument("--correlation", help="the stream_correlation program")
    parser.add_argument("--words", default="1e9", help="words a stream for it (1e9)")
    args = parser.parse_args()

    p1 = one_set(args, args.first_seed)
    p2 = one_set(args, args.second_set) if args.second_set else None
    if p2 is not None:
        real = p1 < 0.001 and p2 < 0.001
        print("between-seed effect " + ("on both sets: real" if real else "not shown")
              + f" (smallest p {p1:.4g}, {p2:.4g})")
    if args.correlation:
        start = time.monotonic()
        sys.stdout.flush()
        subprocess.run([args.correlation, args.words, str(args.first_seed)], check=True)
        print(f"correlation: {time.monotonic() - start:.0f} s")


if __name__ == "__main__":
    main()
