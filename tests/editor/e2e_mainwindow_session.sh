#!/bin/sh
# Runs inside the virtual display; see e2e_mainwindow.sh.
set -eu
program=$1
data=$2
"$program" &
pid=$!

window=$(xdotool search --sync --onlyvisible --name '^Zarnote - Unnamed$' | head -n 1)
xdotool windowfocus --sync "$window"
sleep 1
xdotool type --delay 50 'Hello from the test'

# The first idle tick after the typing writes the backup (ticks come every 5 s).
for _ in $(seq 1 30); do
    ls "$data/Autobackups"/AutoBackup-*.txt >/dev/null 2>&1 && break
    sleep 1
done

# The close box: the window manager's request to close the window.
window=$(xdotool search --onlyvisible --name '^Zarnote - Unnamed$' | head -n 1)
/usr/bin/python3 "$(dirname "$0")/e2e_close_window.py" "$window"
# The question "Are you sure you want to exit without saving?": Return presses its Yes.
xdotool search --sync --onlyvisible --name '^Zarnote$' >/dev/null
sleep 1
xdotool key Return

for _ in $(seq 1 20); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
done
if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    echo "FAIL: the program did not end" >&2
    exit 1
fi
wait "$pid"
