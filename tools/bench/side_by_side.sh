#!/usr/bin/env bash
# The battle of tools/stress/make_stress.py against the Godot peer, both in one run:
#
#     tools/bench/side_by_side.sh [N ...]        (default N list: 0 10 100 500 1000)
#
# For each N, RUNS times (default 3), in turn: the peer (godot3-server, --fixed-fps 60) and ours
# in each setting (release build, headless driver: one frame, the attack command, then as many
# frames as the peer took in all), each under /usr/bin/time -v. Ours also runs its first frame
# alone (the start-up). Prints one table of medians per setting: wall seconds, the ratio, our
# cost per frame past the start-up, peak RSS, survivors. Pin it to two cores as the tables in
# docs/PERFORMANCE.md were: taskset -c A,B tools/bench/side_by_side.sh 10 100 1000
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
# Ours in two settings, each in its own table: the fighters' navigation agents with crowd
# avoidance on, as the game ships ("avoidance on"), and switched off, walking straight through each
# other as the peer's fighters do ("straight walk", like for like). SETTINGS (default "on off")
# picks them; AGENT_FIELDS (KEY=JSON ...) adds agent fields to both.
settings=${SETTINGS:-on off}
for s in $settings; do
    case $s in on|off) ;; *) echo "side_by_side: SETTINGS takes on and off, not $s" >&2; exit 2 ;; esac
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

for n in $ns; do
    d=$work/n$n
    mkdir -p "$d"
    for s in $settings; do
        maker_args=(--agent-field "avoidance=$([ "$s" = on ] && echo true || echo false)")
        for f in ${AGENT_FIELDS:-}; do
            maker_args+=(--agent-field "$f")
        done
        python3 "$root/tools/stress/make_stress.py" "$d/assets_$s" --n "$n" "${maker_args[@]}"
    done
    echo '{"do": "frames", "count": 1}' > "$d/start.jsonl"
    # Each run times the peer and then ours in every setting, so that a change of the machine's
    # load falls on all of them alike.
    for r in $(seq "$runs"); do
        (cd "$work/peer" && LANG=en_US.UTF-8 HOME=$home XDG_DATA_HOME=$home XDG_CONFIG_HOME=$home \
            XDG_CACHE_HOME=$home timed "$d/peer_time$r" \
            godot3-server --path . --fixed-fps 60 -- "n=$n" > "$d/peer_out$r" 2>&1)
        line=$(grep '^n=' "$d/peer_out$r")
        frames=$(field "$line" frames)
        survivors=$(field "$line" survivors_player)
        echo "$frames" > "$d/frames"
        echo "$survivors" > "$d/peer_surv"
        {
            echo '{"do": "frames", "count": 1}'
            echo '{"do": "call", "entity": "BattleManager", "component": "Robot_BotsManager", "op": "Robotattack"}'
            echo "{\"do\": \"frames\", \"count\": $((frames > 1 ? frames - 1 : 1))}"
            # Passes when our survivors match the peer's; otherwise the message says ours.
            echo "{\"do\": \"expect\", \"path\": \"count.tag.playerdino\", \"equals\": $survivors}"
        } > "$d/battle.jsonl"
        for s in $settings; do
            run_ours() {
                timed "$d/$1_time$r" "$bin" --headless --assets "$d/assets_$s" --scene 1 \
                    --prefs :memory: --script "$d/$2.jsonl" > /dev/null 2> "$d/$1_err$r" || true
            }
            run_ours "ours_$s" battle
            run_ours "start_$s" start
            ours_survivors=$(grep -o 'got [0-9]*' "$d/ours_${s}_err$r" | awk '{print $2}' || true)
            echo "${ours_survivors:-$survivors}" > "$d/ours_${s}_surv$r"
        done
    done
done

for s in $settings; do
    if [ "$s" = on ]; then
        echo "Crowd avoidance on (as the game ships):"
    else
        echo "Straight walk (avoidance off, like the peer):"
    fi
    echo
    printf '| N per side | frames | ours wall s | peer wall s | peer/ours | ours ms/frame | ours 1st frame s | ours peak RSS MiB | peer MiB | survivors ours/peer |\n'
    printf '|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n'
    for n in $ns; do
        d=$work/n$n
        ow=$(for r in $(seq "$runs"); do wall "$d/ours_${s}_time$r"; done | median)
        pw=$(for r in $(seq "$runs"); do wall "$d/peer_time$r"; done | median)
        sw=$(for r in $(seq "$runs"); do wall "$d/start_${s}_time$r"; done | median)
        om=$(for r in $(seq "$runs"); do rss "$d/ours_${s}_time$r"; done | median)
        pm=$(for r in $(seq "$runs"); do rss "$d/peer_time$r"; done | median)
        awk -v n="$n" -v f="$(cat "$d/frames")" -v ow="$ow" -v pw="$pw" -v sw="$sw" -v om="$om" \
            -v pm="$pm" -v os="$(cat "$d/ours_${s}_surv1")" -v ps="$(cat "$d/peer_surv")" 'BEGIN {
            printf "| %d | %d | %.3f | %.3f | %.1fx | %.3f | %.3f | %.1f | %.1f | %s/%s |\n",
                n, f, ow, pw, (ow > 0 ? pw / ow : 0), (f > 0 ? 1000 * (ow - sw) / f : 0), sw,
                om, pm, os, ps }'
    done
    echo
done
