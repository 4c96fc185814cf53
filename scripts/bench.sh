#!/usr/bin/env bash
# Builds the benchmark suite (Release) and runs it, then prints a table of
# median times per call, the evaluation counters behind each call, the batch
# speed-ups, and each time against its target.
#
#   scripts/bench.sh [BUILD_DIR]            (default: build)
#
# Environment:
#   VORN_BENCH_REPETITIONS  repetitions per benchmark; the median is taken (default 9)
#   VORN_BENCH_MIN_TIME     minimum seconds per repetition (default 0.1)
#   VORN_BENCH_FILTER       regular expression selecting benchmarks (default: all)
#   VORN_BENCH_CPU          CPU the single-thread benchmarks are pinned to
#                           (default: the last one; "none" to not pin)
#   VORN_BENCH_BATCH_ROUNDS       rounds of each batch and its ceiling (default 5)
#   VORN_BENCH_BATCH_REPETITIONS  repetitions per batch run in a round (default 3)
#   VORN_BENCH_RATIO_CPUS   CPUs the few-thread batch runs are pinned to
#                           (taskset list, e.g. 11-14; default: not pinned)
#
# The per-call benchmarks run on one core; the batch benchmarks with one
# thread and with every core. The machine's ceiling for each batch: the same
# one-thread batch run as N independent processes at once (N = the cores),
# N x (time alone) / (median time of the N) -- what N cores give at best on
# this machine now, memory bandwidth, shared caches, frequency scaling and the
# machine's other load included. Since that load moves within seconds on a
# shared machine, each batch is measured in rounds, one after the other: the
# one-thread batch, the batch on every core and the N processes (every other
# round in the reverse order, the batch on every core always in the middle).
# Each round gives a speed-up (one thread / every core), a ceiling and their
# ratio, the N processes' median time over N x the all-core time, from runs
# seconds apart; the table shows the medians of the rounds and the range of
# the ratio, and the tasks running elsewhere just before them. Targets:
# ratio >= 0.95, and speed-up >= 0.8 x cores where the ceiling reaches
# 0.8 x cores.
# Then the HTVN batch of 4000 points on 4 threads against one thread
# (bench/batch_ratio.cpp), each round a process of its own: its first batch
# on 4 threads (which starts the workers), batches back to back and batches
# 2 ms apart (the workers asleep); medians of the rounds, target 3.6 x for
# the first batch and for those back to back; per thread, the speed-up / 4
# (the batch's throughput over 4 x one thread's).
# The floor of each per-call state: the kernels the call ran, each counted
# in the workspace (KernelCounts in src/models/bender/eos.h), times that kernel's median
# in the same run (bench/bench_kernels.cpp, air at 1 atm and 80 K):
#   EOSSET calls x EOSSET, the second derivatives of a set-up (formed on
#     first use) x EOSSET_SECOND;
#   density searches x EOSMIX, plus their steps: PRESS evaluations (the
#     secant steps of RHOLIQ and the bisection steps of both searches) x
#     (RHOLIQ - EOSMIX) / RHOLIQ's steps, PRESS-with-DPDRHO evaluations (the
#     Newton steps of RHOVAP) x (RHOVAP - EOSMIX) / RHOVAP's steps;
#   FUGLN_ALL calls (every component of one phase) x FUGLN_ALL, FUGLN x FUGLN;
#   EOSDER x EOSDER, ENTHAL x ENTHAL, ENTROP x ENTROP, CVMIX with CPMIX x CVCP;
#   IDGAS x IDGAS, PSATR (one component) x PSATR;
#   the K-value model's temperature terms x KVALUE_T, its composition part
#     x KVALUE_X;
#   Rachford-Rice residuals x (RR_SOLVE / its residuals): one residual with
#     its RFIND step;
#   transport calls (TRANCS with TRANKT): one phase x the mean of the liquid
#     and the vapour alone, two phases x both (TRANSPORT/*);
#   records x RECORD (FILLREC with the compressibility factors and SURFTN).
# Not counted: the routines' own arithmetic between these calls (bracket
# and bisection steps, composition updates, convergence tests, copies) and
# the work a call must not do twice. "over" is the measured time over that
# floor (aim 1.3, shown, not counted as a target). The flash passes, density
# searches and TPSTAT calls are shown beside it. Then the memory of a batch of 10^6 points
# (bench/bench_memory.cpp). Raw results: BUILD_DIR/bench-calls.json and
# BUILD_DIR/bench-batch.json. Exit status 0 when every target is held, 1
# otherwise.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/scripts/packages.sh"
vorn_require_packages bench.sh library bench || exit 1
build="${1:-build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
reps="${VORN_BENCH_REPETITIONS:-9}"
rounds="${VORN_BENCH_BATCH_ROUNDS:-5}"
batch_reps="${VORN_BENCH_BATCH_REPETITIONS:-3}"
min_time="${VORN_BENCH_MIN_TIME:-0.1}"
filter="${VORN_BENCH_FILTER:-.}"
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORN_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs" --target vorn_bench >/dev/null
bench="$build/bench/vorn_bench"

