# shellcheck shell=bash disable=SC2034  # the variables are for the scripts that source this
# Sourced after common.bash by the scripts that run the programs' windows
# without a screen: a virtual display, a window manager for Wine, and the
# driving of the two windows with xdotool. Every wait has the same limit.

# What these functions need, for scripts/install-packages: the display,
# xdotool and ImageMagick (what the screen shows), and for
# start_window_manager openbox and xprop.
display_packages=(xvfb xdotool imagemagick)
window_manager_packages=(openbox x11-utils)

# Long enough for Wine's first start in a fresh prefix on a busy machine.
wait_seconds=60

# wait_for WHAT COMMAND [ARGS...]: runs the command every tenth of a second
# until it succeeds; after wait_seconds says that WHAT did not happen and fails.
wait_for() {
  local what=$1
  shift
  local deadline=$((SECONDS + wait_seconds))
  until "$@"; do
    if ((SECONDS >= deadline)); then
      echo "$what did not happen within $wait_seconds seconds." >&2
      return 1
    fi
    sleep 0.1
  done
}

# start_virtual_display: starts Xvfb, 1024 x 768, on the first display number
# that is free, exports DISPLAY and stops the server when the script ends. The
# server picks the number itself, so that runs side by side never collide.
start_virtual_display() {
  local state
  state=$(mktemp -d)
  at_exit rm -rf "$state"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$state/display" >/dev/null 2>&1 &
  local xvfb=$!
  at_exit stop_if_running "$xvfb"
  # The number comes once the server takes connections.
  wait_for "The virtual display's start" tamsel_display_number "$state/display" "$xvfb"
  DISPLAY=:$(<"$state/display")
  export DISPLAY
  # Qt keeps its run-time files there and warns when there is none.
  if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR=$state/runtime
    mkdir -m 0700 "$XDG_RUNTIME_DIR"
  fi
}
tamsel_display_number() { # FILE XVFB-PID
  local number
  kill -0 "$2" 2>/dev/null || { echo "Xvfb ended before it took connections." >&2; exit 1; }
  read -r number 2>/dev/null <"$1" && [[ $number =~ ^[0-9]+$ ]]
}

# start_window_manager: starts openbox on the virtual display and waits until
# it manages the screen. Without a window manager, Wine waits about two seconds
# at every window it hides for an answer that never comes.
start_window_manager() {
  openbox --sm-disable >/dev/null 2>&1 &
  at_exit stop_if_running "$!"
  wait_for "The window manager's start" tamsel_window_manager_running
}
tamsel_window_manager_running() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# start_program FOLDER COMMAND [ARGS...]: starts the command in the folder, in
# the background; its process id is in $program. It is killed if it still runs
# when the script ends.
start_program() {
  local folder=$1
  shift
  (cd "$folder" && exec "$@") &
  program=$!
  at_exit stop_if_running "$program"
}

# stop_if_running PID: ends the script's own child of that id, if it still
# runs; never a later process that got the id.
stop_if_running() {
  local running
  running=$(jobs -p)
  if grep -qx "$1" <<<"$running"; then kill "$1" 2>/dev/null || true; fi
}

# wait_for_exit PID: waits until the program has ended and puts its exit code
# in $exit_status. A program still running after wait_seconds is killed, and
# this fails.
wait_for_exit() {
  if ! wait_for "The end of the program" tamsel_ended "$1"; then
    kill "$1" 2>/dev/null || true
    return 1
  fi
  exit_status=0
  wait "$1" || exit_status=$?
}
tamsel_ended() { ! kill -0 "$1" 2>/dev/null; }

# The windows as the program draws them, in pixels.
main_window_width=394
information_window_width=377

# find_window TITLE-PATTERN WIDTH: prints the id of the shown window of that
# title and width, once it is on the screen. The width tells apart windows
# that share a title: both of the Linux program's windows bear the application
# title, and so does the Windows program's application window, without area.
find_window() {
  wait_for "The window \"$1\" $2 pixels wide" tamsel_window_of "$1" "$2"
}
tamsel_window_of() { # TITLE-PATTERN WIDTH
  local id X Y WIDTH HEIGHT
  if [ -n "${program:-}" ] && tamsel_ended "$program"; then
    echo "The program ended before its window \"$1\" $2 pixels wide appeared." >&2
    exit 1
  fi
  for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null || true); do
    window_geometry "$id" || continue
    [ "$WIDTH" = "$2" ] && { echo "$id"; return 0; }
  done
  return 1
}

