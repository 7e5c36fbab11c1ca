#!/bin/sh
# Runs inside the virtual display; see e2e_mainwindow.sh. Every wait is for a condition, with a
# limit of minutes that only a fault reaches: a slow machine makes the run longer, not red.
set -eu
program=$1
data=$2
text='Hello from the test'
bound=300

fail() {
    echo "FAIL: $*" >&2
    kill "$pid" 2>/dev/null || true
    exit 1
}

# Runs the command every 0.2 s until it succeeds, for at most $1 seconds.
waitFor() {
    tries=$(($1 * 5))
    shift
    until "$@" >/dev/null 2>&1; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.2
    done
}

visibleWindow() {
    xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 | grep .
}

backedUpWhole() {
    for backup in "$data/Autobackups"/AutoBackup-*.txt; do
        [ -f "$backup" ] && [ "$(cat "$backup")" = "$text" ] && return 0
    done
    return 1
}

running() {
    kill -0 "$pid" 2>/dev/null
}

ended() {
    ! running
}

holdsOrEnded() {
    "$@" || ended
}

# Waits for the condition while the program runs; false when the program ended.
waitWhileRunning() {
    waitFor "$bound" holdsOrEnded "$@" && running
}

# A document named like an option of Qt's is the document all the same.
documents=$(dirname "$data")
printf 'Named like an option' > "$documents/-reverse"
(cd "$documents" && exec "$program" -reverse) &
pid=$!
waitWhileRunning visibleWindow '^Zarnote - -reverse$' || fail "a document named -reverse was not opened"
kill "$pid"
wait "$pid" || true
rm "$documents/-reverse"

"$program" &
pid=$!

waitWhileRunning visibleWindow '^Zarnote - Unnamed$' || fail "the main window did not appear"
window=$(visibleWindow '^Zarnote - Unnamed$') || fail "the main window went away"
xdotool windowfocus --sync "$window"
xdotool type --delay 50 "$text"

# Ticks come every 5 s; the first one after 3 idle seconds writes the backup.
waitWhileRunning backedUpWhole || fail "no autobackup holds the typed text"

# The close box: the window manager's request to close the window.
/usr/bin/python3 "$(dirname "$0")/e2e_close_window.py" "$window"
waitWhileRunning visibleWindow '^Zarnote$' || fail "no exit question"
# "Are you sure you want to exit without saving?": Return would keep the text (No is the
# default); the Yes button's key Y leaves. A key that came before the box could take it is
# pressed again.
for _ in 1 2 3; do
    if question=$(visibleWindow '^Zarnote$'); then
        xdotool windowfocus --sync "$question" 2>/dev/null || true
        xdotool key y
    fi
    waitFor 10 ended && break
done
waitFor "$bound" ended || fail "the program did not end"
wait "$pid"