pin=()
cpu="${VORN_BENCH_CPU:-$((jobs - 1))}"
if [ "$cpu" != none ] && command -v taskset >/dev/null 2>&1; then pin=(taskset -c "$cpu"); fi

cmake --build "$build" -j "$jobs" --target vorn_bench_memory >/dev/null
cmake --build "$build" -j "$jobs" --target vorn_batch_ratio >/dev/null
export VORN_RATIO_BENCH="$build/bench/vorn_batch_ratio"
calls="$build/bench-calls.json" batch="$build/bench-batch.json"
rm -f "$calls" "$batch"

python3 - "$bench" "$filter" "$calls" "$batch" "$min_time" "$reps" "$jobs" "$build/bench/vorn_bench_memory" "$rounds" "$batch_reps" "${pin[@]}" <<'EOF'
import json, os, re, subprocess, sys, time

bench, user_filter, calls_out, batch_out, min_time, reps, cores, memory_bench, rounds, batch_reps = sys.argv[1:11]
cores, rounds, batch_reps = int(cores), max(1, int(rounds)), max(1, int(batch_reps))
pin = sys.argv[11:]

names = subprocess.run([bench, "--benchmark_list_tests", f"--benchmark_filter={user_filter}"],
                       check=True, capture_output=True, text=True).stdout.split()
call_names = [n for n in names if "_batch" not in n]
batch_names = [n for n in names if "_batch" in n]

def run(selected, out, prefix):
    if not selected:
        return []
    regex = "^(" + "|".join(re.escape(n) for n in selected) + ")$"
    proc = subprocess.run(prefix + [bench, f"--benchmark_filter={regex}",
                             f"--benchmark_repetitions={reps}",
                             "--benchmark_report_aggregates_only=true",
                             # repetitions of different benchmarks interleaved at random, so
                             # that a slow spell of the machine spreads over many medians
                             "--benchmark_enable_random_interleaving=true",
                             f"--benchmark_min_time={min_time}",
                             f"--benchmark_out={out}", "--benchmark_out_format=json"],
                   capture_output=True, text=True)
    if proc.returncode != 0:
        sys.stderr.write(proc.stdout + proc.stderr)
        sys.exit(f"vorn_bench failed ({proc.returncode})")
    with open(out) as f:
        data = json.load(f)
    return data

calls = run(call_names, calls_out, pin)

def medians(data):
    result = {}
    if not data:
        return result
    for b in data["benchmarks"]:
        if b.get("aggregate_name") == "median":
            result[b["run_name"]] = b
        elif "aggregate_name" not in b and b.get("run_type") == "iteration":
            result.setdefault(b["name"], b)
        if b.get("error_occurred"):
            result[b["run_name"]] = b
    return result

def micro(b):
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b["time_unit"]]
    return b["real_time"] * scale