# window_geometry ID: sets X, Y, WIDTH and HEIGHT, on the screen, of the window.
window_geometry() {
  local geometry
  geometry=$(xdotool getwindowgeometry --shell "$1" 2>/dev/null) || return 1
  X=$(sed -n 's/^X=//p' <<<"$geometry")
  Y=$(sed -n 's/^Y=//p' <<<"$geometry")
  WIDTH=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
  HEIGHT=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
}

# click_at ID X Y: a left click at the point of the window.
click_at() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

# double_click_row ID ROW: a double-click on the row of the main window's
# table as the screen shows it (1 the first below the header), in its track
# name's column (app/tests/support/TamselPlaces.h).
double_click_row() {
  xdotool mousemove --window "$1" 80 $((33 + 2 + $2 * 16 + 7)) click --repeat 2 1
}
# The row the headless demo of scripts/run double-clicks: in the demo's
# folder, the first track archive pod.ini names, after the seven required
# pods; the double-click unmounts it.
demo_row=8

# The program's buttons, in the design's pixels of their windows.
# press_ok ID: the main window's round OK button, which saves and ends.
press_ok() {
  click_at "$1" 345 262
}
# press_information ID: the main window's information button.
press_information() {
  click_at "$1" 368 16
}
# point_at_return ID: the pointer over the information window's return
# button, from outside it, and then waits until the button lights up.
point_at_return() {
  xdotool mousemove --window "$1" 200 100
  xdotool mousemove --window "$1" 340 200
  wait_for_kept_colour "The return button's lighting up" "$1" information-window 340 200
}
# press_return ID: the return button, back to the main window.
press_return() {
  click_at "$1" 340 200
}

# wait_for_ok ID: waits until the main window shows its OK button, which it
# shows once it is the active window and takes the button's click, and
# which it paints after the rest of the window.
wait_for_ok() {
  wait_for_kept_colour "The OK button's showing" "$1" main-window 345 262
}

# What the program shows is told by the colours of its kept pictures
# (app/tests/golden): kept_pictures names those of the program the script
# drives, qt- for the Linux program, windows- for Tamsel2.exe.
kept_pictures=qt-

# wait_for_kept_colour WHAT ID SCENE X Y: waits until the screen shows, at
# the point of the window, the colour that the scene's kept picture has there.
# From the checkout's root, where common.bash puts every script.
wait_for_kept_colour() {
  local what=$1 id=$2 picture=app/tests/golden/$kept_pictures$3.png x=$4 y=$5 colour
  colour=$(colour_of "$picture" "$x" "$y")
  [ -n "$colour" ] || { echo "No colour at ($x, $y) in $picture." >&2; return 1; }
  wait_for "$what" tamsel_shows_colour "$id" "$x" "$y" "$colour"
}
tamsel_shows_colour() { # ID X Y RRGGBB
  local X Y WIDTH HEIGHT
  window_geometry "$1" || return 1
  [ "$(colour_of "-window root" $((X + $2)) $((Y + $3)))" = "$4" ]
}
# colour_of IMAGE X Y: the colour of the image's pixel, as RRGGBB; the image
# "-window root" is the screen.
colour_of() {
  local source=(import -window root)
  [ "$1" = "-window root" ] || source=(convert "$1")
  "${source[@]}" -crop "1x1+$2+$3" -depth 8 txt:- 2>/dev/null |
    sed -n 's/^0,0:.*#\([0-9A-Fa-f]\{6\}\).*/\1/p'
}

# shoot ID FILE: a PNG of the window, cut out of the whole screen so that what
# lies beyond its edges is not in it. The caller has waited for what the
# window shows last (wait_for_ok, point_at_return).
shoot() {
  local X Y WIDTH HEIGHT
  window_geometry "$1"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$2"
}
