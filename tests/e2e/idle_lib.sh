# A reader nobody uses sleeps: at a wait it stays blocked through two quiet seconds,
# waking at most twice (counted by the kernel, not timed).

e2e_needs python3
IDLE_QUIET_S=2
IDLE_MOST=2

# expect_asleep WHAT: the screen has just settled; over the next quiet spell the
# program wakes at most IDLE_MOST times.
expect_asleep() {
    local before woke
    e2e_wait_settled
    before="$(e2e_wakeups)"
    sleep "$IDLE_QUIET_S"
    woke=$(( $(e2e_wakeups) - before ))
    e2e_running || e2e_fail "$1: the program ended"
    [ "$woke" -le "$IDLE_MOST" ] || e2e_fail "$1: woke $woke times in $IDLE_QUIET_S s"
    e2e_note "$1: $woke wakeups in $IDLE_QUIET_S s"
}
