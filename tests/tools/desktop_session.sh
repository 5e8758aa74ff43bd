#!/bin/sh
# One session of the desktop program on a display, driven by xdotool as a user drives it, for
# the kill sweep (kill_sweep.py). The program may be killed at any moment: every wait ends when
# it has gone, and the script then ends too. "ended STATUS" goes into WORK/status.
#
#   desktop_session.sh WORK MODE PROGRAM [ARGUMENT...]
#
#   edit   past Welcome, Details, Edit (record 1): its title becomes "Edited", Escape (which
#          stores it), then File, Exit
#   delete the same editor: "Delete Record", Yes, Escape, then File, Exit
#   detail the same editor: "PrePayments", 2011 for payment 1, "Update", "Exit", Escape, then
#          File, Exit
#   add    the same editor: " Add New  Record", the title "Loan 5", 100000 at 7.5 for 12 months,
#          the comment "r5 gen1", "* OK *", then File, Exit
#   purge  File, Purge All Loan Records, OK (Cancel is the default), OK to the new empty
#          database, then File, Exit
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
# From the title box along the editor's tab order to its $1th control.
tabs() {
    xdotool key alt+t
    i=0
    while [ $i -lt "$1" ]; do
        xdotool key Tab
        i=$((i + 1))
    done
}
case $mode in
    edit | delete | detail | add)
        menu d e
        focus '^Loan Data Record$'
        ;;
esac
case $mode in
    edit)
        xdotool key alt+t ctrl+a
        xdotool type 'Edited'
        ;;
    delete)
        tabs 12
        xdotool key space
        focus '^Delete Loan Record$'
        xdotool key alt+y
        gone '^Delete Loan Record$'
        ;;
    detail)
        tabs 10
        xdotool key space
        focus '^Prepayment Detail for'
        xdotool key alt+a
        xdotool type '2011'
        # Comments, Update; then Exit, which writes the table.
        xdotool key Tab Tab space Tab space
        gone '^Prepayment Detail for'
        ;;
    add)
        tabs 11
        xdotool key space
        xdotool type 'Loan 5'
        xdotool key alt+p ctrl+a
        xdotool type '100000'
        xdotool key alt+i ctrl+a
        xdotool type '7.5'
        xdotool key Tab ctrl+a
        xdotool type '12'
        xdotool key alt+c ctrl+a
        xdotool type 'r5 gen1'
        tabs 14
        xdotool key space
        ;;
esac
case $mode in
    edit | delete | detail)
        # Without a window manager the focus does not come back from a closed box by itself.
        focus '^Loan Data Record$'
        xdotool key Escape
        ;;
esac
case $mode in
    edit | delete | detail | add)
        gone '^Loan Data Record$'
        focus '^QfeN'
        ;;
esac
if [ "$mode" = purge ]; then
    menu f p
    focus '^Delete All'
    xdotool key shift+Tab space
    gone '^Delete All'
    # "Building New Loan Data Base"
    focus '^QFEN$'
    xdotool key Return
    gone '^QFEN$'
    focus '^QfeN'
fi
menu f x
ended
