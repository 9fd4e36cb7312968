#!/usr/bin/python3
"""Figures for scripts/bench.

  report.py stats [COLUMN]       numbers on stdin (one per line, or the given
                                 1-based column): "min median max count"
  report.py gbench JSON NAME     Google Benchmark repetitions of NAME:
                                 "min median max" of the time per call in ns
  report.py table RESULTS MODE   the table from the key<TAB>value lines
"""
import json
import statistics
import sys


def stats(values):
    values = sorted(values)
    return values[0], statistics.median(values), values[-1], len(values)


def cmd_stats(args):
    column = int(args[0]) - 1 if args else 0
    values = []
    for line in sys.stdin:
        fields = line.split()
        if len(fields) > column:
            values.append(float(fields[column]))
    if not values:
        sys.exit("no numbers")
    print("%g %g %g %d" % stats(values))


def cmd_gbench(args):
    with open(args[0]) as f:
        data = json.load(f)
    times = [b["real_time"] for b in data["benchmarks"]
             if b.get("run_name", b["name"]) == args[1] and b.get("run_type") != "aggregate"]
    if not times:
        sys.exit("no runs of " + args[1])
    print("%g %g %g" % stats(times)[:3])


def fmt(value, digits=1):
    return ("%." + str(digits) + "f") % value


def triple(text, digits=1):
    """'min median max' as 'median (min–max)'."""
    low, mid, high = [float(v) for v in text.split()[:3]]
    return "%s (%s–%s)" % (fmt(mid, digits), fmt(low, digits), fmt(high, digits)), mid, low, high


