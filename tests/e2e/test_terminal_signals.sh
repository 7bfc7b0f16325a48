# Signals from outside: the ending ones leave the terminal restored and the process
# ended by that very signal; SIGINT is the break key and ends nothing.
. "$(dirname "$0")/lib.sh"
probe="$2"

# signal  exit code the shell sees (128 + the signal's number)
cases="
TERM 143
HUP  129
QUIT 131
SEGV 139
BUS  135
ABRT 134
FPE  136
"
while read -r signal code; do
    [ -n "$signal" ] || continue
    e2e_start -- "$probe"
    e2e_wait_for "key=0000"
    e2e_signal "$signal"
    e2e_wait_exit; e2e_expect_rc "$code"
    e2e_assert_restored
    e2e_note "SIG$signal restores and ends the program with it"
done <<< "$cases"

# SIGINT only reaches the break handler: counted, and the program goes on.
e2e_start -- "$probe"
e2e_wait_for "key=0000"
e2e_signal INT
e2e_wait_for "breaks=1"
e2e_signal INT
e2e_wait_for "breaks=2"
# Each one wakes the idle program, whenever it comes (also just before it begins to
# wait), so each is shown without a key to follow it.
for ((breaks = 3; breaks <= 22; breaks++)); do
    e2e_signal INT
    e2e_wait_for "breaks=$breaks "
done
e2e_running || e2e_fail "SIGINT ended the program"
e2e_keys Escape
e2e_wait_exit; e2e_expect_rc 0
e2e_assert_restored
e2e_note "SIGINT is the break key"

e2e_pass
