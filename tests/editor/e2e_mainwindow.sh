#!/bin/sh
# The built program under a virtual display with a home folder of its own: type, wait for an
# autobackup, close the window with its close box, answer the exit question, and look at what
# the run left on disk.
# Usage: e2e_mainwindow.sh <zarnote executable>
set -eu
program=$1
here=$(dirname "$0")
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
data="$home/Documents/Zarnote"
mkdir -p "$data"
# A short backup interval: every idle tick writes a backup of a changed text. The line without a
# comma is skipped at start, so the file written at exit no longer has it.
printf 'SECONDS, 3 \r\nnot a setting\r\n' > "$data/settings.ini"

HOME=$home XDG_CONFIG_HOME=$home/.config QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1024x768x24" sh "$here/e2e_mainwindow_session.sh" "$program" "$data"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
grep -q 'not a setting' "$data/settings.ini" && fail "settings.ini was not written at exit"
grep -q 'SECONDS, 3 ' "$data/settings.ini" || fail "settings.ini lost its setting"
grep -q 'Program startup' "$data/log.txt" || fail "log.txt has no start-up entry"
for backup in "$data/Autobackups"/*; do
    case $(basename "$backup") in
        AutoBackup-[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]\ [0-9][0-9]-[0-9][0-9]-[0-9][0-9].txt) ;;
        *) fail "backup name $(basename "$backup")" ;;
    esac
done
echo "ok"
