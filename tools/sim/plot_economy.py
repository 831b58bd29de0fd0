#!/usr/bin/python3
"""Draws the economy simulator's plots from its output folder (economy.csv, rounds.csv, rtp.csv).

    plot_economy.py SIM_OUT_DIR PNG_DIR

currencies.png   the median and the 10th-90th percentile band of coins, cash, tickets and card tickets at the end
                 of each day, per policy
returns.png      the 90-ball return to player per room and bet against the documented table, and what a classic card
                 ticket brings back per card count
attractions.png  what each feature pays and takes per player and day, per policy and currency

Needs matplotlib (Debian's python3-matplotlib: scripts/setup-debian.sh sim).
"""

import csv
import os
import sys
from collections import defaultdict

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

POLICIES = ["casual", "grinder", "no-adverts", "payer"]
COLOURS = {"casual": "#1b6ca8", "grinder": "#c0392b", "no-adverts": "#7d6608", "payer": "#1e8449"}
CURRENCIES = [("coin", "coins"), ("cash", "cash"), ("tickets", "tickets"), ("card_tickets", "card tickets")]
DPI = 100


def percentile(values, p):
    values = sorted(values)
    if not values:
        return 0.0
    at = p * (len(values) - 1)
    low = int(at)
    high = min(low + 1, len(values) - 1)
    return values[low] + (values[high] - values[low]) * (at - low)


def read_economy(path):
    """Per policy and day, each currency's end-of-day values; per policy, the mean of every book column."""
    values = defaultdict(lambda: defaultdict(lambda: defaultdict(list)))
    books = defaultdict(lambda: defaultdict(float))
    player_days = defaultdict(int)
    features = []
    with open(path, newline="") as file:
        reader = csv.reader(file)
        header = next(reader)
        column = {name: i for i, name in enumerate(header)}
        book_columns = [name for name in header if name.endswith("_gain") or name.endswith("_spend")]
        # "<feature>_<currency>_gain" / "_spend"; the longest currency name first ("card_tickets" before "tickets").
        suffixes = sorted(("_%s_%s" % (c, kind) for c, _ in CURRENCIES for kind in ("gain", "spend")), key=len,
                          reverse=True)
        for name in book_columns:
            suffix = next(s for s in suffixes if name.endswith(s))
            feature = name[: -len(suffix)]
            if feature not in features:
                features.append(feature)
        for row in reader:
            policy = row[column["policy"]]
            day = int(row[column["day"]])
            for currency, _ in CURRENCIES:
                values[policy][currency][day].append(float(row[column[currency]]))
            if day > 0:
                player_days[policy] += 1
                for name in book_columns:
                    books[policy][name] += float(row[column[name]])
    for policy in books:
        for name in books[policy]:
            books[policy][name] /= max(1, player_days[policy])
    return values, books, features


def plot_currencies(values, out):
    figure, axes = plt.subplots(2, 2, figsize=(11, 7.5), dpi=DPI)
    for ax, (currency, label) in zip(axes.flat, CURRENCIES):
        for policy in POLICIES:
            if policy not in values:
                continue
            days = sorted(values[policy][currency])
            median = [percentile(values[policy][currency][d], 0.5) for d in days]
            low = [percentile(values[policy][currency][d], 0.1) for d in days]
            high = [percentile(values[policy][currency][d], 0.9) for d in days]
            ax.fill_between(days, low, high, color=COLOURS[policy], alpha=0.18, linewidth=0)
            ax.plot(days, median, color=COLOURS[policy], linewidth=2, label=policy)
        ax.set_title(label.capitalize() + " held at the end of each day")
        ax.set_xlabel("day")
        ax.set_ylabel(label + " (per player)")
        ax.grid(True, alpha=0.3)
        ax.set_xlim(left=0)
    axes[0][0].legend(title="policy (median, 10-90% band)", fontsize=9)
    figure.tight_layout()
    figure.savefig(os.path.join(out, "currencies.png"))
    plt.close(figure)


