#!/bin/bash
# Runs the built program as a user would, on a virtual X screen with real
# mouse and keyboard input: dismiss the missing-library warning, enter four
# points, compute, export the result, save the chart as a bitmap, open and
# close the settings window, close the program; then check the files written.
# The chart window, status bar included, must lie inside the work area.
# A second run starts the program on a column file named on the command
# line, computes and exports, then pastes points from the clipboard,
# computes and saves the chart as PNG; then pastes a range with empty cells
# and a third column, and the same range without it, saving the points of
# each: they must be the same. A third run starts on 1000 points, moves the
# degree bar, clicks a cell, then presses F9 and closes the window at once:
# the program must end with status 0 (in the sanitizer build: with nothing
# reported).
#
# Usage: run-e2e.sh <path of dopas> <path of WmClose> <path of Strut> [DESKTOP]
# DESKTOP: "bare" (no window manager, the default), "openbox", or
# "openbox-taskbar" (openbox with a 40-pixel task bar along the bottom).
# Exit status: 0 passed, 1 failed, 77 skipped (a tool is not installed).

set -u

if [[ "${1:-}" == --drive ]]; then
    shift
    DRIVE=1
else
    DRIVE=0
fi

if [[ $DRIVE == 0 ]]; then
    for tool in xvfb-run xdotool; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIP: $tool is not installed"
            exit 77
        fi
    done
fi

PROGRAM=$(realpath "$1")
WM_CLOSE=$(realpath "$2")
STRUT=$(realpath "$3")
DESKTOP=${4:-bare}
if [[ $DESKTOP != bare ]] && ! command -v openbox >/dev/null; then
    echo "SKIP: openbox is not installed"
    exit 77
fi

if [[ $DRIVE == 0 ]]; then
    WORK=$(mktemp -d /tmp/dopas-e2e.XXXXXX)
    # The program alone: no kestro.dll, no dopas.ini beside it.
    cp "$PROGRAM" "$WORK/dopas"
    export WORK
    timeout 240 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" --drive "$WORK/dopas" "$WM_CLOSE" "$STRUT" "$DESKTOP"
    status=$?
    if [[ $status != 0 ]]; then
        echo "FAILED (status $status); screenshots and files kept in $WORK"
        exit 1
    fi
    rm -rf "$WORK"
    echo "PASSED"
    exit 0
fi

# ---- inside the virtual screen ----

export LC_ALL=C.UTF-8 LANG=C.UTF-8 QT_QPA_PLATFORM=xcb
# The user's settings and journal of saves of this run, apart from those of
# whoever runs it; no system defaults.
export XDG_CONFIG_HOME="$WORK/config" XDG_CONFIG_DIRS="$WORK/no-defaults" XDG_STATE_HOME="$WORK/state"
cd "$WORK" || exit 1
# The main window's title, with the version the build gave the program.
MAIN_TITLE="Dopasowik v$(QT_QPA_PLATFORM=offscreen "$PROGRAM" --version | cut -d' ' -f2)"

# The X server here refuses a few per cent of new connections, and every
# call of these tools opens one: a refused call is made again.
retry_x() {
    local tool=$1 errors status
    shift
    errors=$(mktemp)
    for _ in 1 2 3 4 5 6; do
        command "$tool" "$@" 2>"$errors"
        status=$?
        if grep -q -i -e "open display" -e "unable to open" -e "connection" "$errors"; then
            sleep 0.3
            continue
        fi
        cat "$errors" >&2
        rm -f "$errors"
        return $status
    done
    rm -f "$errors"
    return 1
}
xdotool() { retry_x xdotool "$@"; }
xprop() { retry_x xprop "$@"; }
xwininfo() { retry_x xwininfo "$@"; }
xclip() { retry_x xclip "$@"; }

HELPERS=()
fail() {
    echo "FAIL ($DESKTOP): $*" >&2
    import -window root "$WORK/failure.png" 2>/dev/null
    # The windows there were, for the record.
    for id in $(xdotool search --name . 2>/dev/null); do
        echo "window $id: $(xdotool getwindowname "$id" 2>/dev/null) $(xwininfo -id "$id" 2>/dev/null | grep -o 'Map State: .*')"
    done | grep -v ': *Map' | head -20 >&2
    [[ -n "${PID:-}" ]] && kill "$PID" 2>/dev/null
    kill "${HELPERS[@]}" 2>/dev/null
    exit 1
}

# Prints the id of the visible window whose title is exactly $1, waiting up
# to 20 s; fails when there is none.
wait_window() {
    local id
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
        [[ -n "$id" ]] && echo "$id" && return 0
        sleep 0.2
    done
    return 1
}

