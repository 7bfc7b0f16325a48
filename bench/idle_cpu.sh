#!/bin/bash
# The processor a program takes while it waits for input: it runs in tmux at 80x25
# doing nothing for a few seconds, and its user and system time over that spell is
# printed as a percentage of one processor. It must stay below 1%.
#
# Usage: bench/idle_cpu.sh PROGRAM [SECONDS]    (e.g. build/tests/e2e/probe/probe)
. "$(dirname "$0")/../tests/e2e/lib.sh"

program="${1:?usage: $0 PROGRAM [SECONDS]}"
seconds="${2:-5}"
LIMIT_PERCENT=1

cpu_ticks() { awk '{print $14 + $15}' "/proc/$E2E_PID/stat"; }

e2e_start -- "$program"
# Let it settle: the first paint and start-up are not idling.
e2e_wait_flag alternate_on 1
sleep 0.5
ticks_before="$(cpu_ticks)"
start_ns="$(date +%s%N)"
sleep "$seconds"
ticks_after="$(cpu_ticks)"
end_ns="$(date +%s%N)"
e2e_running || e2e_fail "the program ended while idling"

hz="$(getconf CLK_TCK)"
percent="$(awk -v t=$((ticks_after - ticks_before)) -v hz="$hz" -v ns=$((end_ns - start_ns)) \
    'BEGIN { printf "%.2f", 100 * (t / hz) / (ns / 1e9) }')"
echo "idle CPU: $percent% of one processor over ${seconds} s ($(basename "$program"))"
e2e_signal TERM
awk -v p="$percent" -v limit="$LIMIT_PERCENT" 'BEGIN { exit !(p < limit) }' \
    || { echo "FAIL: idle CPU $percent% is not below $LIMIT_PERCENT%" >&2; exit 1; }
