#!/bin/sh
# One session of the desktop program on a display, driven by xdotool as a user drives it, for
# the kill sweep (kill_sweep.py). The program may be killed at any moment: every wait ends when
# it has gone, and the script then ends too. "ended STATUS" goes into WORK/status.
#
#   desktop_session.sh WORK edit|yes|no PROGRAM [ARGUMENT...]
#
#   edit   past Welcome, Data, Edit: the title of record 1 becomes "Edited", Escape (which
#          stores it), then File, Exit
#   yes|no the question about the Working file a run left behind answered Yes or No, then past
#          Welcome and File, Exit
set -u
work=$1 mode=$2
shift 2
unset QT_QPA_PLATFORM
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
"$@" >"$work/program.log" 2>&1 &
pid=$!
ended() {
    wait $pid
    echo "ended $?" >"$work/status"
    exit 0
}
# A killed program stays a zombie until it is waited for, which kill -0 does not tell.
alive() {
    state=$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null | cut -c1)
    case $state in "" | Z) ended ;; esac
}
# Focuses the window named $1 (the last one found) once it shows.
focus() {
    while :; do
        w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1)
        [ -n "$w" ] && break
        alive
        sleep 0.05
    done
    xdotool windowfocus --sync "$w" 2>/dev/null || alive
}
gone() {
    while xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; do
        alive
        sleep 0.05
    done
}
windows() { xdotool search --onlyvisible --name '' 2>/dev/null | wc -l; }
# Alt+$1 opens a menu; $2 is typed once its popup is up.
menu() {
    before=$(windows)
    xdotool key "alt+$1"
    while [ "$(windows)" -le "$before" ]; do
        alive
        sleep 0.05
    done
    xdotool key "$2"
}

case $mode in
    yes | no)
        focus '^Recover Unsaved Changes'
        xdotool key "alt+$(echo "$mode" | cut -c1)"
        ;;
esac
focus 'Ferrowick, ver'
xdotool key Return
gone 'Ferrowick, ver'
focus '^QfeN'
if [ "$mode" = edit ]; then
    menu d e
    focus '^Loan Data Record$'
    xdotool key alt+t ctrl+a
    xdotool type 'Edited'
    xdotool key Escape
    gone '^Loan Data Record$'
    focus '^QfeN'
fi
menu f x
ended