def plot_returns(rtp_path, rounds_path, out):
    figure, axes = plt.subplots(1, 3, figsize=(13, 4.8), dpi=DPI, gridspec_kw={"width_ratios": [1.6, 1, 1]})
    ax = axes[0]
    if os.path.exists(rtp_path):
        lines = list(csv.DictReader(open(rtp_path, newline="")))
        rooms = sorted({int(line["room"]) for line in lines})
        width = 0.18
        for line in lines:
            room = int(line["room"])
            bet = int(line["bet_index"])
            if bet < 0:
                ax.hlines(float(line["documented"]), room - 2.3 * width, room + 2.3 * width, colors="black",
                          linestyles="dashed", linewidth=1.5, label="documented" if room == rooms[0] else None)
                continue
            x = room + (bet - 1.5) * width
            ax.bar(x, float(line["measured"]), width * 0.9, color=plt.cm.Blues(0.35 + 0.18 * bet),
                   label="bet x%d" % (1 << bet) if room == rooms[0] else None)
            ax.errorbar(x, float(line["measured"]), yerr=2 * float(line["std_error"]), color="black", capsize=3,
                        linewidth=1)
        ax.set_xticks(rooms)
        ax.set_xticklabels(["room %d" % room for room in rooms])
        ax.set_ylim(0.8, 1.0)
        ax.legend(fontsize=8, ncol=3, loc="lower left")
    ax.set_title("90-ball: return to player (±2 standard errors)")
    ax.set_ylabel("tickets paid per ticket staked")
    ax.grid(True, axis="y", alpha=0.3)

    per_card = defaultdict(dict)
    if os.path.exists(rounds_path):
        for line in csv.DictReader(open(rounds_path, newline="")):
            if not line["kind"].startswith("classic_"):
                continue
            staked = float(line["staked"])
            if staked <= 0:
                continue
            cards = int(line["kind"].split("_")[1])
            per_card[(line["policy"], cards)] = {"coin": float(line["coin"]) / staked,
                                                 "cash": float(line["cash"]) / staked}
    keys = sorted(per_card, key=lambda key: (key[1], POLICIES.index(key[0]) if key[0] in POLICIES else 9))
    for ax, (currency, label) in zip(axes[1:], [("coin", "coins"), ("cash", "cash")]):
        xs = range(len(keys))
        ax.bar(xs, [per_card[key][currency] for key in keys], color=[COLOURS.get(key[0], "grey") for key in keys])
        ax.set_xticks(list(xs))
        ax.set_xticklabels(["%s\n%d card%s" % (key[0], key[1], "" if key[1] == 1 else "s") for key in keys],
                           fontsize=8)
        ax.set_title("Classic: %s back per card ticket" % label)
        ax.set_ylabel("%s per card ticket spent" % label)
        ax.grid(True, axis="y", alpha=0.3)
    figure.tight_layout()
    figure.savefig(os.path.join(out, "returns.png"))
    plt.close(figure)


def plot_attractions(books, features, out):
    shown = [f for f in features if f not in ("unclaimed", "lobby")]
    figure, axes = plt.subplots(2, 2, figsize=(12, 8.5), dpi=DPI)
    policies = [p for p in POLICIES if p in books]
    height = 0.8 / max(1, len(policies))
    for ax, (currency, label) in zip(axes.flat, CURRENCIES):
        def size(feature):
            return max(max(books[p].get("%s_%s_gain" % (feature, currency), 0),
                           books[p].get("%s_%s_spend" % (feature, currency), 0)) for p in policies)
        largest = max([size(f) for f in shown] + [1e-12])
        # A feature that moves less than a percent of the largest one is left out: its bar would not show.
        rows = [f for f in shown if size(f) >= 0.01 * largest]
        for k, policy in enumerate(policies):
            ys = [i + (k - (len(policies) - 1) / 2) * height for i in range(len(rows))]
            gains = [books[policy].get("%s_%s_gain" % (f, currency), 0) for f in rows]
            spends = [-books[policy].get("%s_%s_spend" % (f, currency), 0) for f in rows]
            ax.barh(ys, gains, height * 0.95, color=COLOURS[policy], label=policy)
            ax.barh(ys, spends, height * 0.95, color=COLOURS[policy], alpha=0.45)
            for y, gain, spend in zip(ys, gains, spends):
                for value in (gain, spend):
                    if value:
                        text = "{:,.0f}".format(abs(value)) if abs(value) >= 100 else "%.3g" % abs(value)
                        ax.text(value, y, " %s " % text, va="center", fontsize=7,
                                ha="left" if value > 0 else "right")
        ax.margins(x=0.18)
        ax.set_yticks(range(len(rows)))
        ax.set_yticklabels([row.replace("_", " ") for row in rows], fontsize=9)
        ax.axvline(0, color="black", linewidth=0.8)
        ax.invert_yaxis()
        ax.set_title("%s: paid (right) and taken (left) by each feature" % label.capitalize())
        ax.set_xlabel("%s per player per day (mean)" % label)
        ax.grid(True, axis="x", alpha=0.3)
    axes[0][0].legend(title="policy", fontsize=9)
    figure.tight_layout()
    figure.savefig(os.path.join(out, "attractions.png"))
    plt.close(figure)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    values, books, features = read_economy(os.path.join(source, "economy.csv"))
    plot_currencies(values, out)
    plot_returns(os.path.join(source, "rtp.csv"), os.path.join(source, "rounds.csv"), out)
    plot_attractions(books, features, out)


if __name__ == "__main__":
    main()