# Waits up to 20 s until no visible window has the title $1.
wait_window_gone() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.2
    done
    fail "window \"$1\" did not close"
}

wait_file() {
    for _ in $(seq 50); do
        [[ -s "$1" ]] && return 0
        sleep 0.2
    done
    return 1
}

# Clicks button $4 (1 left, 3 right) at offset $2,$3 inside window $1.
click_at() {
    xdotool mousemove --window "$1" "$2" "$3" && sleep 0.2 && xdotool click "$4"
    sleep 0.3
}

focus() {
    timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null
    sleep 0.2
}

# Types a full path into the focused file dialog and accepts it; presses
# Enter again if a completion list took the first one.
save_through_dialog() {
    local dialog
    dialog=$(wait_window "$SAVE_AS") || fail "no window \"$SAVE_AS\""
    focus "$dialog"
    xdotool key ctrl+a
    xdotool type --delay 20 "$1"
    sleep 0.5
    for _ in 1 2 3; do
        xdotool key Return
        wait_file "$1" && return 0
    done
    fail "nothing was saved to $1"
}

# Qt's own title of the save dialog, in Polish.
SAVE_AS="Zachowaj jako"

# The desktop: a window manager, and a task bar that reserves a strip.
if [[ $DESKTOP != bare ]]; then
    openbox --sm-disable >/dev/null 2>&1 &
    HELPERS+=($!)
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
    if [[ $DESKTOP == openbox-taskbar ]]; then
        "$STRUT" 40 &
        HELPERS+=($!)
        for _ in $(seq 100); do
            xprop -root _NET_WORKAREA 2>/dev/null | grep -q ', 984' && break
            sleep 0.1
        done
    fi
fi