def cmd_table(args):
    results = {}
    with open(args[0]) as f:
        for line in f:
            key, _, value = line.rstrip("\n").partition("\t")
            results[key] = value
    mode = args[1]
    rows = []
    missed = []

    def row(figure, ours, peer, target, met):
        verdict = "—" if met is None else ("yes" if met else "**no**")
        rows.append((figure, ours, peer, target, verdict))
        if met is False:
            missed.append(figure)

    def have(*keys):
        return all(k in results and results[k] != "" for k in keys)

    if have("cost_wall_ours", "cost_wall_peer"):
        for kind, label in (("wall", "wall"), ("cpu", "CPU")):
            ours, om, _, _ = triple(results["cost_%s_ours" % kind])
            peer, pm, _, _ = triple(results["cost_%s_peer" % kind])
            ratio = om / pm
            row("cost of one probe (lookup + echo + reply), %s, µs" % label, ours, peer,
                "≤ 1.2 × peer (here %.2f ×)" % ratio, ratio <= 1.2)
    # Probes another way, each against the inline probe through a ping socket.
    for key, way, baseline, extra in (
            ("worker", "through the worker thread and the lookup helper", "inline", "hand-off"),
            ("helper", "through the echo helper (ping sockets closed)", "ping socket", "helper")):
        if not have("cost_wall_" + key, "cost_wall_ours"):
            continue
        for kind, label in (("wall", "wall"), ("cpu", "CPU")):
            ours, om, _, _ = triple(results["cost_%s_%s" % (kind, key)])
            inline, im, _, _ = triple(results["cost_%s_ours" % kind])
            row("cost of one probe %s, %s, µs" % (way, label), ours,
                "%s (%s, same run)" % (inline, baseline),
                "report (%s: %+.1f µs)" % (extra, om - im), None)
    if have("rtt_ours", "rtt_ping"):
        ours, om, olow, _ = triple(results["rtt_ours"], 0)
        peer, pm, _, _ = triple(results["rtt_ping"], 2)
        row("round-trip time over a 40 ms delay, 50 probes, ms", ours, peer,
            "median within 1 ms of ping's; none below 40", abs(om - pm) <= 1 and olow >= 40)
    for key, label in (("tick_off", "tick handler, auto-ping off, ns"),
                       ("tick_on", "tick handler, auto-ping on without probe, ns")):
        if have(key):
            ours, om, _, high = triple(results[key], 2)
            row(label, ours, "—", "< 50 ns", high < 50)
    minutes = results.get("long_seconds", "?")
    if have("idle_cpu_s_per_h"):
        value = float(results["idle_cpu_s_per_h"])
        row("CPU of the idle program over %s s, s per hour" % minutes, fmt(value, 3), "—",
            "≤ 0.05 s per hour", value <= 0.05)
    if have("idle_wakeups"):
        count = int(results["idle_wakeups"])
        row("wake-ups of the program with auto-ping off (all threads) in %s s" % minutes,
            str(count), "—", "0 a minute", count * 60 < 0.5 * float(minutes))
    if have("slow_wakeups"):
        count = int(results["slow_wakeups"])
        row("wake-ups at 30:00 (all threads) in %s s, no probe due" % minutes, str(count), "—",
            "0 a minute", count * 60 < 0.5 * float(minutes))
    if have("probing_wakeups_per_probe"):
        value = float(results["probing_wakeups_per_probe"])
        row("wake-ups per probe (all threads), echo every second", fmt(value, 1), "—",
            "a few (6: timer, worker, lookup helper, lookup done, reply, hand-back)", value <= 6.5)
    if have("probe_cpu_ms", "ping_cpu_ms"):
        ours, peer = float(results["probe_cpu_ms"]), float(results["ping_cpu_ms"])
        row("CPU with an echo every second over %s s, ms" % minutes, fmt(ours),
            fmt(peer) + " (`ping -i 1`)", "≤ 2 × ping (here %.1f ×)" % (ours / peer), ours <= 2 * peer)
    if have("probing_by_thread"):
        cpu_gui, cpu_worker, cpu_helper, sw_gui, sw_worker, sw_helper = \
            results["probing_by_thread"].split()
        peer = results.get("ping_cpu_us_per_echo", "")
        row("CPU per probe by thread (GUI / probe worker / lookup helper), µs",
            " / ".join((cpu_gui, cpu_worker, cpu_helper)),
            (peer + " (`ping -i 1`, per echo)") if peer else "—", "report", None)
        row("wake-ups per probe by thread (GUI / probe worker / lookup helper)",
            " / ".join((sw_gui, sw_worker, sw_helper)),
            (results["ping_wakeups_per_echo"] + " (`ping -i 1`, per echo)")
            if have("ping_wakeups_per_echo") else "—", "report", None)
    if have("idle_rss_mb", "ping_rss_mb"):
        ours = float(results["idle_rss_mb"])
        row("memory of the idle program, resident, MB", fmt(ours), fmt(float(results["ping_rss_mb"])),
            "≤ 30 MB", ours <= 30)
    if have("idle_private_mb", "ping_private_mb"):
        ours = float(results["idle_private_mb"])
        row("memory of the idle program, private (pages it wrote), MB", fmt(ours),
            fmt(float(results["ping_private_mb"])), "≤ 5 MB", ours <= 5)
    if have("probe_rss_growth_kb", "probe_fd_growth", "ping_rss_growth_kb"):
        growth = float(results["probe_rss_growth_kb"])
        fds = int(results["probe_fd_growth"])
        row("growth over the probing run (%s s): resident KB / open descriptors" % minutes,
            "%s KB / %+d (%s)" % (fmt(growth, 0), fds, results.get("probe_memory_path", "")),
            "%s KB" % fmt(float(results["ping_rss_growth_kb"]), 0), "flat", growth <= 256 and fds == 0)
    if have("icon_ms"):
        ours, om, _, _ = triple(results["icon_ms"])
        row("start to tray icon visible, release build, 20 starts, ms", ours, "—",
            "≤ 80 ms median", om <= 80)
    for key, label in (
            ("stall_silent_ms", "GUI stall, probing a silent host at 0:01"),
            ("stall_dns_ms", "GUI stall, silent name server (resolver 1 s × 2), at 0:01"),
            ("stall_tcp_ms", "GUI stall, name server stalling over TCP, at 0:01, 14 s"
                             " (past the 10 s lookup deadline)"),
            ("stall_wine_ms", "Stayvo.exe under Wine: GUI stall, probing a silent host at 0:01")):
        if have(key):
            low, mid, high, count = [float(v) for v in results[key].split()]
            row(label + ", ms (longest answer to _NET_WM_PING; median of %d)" % count,
                "%s (median %s)" % (fmt(high), fmt(mid)), "—", "≤ 20 ms", high <= 20)
    if have("sigterm_tcp_ms"):
        ours, _, _, high = triple(results["sigterm_tcp_ms"], 0)
        row("SIGTERM during a lookup stalled over TCP until the process is gone, 5 times, ms",
            ours, "—", "≤ 1000 ms", high <= 1000)
    if have("lookup_dns_ms", "resolver_limit_ms"):
        ours, _, _, high = triple(results["lookup_dns_ms"], 0)
        limit = float(results["resolver_limit_ms"])
        row("one lookup with the name server down, ms", ours,
            "%d (resolver: timeout 1 s × 2 attempts)" % limit,
            "within the resolver's own limit", high <= limit + 150)
    if have("exe_kb"):
        value = float(results["exe_kb"])
        row("Stayvo.exe, stripped, KB", fmt(value, 0), "—", "≤ 1024 KB", value <= 1024)
    if have("wine_icon_ms"):
        ours, _, _, _ = triple(results["wine_icon_ms"], 0)
        row("Stayvo.exe start to tray icon under Wine, ms", ours, "—", "report", None)

    print("| figure | Stayvo | peer, same run | target | met |")
    print("|---|---|---|---|---|")
    for r in rows:
        print("| %s |" % " | ".join(r))
    print()
    print("Mode: %s. Figures as median (min–max) where repeated." % mode)
    for note in ("note_delay", "note_probes", "note_wine", "note_wine_stall"):
        if note in results:
            print("- " + results[note])
    print("Missed: " + ("; ".join(missed) if missed else "none"))


if __name__ == "__main__":
    commands = {"stats": cmd_stats, "gbench": cmd_gbench, "table": cmd_table}
    if len(sys.argv) < 2 or sys.argv[1] not in commands:
        sys.exit(__doc__)
    commands[sys.argv[1]](sys.argv[2:])
