#!/usr/bin/env bash
# Plays every shipped scene through the headless driver (a few frames, a granted fighter, the
# attack, the whole battle) and writes one dump file per scene into OUT, so that two builds can be
# compared byte for byte:  tools/bench/scene_dumps.sh GEARFUSE OUT && diff -r OUT_A OUT_B
set -euo pipefail
bin=${1:?usage: scene_dumps.sh GEARFUSE OUTDIR}
out=${2:?usage: scene_dumps.sh GEARFUSE OUTDIR}
root="$(cd "$(dirname "$0")/../.." && pwd)"
mkdir -p "$out"
for scene in "$root"/assets/scenes/*.json; do
    n=$(basename "$scene" | cut -d_ -f1)
    script="$out/$n.jsonl"
    {
        echo '{"do": "frames", "count": 5}'
        echo '{"do": "dump"}'
        if grep -q '"Robot_BotsManager"' "$scene"; then
            echo '{"do": "call", "entity": "BattleManager", "component": "Robot_BotsManager", "op": "Robotaddadino"}'
            echo '{"do": "frames", "count": 3}'
            echo '{"do": "dump"}'
            echo '{"do": "call", "entity": "BattleManager", "component": "Robot_BotsManager", "op": "Robotattack"}'
            echo '{"do": "frames", "count": 90}'
            echo '{"do": "dump"}'
            echo '{"do": "seconds", "value": 60}'
        else
            echo '{"do": "frames", "count": 120}'
        fi
        echo '{"do": "dump"}'
    } > "$script"
    "$bin" --headless --scene "$((10#$n))" --prefs :memory: --assets "$root/assets" \
        --script "$script" --dump "$out/$n.dump.jsonl" 2> "$out/$n.log"
done
