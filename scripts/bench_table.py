#!/usr/bin/env python3
"""Turns Google Benchmark's JSON output into the table of rows and
build/bench-results.json.

A row is any benchmark named "row/<name>" (see bench/rows.h): its counters
figure_ms and, when it has an anchor, anchor_ms (or, for a row of memory,
figure_MiB and anchor_MiB); its label names the anchor, or, without an
anchor, is a note. Other counters are shown as notes.
"""
import json
import sys


def rows(raw):
    for bench in raw.get("benchmarks", []):
        parts = bench.get("run_name", bench["name"]).split("/")
        if len(parts) < 2 or parts[0] != "row" or bench.get("run_type") == "aggregate":
            continue
        if bench.get("error_occurred"):
            yield {"name": parts[1], "error": bench.get("error_message", "failed")}
            continue
        unit = "ms"
        figure = bench.get("figure_ms")
        anchor_ms = bench.get("anchor_ms")
        if figure is None and "figure_MiB" in bench:
            unit = "MiB"
            figure = bench["figure_MiB"]
            anchor_ms = bench.get("anchor_MiB")
        label = bench.get("label", "")
        noted = ("_MiB", "_p99_ms", "_in_app_ms", "_per_MB")
        extras = {k: v for k, v in bench.items()
                  if (k.endswith(noted) or k in ("repaints_forced", "moves"))
                  and k not in ("figure_MiB", "anchor_MiB")}
        # Peak memory beside the anchor's, as the time is.
        figure_rss = bench.get("figure_rss_MiB")
        anchor_rss = bench.get("anchor_rss_MiB")
        memory = {}
        if figure_rss is not None:
            memory["figure_rss_MiB"] = round(figure_rss, 2)
        if figure_rss is not None and anchor_rss:
            memory["anchor_rss_MiB"] = round(anchor_rss, 2)
            memory["rss_ratio"] = round(figure_rss / anchor_rss, 2)
        yield {
            "name": parts[1],
            "unit": unit,
            "figure_" + unit: round(figure, 3),
            "anchor": label if anchor_ms is not None else "",
            "anchor_" + unit: round(anchor_ms, 3) if anchor_ms is not None else "",
            "ratio": round(figure / anchor_ms, 2) if anchor_ms else "",
            "note": (label if anchor_ms is None else ""),
            "extras": extras,
            "memory": memory,
        }


def main():
    # bench_table.py OUT RAW...: the rows of every raw file, in order.
    out_path, raw_paths = sys.argv[1], sys.argv[2:]
    table = []
    for raw_path in raw_paths:
        with open(raw_path) as f:
            text = f.read()
        # A program whose benchmarks the filter left out writes nothing.
        if text.strip():
            table += list(rows(json.loads(text)))
    header = ("measurement", "figure", "anchor", "anchor figure", "ratio", "note")
    lines = []
    for row in table:
        if "error" in row:
            lines.append((row["name"], "-", "", "", "", "failed: " + row["error"]))
            continue
        notes = [row["note"]] if row["note"] else []
        notes += ["%s=%g" % (k, round(v, 2)) if isinstance(v, float) else "%s=%s" % (k, v)
                  for k, v in sorted(row["extras"].items())]
        if "rss_ratio" in row["memory"]:
            notes.append("rss_ratio=%.2fx" % row["memory"]["rss_ratio"])
        extras = row["extras"]
        if extras.get("anchor_p99_ms"):
            notes.append("p99_ratio=%.2fx" % (extras["figure_p99_ms"] / extras["anchor_p99_ms"]))
        unit = row["unit"]
        figure, anchor = row["figure_" + unit], row["anchor_" + unit]
        lines.append((row["name"], "%.2f %s" % (figure, unit), row["anchor"],
                      "%.2f %s" % (anchor, unit) if anchor != "" else "",
                      "%.2fx" % row["ratio"] if row["ratio"] != "" else "",
                      "; ".join(notes)))
    widths = [max(len(str(cell)) for cell in column) for column in zip(header, *lines)]
    for cells in [header, tuple("-" * w for w in widths)] + lines:
        print("  ".join(str(c).ljust(w) for c, w in zip(cells, widths)).rstrip())
    results = [dict({k: row[k] for k in ("name", "figure_" + row["unit"], "anchor",
                                         "anchor_" + row["unit"], "ratio")},
                    **row["memory"])
               for row in table if "error" not in row]
    with open(out_path, "w") as f:
        json.dump(results, f, indent=2, ensure_ascii=False)
        f.write("\n")
    return 1 if any("error" in row for row in table) else 0


if __name__ == "__main__":
    sys.exit(main())