# The work area as "x y width height": the window manager's, or the whole
# screen without one.
work_area() {
    local area
    area=$(xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/.*= *//p' | cut -d, -f1-4 | tr -d ',')
    [[ -n "$area" ]] && echo "$area" || echo "0 0 1280 1024"
}

# An X server here refuses a few new connections; Qt then aborts (134).
# Such a start is tried again.
start_program() {
    for attempt in 1 2 3; do
        ./dopas "$@" &
        PID=$!
        sleep 1
        if kill -0 "$PID" 2>/dev/null; then return 0; fi
        wait "$PID"
        local status=$?
        [[ $status == 134 ]] || fail "the program ended at start with status $status"
        echo "start $attempt: the X server refused the connection; trying again"
    done
    fail "the program could not connect to the X server"
}

# Closes the main window $1 as its close button does; the program must end
# by itself with status 0 (after $3 seconds, 10 unless given, it is stopped
# and the run fails). $2 names the run in the failure.
close_program() {
    "$WM_CLOSE" "$1"
    (sleep "${3:-10}" && kill "$PID") >/dev/null 2>&1 &
    local watchdog=$! status
    wait "$PID"
    status=$?
    kill "$watchdog" 2>/dev/null
    PID=
    [[ $status == 0 ]] || fail "the program ended with status $status ($2)"
}

# Answers the message box with the caption $1 with Enter and waits until it
# is gone; $2 is the failure when no such box comes.
dismiss_box() {
    local box
    box=$(wait_window "$1") || fail "$2"
    focus "$box"
    xdotool key Return
    wait_window_gone "$1"
}

# Dismisses the missing-library warning of a start and prints the main
# window's id.
main_window_after_warning() {
    local main
    dismiss_box "Ostrzeżenie" "no window \"Ostrzeżenie\" ($1)"
    main=$(wait_window "$MAIN_TITLE") || fail "no window \"$MAIN_TITLE\" ($1)"
    echo "$main"
}

start_program
main=$(main_window_after_warning "first run") || exit 1
focus "$main"

# Point count 2 -> 4: two clicks on the right arrow of the point-count bar.
click_at "$main" 153 72 1
click_at "$main" 153 72 1

# The worked example: (0, 1), (1, 2), (2, 2), (3, 4). Cell i of the x row
# lies at 92 + 50 (i - 1), 317; the y row at 341.
xs=(0 1 2 3)
ys=(1 2 2 4)
for i in 0 1 2 3; do
    x=$((92 + 50 * i))
    click_at "$main" "$x" 317 1
    xdotool type "${xs[$i]}"
    xdotool key Return
    click_at "$main" "$x" 341 1
    xdotool type "${ys[$i]}"
    xdotool key Return
done
import -window root "$WORK/points.png"

# "Oblicz"
click_at "$main" 76 180 1
sleep 0.5
import -window root "$WORK/computed.png"

# Result box's context menu, second item: "Zapisz wynik do pliku".
click_at "$main" 380 165 3
sleep 0.5
xdotool key Down Down Return
save_through_dialog "$WORK/wynik.txt"
wait_window_gone "$SAVE_AS"

# "Wykres", then the chart's context menu: "Zapisz wykres do pliku".
click_at "$main" 76 220 1
chart=$(wait_window "Wykres") || fail "no window \"Wykres\""
sleep 2
import -window root "$WORK/chart.png"
# The whole window, frame and status bar included, fills the work area.
# (xwininfo gives the client's true place; xdotool counts the frame twice.)
X=$(xwininfo -id "$chart" | sed -n 's/.*Absolute upper-left X: *//p')
Y=$(xwininfo -id "$chart" | sed -n 's/.*Absolute upper-left Y: *//p')
WIDTH=$(xwininfo -id "$chart" | sed -n 's/^ *Width: *//p')
HEIGHT=$(xwininfo -id "$chart" | sed -n 's/^ *Height: *//p')
read -r left right top bottom < <(xprop -id "$chart" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ',')
left=${left:-0} right=${right:-0} top=${top:-0} bottom=${bottom:-0}
read -r area_x area_y area_w area_h < <(work_area)
outer="$((X - left)) $((Y - top)) $((WIDTH + left + right)) $((HEIGHT + top + bottom))"
[[ $outer == "$area_x $area_y $area_w $area_h" ]] ||
    fail "the chart window's outer rectangle is $outer, the work area $area_x $area_y $area_w $area_h"
click_at "$chart" $((WIDTH / 2)) $((HEIGHT / 2)) 3
sleep 0.5
xdotool key Down Return
save_through_dialog "$WORK/wykres.bmp"
wait_window_gone "$SAVE_AS"

# The settings window, opened from the main window and closed by its close
# button (the message a window manager sends).
xdotool windowraise "$main"
sleep 0.5
click_at "$main" 165 221 1
settings=$(wait_window "Ustawienia programu") || fail "no window \"Ustawienia programu\""
import -window root "$WORK/settings.png"
"$WM_CLOSE" "$settings"
wait_window_gone "Ustawienia programu"

close_program "$main" "first run"

# ---- second run: a file on the command line, then a paste ----

# A file whose name looks like an option, named after "--".
printf 'x;y\r\n0;1\r\n1;3\r\n' >"$WORK/--help"
start_program -- --help
main=$(main_window_after_warning "second run") || exit 1
focus "$main"
xdotool key F9
sleep 0.5
click_at "$main" 380 165 3
sleep 0.5
xdotool key Down Down Return
save_through_dialog "$WORK/start.txt"
wait_window_gone "$SAVE_AS"

# Two columns from a spreadsheet, with a heading and decimal commas.
printf 'x\ty\n0\t1\n1\t2\n2\t2\n3\t4\n' >"$WORK/paste.txt"
xclip -selection clipboard -i "$WORK/paste.txt"
click_at "$main" 92 317 1
xdotool key Escape ctrl+v
sleep 0.5
import -window root "$WORK/pasted.png"
xdotool key F9
sleep 0.5
click_at "$main" 76 220 1
chart=$(wait_window "Wykres") || fail "no window \"Wykres\" (second run)"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$chart")"
click_at "$chart" $((WIDTH / 2)) $((HEIGHT / 2)) 3
sleep 0.5
xdotool key Down Return
save_through_dialog "$WORK/wykres.png"
wait_window_gone "$SAVE_AS"

# A range with an empty y, an empty x and a note column, then the same
# without the notes: the rows with an empty cell are passed over in both.
printf 'x\ty\tuwagi\n1\t2,5\ta\n2\t\tb\n3\t4,5\tc\n\t5\td\n5\t6,5\te\n' >"$WORK/sheet3.txt"
printf 'x\ty\n1\t2,5\n2\t\n3\t4,5\n\t5\n5\t6,5\n' >"$WORK/sheet2.txt"
for columns in 3 2; do
    xdotool windowraise "$main"
    focus "$main"
    xclip -selection clipboard -i "$WORK/sheet$columns.txt"
    click_at "$main" 92 317 1
    xdotool key Escape ctrl+v
    dismiss_box "Dopasowik" "no notice (paste of $columns columns)"  # the program's notice of a paste
    import -window root "$WORK/sheet$columns.png"
    focus "$main"
    xdotool key ctrl+s
    save_through_dialog "$WORK/points$columns.txt"
    wait_window_gone "$SAVE_AS"
done
close_program "$main" "second run"

# ---- third run: closed right after F9 on 1000 points ----

{
    for i in $(seq 1000); do printf '%d\t%d\n' "$i" $((i % 7)); done
} >"$WORK/many.tsv"
start_program "$WORK/many.tsv"
main=$(main_window_after_warning "third run") || exit 1
focus "$main"
click_at "$main" 153 112 1
click_at "$main" 92 317 1
xdotool key F9
close_program "$main" "third run" 20
kill "${HELPERS[@]}" 2>/dev/null

# ---- the files written ----

# The report of the worked example: five lines, CR LF, code page 1250.
printf 'Q[1](x) = \r\n(0.9) * x^1\r\n(0.9) * x^0\r\nMax odchy\xb3ka wynosi : 0.7\r\nMin odchy\xb3ka wynosi : -0.1\r\n' \
    >"$WORK/expected.txt"
cmp "$WORK/wynik.txt" "$WORK/expected.txt" || fail "the exported result differs: $(od -c "$WORK/wynik.txt" | head -20)"

# A Windows bitmap: "BM", the file size in the header, a positive width and height.
le32() { od -An -t u4 -j "$2" -N 4 "$1" | tr -d ' '; }
le16() { od -An -t u2 -j "$2" -N 2 "$1" | tr -d ' '; }
bmp="$WORK/wykres.bmp"
[[ $(head -c 2 "$bmp") == BM ]] || fail "the chart file does not start with BM"
[[ $(le32 "$bmp" 2) == $(stat -c %s "$bmp") ]] || fail "the bitmap's size field is not the file's size"
width=$(le32 "$bmp" 18)
height=$(od -An -t d4 -j 22 -N 4 "$bmp" | tr -d ' ')
bits=$(le16 "$bmp" 28)
((width > 100 && height != 0)) || fail "bitmap of ${width} x ${height}"
[[ $bits == 24 || $bits == 32 ]] || fail "bitmap of $bits bits per pixel"
offset=$(le32 "$bmp" 10)
row=$(((width * bits / 8 + 3) / 4 * 4))
((offset + row * ${height#-} <= $(stat -c %s "$bmp"))) || fail "the bitmap's pixels do not fit the file"

# The file named on the command line: the line through (0, 1) and (1, 3).
printf 'Q[1](x) = \r\n(2) * x^1\r\n(1) * x^0\r\nMax odchy\xb3ka wynosi : 0\r\nMin odchy\xb3ka wynosi : 0\r\n' \
    >"$WORK/expected-start.txt"
cmp "$WORK/start.txt" "$WORK/expected-start.txt" || fail "the result of the command line's file differs: $(od -c "$WORK/start.txt" | head -20)"

# The chart of the pasted points as PNG: the signature, and a picture.
[[ $(head -c 8 "$WORK/wykres.png" | od -An -t x1 | tr -d ' \n') == 89504e470d0a1a0a ]] ||
    fail "the chart file is no PNG"
identify "$WORK/wykres.png" >/dev/null 2>&1 || fail "the PNG cannot be read"

# The pasted ranges: the same points with and without the note column.
printf '1\r\n3\r\n5\r\n2.5\r\n4.5\r\n6.5\r\n' >"$WORK/expected-points.txt"
cmp "$WORK/points3.txt" "$WORK/expected-points.txt" || fail "the points of the range with notes: $(od -c "$WORK/points3.txt")"
cmp "$WORK/points2.txt" "$WORK/expected-points.txt" || fail "the points of the range without notes: $(od -c "$WORK/points2.txt")"

# The settings went to the user's folder, none beside the program; the
# file dialogs' folder in a section of its own.
[[ ! -e "$WORK/dopas.ini" ]] || fail "a dopas.ini was written beside the program"
ini="$XDG_CONFIG_HOME/Dopasowik/dopas.ini"
printf '[Ustawienia]\r\nDane=1\r\nWersja=1\r\n' >"$WORK/expected.ini"
# One section of the file, its heading included.
section() { awk -v heading="[$1]" '/^\[/ { inside = (substr($0, 1, length(heading)) == heading) } inside' "$ini"; }
section Ustawienia | cmp - "$WORK/expected.ini" || fail "dopas.ini: $(od -c "$ini")"
printf '[Foldery]\r\nOstatni=%s\r\n' "$WORK" >"$WORK/expected-folder.ini"
section Foldery | cmp - "$WORK/expected-folder.ini" || fail "dopas.ini: $(od -c "$ini")"
exit 0