def target(name):
    routine = name.split("_")[0]
    if routine in ("TSAT", "PSAT"):  # the Newton routines: two-phase air at 1 atm
        return 8.0 if "1atm" in name else None
    if routine == "HTVN":
        return 10.0 if "two_phase" in name else 3.0
    if routine in ("PQ", "TQ"):  # the target: half vaporised air at 1 atm
        return 100.0 if "air_1atm_q0.5" in name or "air_80K_q0.5" in name else None
    return {"THVN": 150.0, "TSVN": 150.0, "TLVN": 100.0, "PLVN": 100.0,
            "BUBBLE": 10.0, "DEW": 25.0}.get(routine)

# The kernels whose medians, times the counts of a call, form its floor.
FLOOR_KERNELS = ("EOSSET", "EOSSET_SECOND", "EOSMIX", "RHOLIQ", "RHOVAP", "FUGLN_ALL", "FUGLN", "EOSDER", "ENTHAL", "ENTROP",
                 "CVCP", "IDGAS", "PSATR", "KVALUE_T", "KVALUE_X", "RR_SOLVE", "TRANSPORT/liquid",
                 "TRANSPORT/vapour", "TRANSPORT/both", "RECORD")

missed = 0
context = (calls or {}).get("context", {})
print(f"# vorn_bench, {context.get('date', '')}, {context.get('num_cpus', '?')} CPUs at "
      f"{context.get('mhz_per_cpu', '?')} MHz; median of {reps} repetitions"
      + (f"; per-call runs pinned to CPU {pin[-1]}" if pin else ""))
m = medians(calls)
if m:
    def kernel(k):
        b = m.get(f"BM_{k}")
        return micro(b) if b and not b.get("error_occurred") else None
    ks = {k: kernel(k) for k in FLOOR_KERNELS}
    if ks.get("RR_SOLVE") is not None:  # one residual with its RFIND step
        ks["RR_SOLVE"] /= m["BM_RR_SOLVE"]["rr_evaluations"]
    if None not in (ks.get("RHOLIQ"), ks.get("RHOVAP"), ks.get("EOSMIX")):
        # one step of each density search: a secant (or bisection) step with
        # PRESS, a Newton step with PRESS and DPDRHO
        ks["PRESS_STEP"] = (ks["RHOLIQ"] - ks["EOSMIX"]) / m["BM_RHOLIQ"]["pressure_evaluations"]
        ks["SLOPE_STEP"] = (ks["RHOVAP"] - ks["EOSMIX"]) / m["BM_RHOVAP"]["slope_evaluations"]
    def floor(b):
        if None in ks.values() or "setups" not in b:
            return None
        g = lambda key: b.get(key, 0.0)
        one_phase = (ks["TRANSPORT/liquid"] + ks["TRANSPORT/vapour"]) / 2
        return (g("setups") * ks["EOSSET"] + g("second_setups") * ks["EOSSET_SECOND"]
                + g("density_searches") * ks["EOSMIX"]
                + g("pressure_evaluations") * ks["PRESS_STEP"]
                + g("slope_evaluations") * ks["SLOPE_STEP"]
                + g("fugacity_phases") * ks["FUGLN_ALL"] + g("fugacity_single") * ks["FUGLN"]
                + g("derivative_sets") * ks["EOSDER"] + g("enthalpies") * ks["ENTHAL"]
                + g("entropies") * ks["ENTROP"] + g("heat_capacities") * ks["CVCP"]
                + g("ideal_gas") * ks["IDGAS"] + g("vapour_pressures") * ks["PSATR"]
                + g("kvalue_t") * ks["KVALUE_T"] + g("kvalue_x") * ks["KVALUE_X"]
                + g("rr_evaluations") * ks["RR_SOLVE"]
                + (2 * g("transport_calls") - g("transport_phases")) * one_phase
                + (g("transport_phases") - g("transport_calls")) * ks["TRANSPORT/both"]
                + g("records") * ks["RECORD"])
    print(f"{'routine / state':<48} {'median us':>10} {'target':>7} {'passes':>7} {'dens':>6} {'tpstat':>6} {'floor us':>8} {'over':>5}")
    for name in call_names:
        b = m.get(name)
        if b is None:
            continue
        if b.get("error_occurred"):
            print(f"{name:<48} {'ERROR':>10} {b.get('error_message', '')}")
            missed += 1
            continue
        t = micro(b)
        goal = target(name)
        mark = ""
        if goal is not None:
            mark = f"{goal:g}" + ("" if t <= goal else " MISS")
            if t > goal:
                missed += 1
        def c(key):
            return f"{b[key]:.1f}" if key in b else ""
        f = floor(b) if not name.startswith("BM_") else None
        over = f"{f:>8.3f} {t / f:>5.2f}" if f else ""
        print(f"{name:<48} {t:>10.3f} {mark:>7} {c('flash_passes'):>7} {c('density_searches'):>6} {c('tpstat'):>6} {over}")
        if "legacy_ratio" in b:
            # the Newton routines against the legacy routine on the same state, same run
            ratio = b["legacy_ratio"]
            goal = 5.0 if "1atm" in name else None
            flag = "" if goal is None else (" (target 5x)" if ratio >= goal else " (target 5x MISS)")
            if goal is not None and ratio < goal:
                missed += 1
            print(f"{'':<8}legacy routine {b['legacy_us']:.3f} us, {ratio:.1f}x the Newton routine's time{flag}")

