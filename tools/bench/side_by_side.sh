#!/usr/bin/env bash
# The battle of tools/stress/make_stress.py against the Godot peer, both in one run:
#
#     tools/bench/side_by_side.sh [N ...]        (default N list: 0 10 100 500 1000)
#
# For each N, RUNS times (default 3), alternately: the peer (godot3-server, --fixed-fps 60) and
# ours (release build, headless driver: one frame, the attack command, then as many frames as
# the peer took in all), each under /usr/bin/time -v. Ours also runs its first frame alone (the
# start-up). Prints a table of medians: wall seconds, the ratio, peak RSS, survivors.
# GEARFUSE and PEER (default /work/shared/peer-godot) name the two; the peer is copied to a
# scratch folder, as it writes beside itself. GEARFUSE defaults to the headless-only build
# (cmake --preset headless && cmake --build --preset headless), the counterpart of the peer's
# godot3-server: the desktop build also loads SDL's and OpenAL's libraries at start (~9 ms).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
bin=${GEARFUSE:-$root/build/headless/app/gearfuse}
peer=${PEER:-/work/shared/peer-godot}
runs=${RUNS:-3}
ns=${*:-0 10 100 500 1000}
for tool in /usr/bin/time godot3-server python3; do
    command -v "$tool" >/dev/null || { echo "side_by_side: $tool is missing" >&2; exit 2; }
done
[ -x "$bin" ] || { echo "side_by_side: no gearfuse at $bin (cmake --build --preset headless)" >&2; exit 2; }
# The peer's fighters walk straight through each other: ours do too, with the navigation agent's
# crowd avoidance switched off. AGENT_FIELDS (KEY=JSON ...) replaces that choice.
agent_fields=${AGENT_FIELDS-avoidance=false}
maker_args=()
for f in $agent_fields; do
    maker_args+=(--agent-field "$f")
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$peer" "$work/peer"
home=$work/peer/.home
mkdir -p "$home"

# Wall time to the microsecond (time -v rounds to 10 ms): kept as FILE.wall beside time's own.
timed() {
    local out=$1
    shift
    local t0=$EPOCHREALTIME
    /usr/bin/time -v -o "$out" "$@"
    local rc=$?
    awk -v a="$t0" -v b="$EPOCHREALTIME" 'BEGIN {print b - a}' > "$out.wall"
    return $rc
}
wall() { cat "$1.wall"; }
rss() { grep 'Maximum resident' "$1" | awk '{print $NF/1024}'; }
median() { sort -g | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
field() { tr ' ' '\n' <<<"$1" | grep "^$2=" | cut -d= -f2; }

printf '| N per side | frames | ours wall s | peer wall s | peer/ours | ours 1st frame s | ours peak RSS MiB | peer MiB | survivors ours/peer |\n'
printf '|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n'
for n in $ns; do
    d=$work/n$n
    mkdir -p "$d"
    python3 "$root/tools/stress/make_stress.py" "$d/assets" --n "$n" ${maker_args[@]+"${maker_args[@]}"}
    echo '{"do": "frames", "count": 1}' > "$d/start.jsonl"
    for r in $(seq "$runs"); do
        (cd "$work/peer" && LANG=en_US.UTF-8 HOME=$home XDG_DATA_HOME=$home XDG_CONFIG_HOME=$home \
            XDG_CACHE_HOME=$home timed "$d/peer_time$r" \
            godot3-server --path . --fixed-fps 60 -- "n=$n" > "$d/peer_out$r" 2>&1)
        line=$(grep '^n=' "$d/peer_out$r")
        frames=$(field "$line" frames)
        survivors=$(field "$line" survivors_player)
        {
            echo '{"do": "frames", "count": 1}'
            echo '{"do": "call", "entity": "BattleManager", "component": "Robot_BotsManager", "op": "Robotattack"}'
            echo "{\"do\": \"frames\", \"count\": $((frames > 1 ? frames - 1 : 1))}"
            # Passes when our survivors match the peer's; otherwise the message says ours.
            echo "{\"do\": \"expect\", \"path\": \"count.tag.playerdino\", \"equals\": $survivors}"
        } > "$d/battle.jsonl"
        run_ours() {
            timed "$d/$1_time$r" "$bin" --headless --assets "$d/assets" --scene 1 \
                --prefs :memory: --script "$d/$2.jsonl" > /dev/null 2> "$d/$1_err$r" || true
        }
        run_ours ours battle
        run_ours start start
        ours_survivors=$(grep -o 'got [0-9]*' "$d/ours_err$r" | awk '{print $2}' || true)
        echo "${ours_survivors:-$survivors}" > "$d/ours_surv$r"
    done
    ow=$(for r in $(seq "$runs"); do wall "$d/ours_time$r"; done | median)
    pw=$(for r in $(seq "$runs"); do wall "$d/peer_time$r"; done | median)
    sw=$(for r in $(seq "$runs"); do wall "$d/start_time$r"; done | median)
    om=$(for r in $(seq "$runs"); do rss "$d/ours_time$r"; done | median)
    pm=$(for r in $(seq "$runs"); do rss "$d/peer_time$r"; done | median)
    os=$(cat "$d/ours_surv1")
    awk -v n="$n" -v f="$frames" -v ow="$ow" -v pw="$pw" -v sw="$sw" -v om="$om" -v pm="$pm" \
        -v os="$os" -v ps="$survivors" 'BEGIN {
        printf "| %d | %d | %.3f | %.3f | %.1fx | %.3f | %.1f | %.1f | %s/%s |\n",
            n, f, ow, pw, (ow > 0 ? pw / ow : 0), sw, om, pm, os, ps }'
done
