#!/usr/bin/env bash
# The real program, Tamsel2 or Tamsel2.exe under Wine, on a virtual X display
# with openbox (run by cmake/x11-test --window-manager): Alt+drag, which moves
# a window under openbox, and Alt+right-drag, which resizes one, leave both of
# its windows where they are and as large as they are. The same drags first
# move and resize a window that does not say it stays (xmessage's), so that a
# drag that changed nothing counts only where it would have changed something.
# Each step of a drag is handled by openbox before the next is sent, and the
# windows are read once openbox has handled the whole drag: they must be where
# they were, or with --comes-back (Tamsel2.exe, whose windows Wine lets
# openbox move) come back there by themselves.
#
# Usage: alt-drag.bash [--comes-back] MAIN-WINDOW-TITLE PROGRAM [ARGS...]
#   e.g. alt-drag.bash '^Tamsel Manager$' build/asan/app/Tamsel2
#        alt-drag.bash --comes-back '^Zarn Pod Manager$' cmake/wine-test PREFIX Tamsel2.exe
set -euo pipefail
shopt -s inherit_errexit
comes_back=false
if [ "$1" = --comes-back ]; then
  comes_back=true
  shift
fi
main_title=$1
shift
source "$(dirname "$0")/../../../scripts/lib/common.bash"
source scripts/lib/display.bash

# A game folder whose list names no archive: the windows are all it is for.
work=$(mktemp -d)
at_exit rm -rf "$work"
mkdir "$work/game"
printf '0\r\n' >"$work/game/pod.ini"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# openbox_round_trip: returns once openbox has handled all the display had
# before it. It asks openbox, which alone answers that, for another number of
# desktops, and waits until the number has changed: openbox handles what
# reaches it in order.
openbox_round_trip() {
  local wanted=4
  [ "$(xdotool get_num_desktops)" != 4 ] || wanted=5
  xdotool set_num_desktops "$wanted"
  wait_for "openbox's answer" desktops_are "$wanted"
}
desktops_are() { [ "$(xdotool get_num_desktops)" = "$1" ]; }

# alt_drag ID BUTTON X Y: Alt and the button pressed at the window's point,
# then the pointer moved by (20, 12) twice: the first move starts openbox's
# move (button 1) or resize (button 3), which then follows the second.
# openbox takes a burst of moves for one, so each is handled before the next.
alt_drag() {
  xdotool mousemove --window "$1" "$3" "$4"
  xdotool keydown alt mousedown "$2" mousemove_relative 20 12
  openbox_round_trip
  xdotool mousemove_relative 20 12
  openbox_round_trip
  xdotool mouseup "$2" keyup alt
  openbox_round_trip
}

# place ID: the window's place and size on the screen.
place() {
  local X Y WIDTH HEIGHT
  window_geometry "$1" || fail "the window $1 is gone"
  echo "${X},${Y} ${WIDTH}x${HEIGHT}"
}
place_is() { [ "$(place "$1")" = "$2" ]; }

# check_drags NAME ID X Y changes|stays: both drags on the window, from its
# point; after each, the window has changed its place or size, or is where
# it was, as large as it was (or with --comes-back gets there again).
check_drags() {
  local button before after
  for button in 1 3; do
    before=$(place "$2")
    alt_drag "$2" "$button" "$3" "$4"
    after=$(place "$2")
    echo "$1, Alt+button $button: $before -> $after"
    if [ "$5" = changes ]; then
      [ "$before" != "$after" ] ||
        fail "the drag changed nothing on a window that does not say it stays: it would show nothing of the program's"
    elif [ "$before" != "$after" ]; then
      $comes_back || fail "openbox moved or resized the $1 (Alt+button $button)"
      wait_for "$1 back at $before" place_is "$2" "$before" ||
        fail "openbox moved or resized the $1 (Alt+button $button), which stayed at $(place "$2")"
      echo "$1, Alt+button $button: back at $before"
    fi
  done
}

xmessage -geometry +20+20 "Moves and resizes" 2>/dev/null &
at_exit stop_if_running "$!"
free_window=
free_window_shown() {
  free_window=$(xdotool search --onlyvisible --name '^xmessage$' 2>/dev/null | head -n 1)
  [ -n "$free_window" ]
}
wait_for "xmessage's window" free_window_shown
check_drags xmessage "$free_window" 30 20 changes

start_program "$work/game" "$@"
main=$(find_window "$main_title" "$main_window_width")
# Points on the pictures' background, away from every control: openbox takes
# the drags' clicks, and one that reached the program would do nothing there.
check_drags "main window" "$main" 150 250 stays
press_information "$main"
information=$(find_window '^Tamsel Manager$' "$information_window_width")
check_drags "information window" "$information" 200 170 stays
echo "Both windows stayed where they were, as large as they were."