def batch_runs(routine, arg, copies=1):
    # the batch of routine on `arg` threads (1, or 0: every core) in `copies`
    # processes started at once: each process's median, or None when one failed
    regex = f"--benchmark_filter=^{re.escape(routine)}/{arg}/real_time$"
    procs = [subprocess.Popen([bench, regex, f"--benchmark_repetitions={batch_reps}",
                               "--benchmark_report_aggregates_only=true",
                               f"--benchmark_min_time={min_time}", "--benchmark_format=json"],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
             for _ in range(copies)]
    found = []
    for p in procs:
        out, _ = p.communicate()
        if p.returncode != 0:
            continue
        found += [b for b in json.loads(out)["benchmarks"]
                  if b.get("aggregate_name") == "median" and not b.get("error_occurred")]
    return found if len(found) == copies else None

def busy_elsewhere():
    # tasks running or ready to run on the machine now, this script not
    # counted (the 4th field of /proc/loadavg, median of five looks 20 ms
    # apart); the 1-minute load average where that file is missing
    looks = []
    for _ in range(5):
        try:
            with open("/proc/loadavg") as f:
                looks.append(int(f.read().split()[3].split("/")[0]) - 1)
        except (OSError, ValueError, IndexError):
            return os.getloadavg()[0]
        time.sleep(0.02)
    return sorted(looks)[2]

def median(values):
    v = sorted(values)
    n = len(v)
    return v[n // 2] if n % 2 else (v[n // 2 - 1] + v[n // 2]) / 2

routines = []
for name in batch_names:
    r = name.split("/")[0]
    if r not in routines:
        routines.append(r)
if routines:
    print()
    print(f"batches of 10000 points, {time.strftime('%Y-%m-%d %H:%M')}; {rounds} rounds of (one thread, "
          f"every core, {cores} one-thread processes at once); medians of the rounds; busy: tasks running "
          f"elsewhere on the machine just before a round")
    print(f"{'batch':<14} {'1 thread ms':>11} {'all ms':>8} {'threads':>7} {'speed-up':>8} {'ceiling':>7} "
          f"{'of ceil':>7} {'range':>11} {'0.95 ceil':>9} {'0.8 cores':>9} {'busy':>5} {'failed':>6}")
raw = {}
for r in routines:
    kept = []
    for k in range(rounds):
        # the batch on every core in the middle, the other two in turn before and after it
        order = [("one", 1, 1), ("all", 0, 1), ("copies", 1, cores)]
        if k % 2:
            order.reverse()
        busy = busy_elsewhere()
        got = {key: batch_runs(r, arg, n) for key, arg, n in order}
        if None in got.values():
            continue
        got["busy"] = busy
        kept.append(got)
    if not kept:
        print(f"{r:<14} {'ERROR':>11} (a run failed)")
        missed += 1
        continue
    pairs = []
    for got in kept:
        t1, tn = micro(got["one"][0]) / 1e3, micro(got["all"][0]) / 1e3
        tp = median(micro(b) / 1e3 for b in got["copies"])
        pairs.append({"one_ms": t1, "all_ms": tn, "copies_ms": tp, "speedup": t1 / tn,
                      "ceiling": cores * t1 / tp, "ratio": tp / (cores * tn), "busy": got["busy"]})
    raw[r] = pairs
    last = kept[-1]["all"][0]
    threads = int(last.get("threads", cores))
    med = {key: median(p[key] for p in pairs) for key in pairs[0]}
    ratios = [p["ratio"] for p in pairs]
    held_ceil = med["ratio"] >= 0.95
    cores_goal = 0.8 * threads
    if med["ceiling"] >= cores_goal:
        held_cores = med["speedup"] >= cores_goal
        cores_mark = f"{cores_goal:.1f}" + ("" if held_cores else " MISS")
    else:
        held_cores = True
        cores_mark = "n/a"
    missed += (not held_ceil) + (not held_cores)
    ceil_mark = "0.95" + ("" if held_ceil else " MISS")
    span = f"{min(ratios):.2f}-{max(ratios):.2f}"
    print(f"{r:<14} {med['one_ms']:>11.2f} {med['all_ms']:>8.2f} {threads:>7} {med['speedup']:>8.2f} "
          f"{med['ceiling']:>7.2f} {med['ratio']:>7.2f} {span:>11} {ceil_mark:>9} {cores_mark:>9} "
          f"{med['busy']:>5.0f} {int(last.get('failed', 0)):>6}")
if raw:
    with open(batch_out, "w") as f:
        json.dump({"cores": cores, "rounds": raw}, f, indent=1)

ratio_bench = os.environ.get("VORN_RATIO_BENCH", "")
if cores >= 4 and os.path.exists(ratio_bench) and any(n.startswith("HTVN_batch/") for n in batch_names):
    cpus = os.environ.get("VORN_BENCH_RATIO_CPUS", "")
    prefix = ["taskset", "-c", cpus] if cpus else []
    runs = []
    busy = []
    for k in range(rounds):
        busy.append(busy_elsewhere())
        proc = subprocess.run(prefix + [ratio_bench, "4000", "4", str(max(3, 3 * batch_reps)), "2000"],
                              capture_output=True, text=True)
        if proc.returncode == 0 and proc.stdout.strip():
            runs.append({kv.split("=")[0]: float(kv.split("=")[1]) for kv in proc.stdout.split()})
    print()
    if not runs:
        print("HTVN batch of 4000 points on 4 threads: ERROR (a run failed)")
        missed += 1
    else:
        print(f"HTVN batch of 4000 points on 4 threads against one, {len(runs)} processes"
              + (f" on CPUs {cpus}" if cpus else "") + f"; busy {median(busy):.0f}: speed-up (range) per thread")
        for key, label, goal in (("first_x", "first batch", 3.6), ("warm_x", "back to back", 3.6),
                                 ("slept_x", "2 ms apart", None)):
            xs = sorted(r[key] for r in runs)
            mark = "" if goal is None else f"  target {goal:g}" + ("" if median(xs) >= goal else " MISS")
            if goal is not None and median(xs) < goal:
                missed += 1
            print(f"  {label:<13} {median(xs):>5.2f} ({xs[0]:.2f}-{xs[-1]:.2f})  {median(xs) / 4:.2f}{mark}")

if os.path.exists(memory_bench):
    out = subprocess.run([memory_bench], capture_output=True, text=True).stdout
    mem = dict(line.split("=", 1) for line in out.split())
    if mem:
        print()
        mib = lambda k: int(float(mem[k])) / 1024
        print(f"memory: workspace {mem['workspace_bytes']} bytes; a batch of {mem['points']} points "
              f"(HTVN, every core): arrays {mib('arrays_kib'):.1f} MiB, peak resident "
              f"{mib('peak_after_arrays_kib'):.1f} MiB before the batch, {mib('peak_after_batch_kib'):.1f} MiB "
              f"after one, {mib('peak_after_4_batches_kib'):.1f} MiB after four")

print()
print("all targets held" if missed == 0 else f"targets missed: {missed}")
sys.exit(1 if missed else 0)
EOF
