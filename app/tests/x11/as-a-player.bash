#!/usr/bin/env bash
# The real program, Tamsel2 or Tamsel2.exe under Wine, driven from outside as
# a player drives it, on a virtual X display with openbox (run by
# cmake/x11-test --window-manager), through the faults a player meets: the
# same cases against either program, each in a game folder of its own.
#
#   read_only_save       OK over a read-only pod.ini (a player's file without
#                        write permission on Linux, the read-only attribute on
#                        Windows): the error box, pod.ini untouched, the
#                        program still running; a second OK once the file is
#                        writable again saves.
#   unopenable_archive   an archive the program may not open (no read right
#                        on Linux, held without shared reading on Windows):
#                        the error box, the list as the merge built it with
#                        the names where the probe did not get, and a save
#                        that keeps every name.
#   unreadable_pod_ini   pod.ini the program may not read: the error box, an
#                        empty table, and OK, once pod.ini could be written,
#                        writes nothing over it.
#   full_disk            OK on a full disk (a small file system made here; on
#                        Windows a drive of Wine's mapped onto it): the error
#                        box, the old list kept and no file left behind; OK
#                        again once there is room saves.
#   keys_change_nothing  Enter, Space, Insert, + and Ctrl+Space, each on a row
#                        of its own, then OK: the list saved is the one loaded.
#   double_click_toggles a mouse double-click on a row, then OK: the row is
#                        saved mounted.
#
# The box is found by its caption, and its text read off the screen with
# tesseract; the table too. Every wait is on the thing itself (a window, a
# file, the end of the program), bounded by display.bash's limit.
#
# On Linux the faults that rest on file permissions need a player's process,
# whom a file's mode stops: run as root, the suite runs the program as the
# user nobody there. Not run as root, the full disk (a mount) skips.
#
# Prints a line for each case and a summary; with TAMSEL_TEST_RESULTS set,
# writes JUnit XML there. With TAMSEL_NO_SKIPS=1 a skipped case fails the run.
#
# Usage: as-a-player.bash SUITE linux MAKE_GAME_FOLDER TAMSEL2
#        as-a-player.bash SUITE windows WINE-TEST PREFIX MAKE_GAME_FOLDER.EXE HOLD_FILE.EXE TAMSEL2.EXE
# shellcheck disable=SC2317  # the cases and the waits' conditions are called by name
set -euo pipefail
shopt -s inherit_errexit
suite=$1
system=$2
shift 2
# Paths as given, from the folder the suite was started in.
absolute() { if [[ $1 == /* ]]; then echo "$1"; else echo "$PWD/$1"; fi; }
case $system in
  linux)
    maker=$(absolute "$1") tamsel=$(absolute "$2")
    main_title='^Tamsel Manager$'
    ;;
  windows)
    wine_test=$(absolute "$1") prefix=$(absolute "$2") maker=$(absolute "$3") holder=$(absolute "$4")
    tamsel=$(absolute "$5")
    main_title='^Zarn Pod Manager$'
    ;;
  *) echo "The system is linux or windows, not $system." >&2; exit 2 ;;
esac
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../../scripts/lib/common.bash"
source scripts/lib/display.bash
read_window=$here/read-window

work=$(mktemp -d)
at_exit rm -rf "$work"
# The player's processes must reach the game folders.
chmod 755 "$work"
is_root=false
[ "$(id -u)" -eq 0 ] && is_root=true

# ---- what a case calls ------------------------------------------------------

# fail MESSAGE / skip REASON: ends the case (each runs in a subshell).
fail() {
  echo "    FAIL: $*" >&2
  printf '%s' "$*" >"$work/why"
  exit 1
}
skip() {
  echo "    SKIP: $*"
  printf '%s' "$*" >"$work/why"
  exit 77
}

# new_game NAME MAKE_GAME_FOLDER-OPTIONS...: a game folder made by the
# project's maker of them (the Windows one under Wine); prints its path.
new_game() {
  local game=$work/$1
  shift
  if [ "$system" = linux ]; then
    "$maker" "$game" "$@" >/dev/null
  else
    "$wine_test" "$prefix" "$maker" "$game" "$@" >/dev/null
  fi
  echo "$game"
}

# The lines of a pod.ini as the program writes it.
list_of() {
  local line
  for line in "$@"; do printf '%s\r\n' "$line"; done
}

# pod_ini_is GAME LINES...: pod.ini holds exactly these lines.
pod_ini_is() {
  list_of "${@:2}" >"$work/expected"
  cmp -s "$work/expected" "$1/pod.ini"
}
show_pod_ini() {
  od -c "$1/pod.ini" | sed 's/^/      /' >&2
}

# give_to_player GAME: the game folder and all in it belong to the player
# (as root; otherwise they are the player's already).
give_to_player() {
  if $is_root; then chown -R nobody:nogroup "$1"; fi
}

# start_tamsel GAME [player]: the program started in the game folder; with
# "player", on Linux as root, as the user nobody (with a home and run-time
# folder of its own). Waits for its main window, whose id is then in $main.
start_tamsel() {
  if [ "$system" = windows ]; then
    start_program "$1" "$wine_test" "$prefix" "$tamsel"
  elif [ "${2:-}" = player ] && $is_root; then
    local home=$work/home-$RANDOM
    mkdir -m 700 "$home"
    chown nobody:nogroup "$home"
    start_program "$1" env HOME="$home" XDG_RUNTIME_DIR="$home" \
      setpriv --reuid nobody --regid nogroup --clear-groups "$tamsel"
  else
    start_program "$1" "$tamsel"
  fi
  main=$(find_window "$main_title" "$main_window_width") || fail "the main window did not appear"
}

# hold GAME FILE: another Windows program holds the file open for reading,
# sharing nothing, until the case ends.
hold() {
  (cd "$1" && exec "$wine_test" "$prefix" "$holder" "$2" 0x80000000 0 >"$work/held" 2>/dev/null) &
  holder_pid=$!
  at_exit stop_if_running "$holder_pid"
  wait_for "The holding of $2" held || fail "no program could hold $2: $(cat "$work/held")"
}
held() {
  grep -q '^held' "$work/held" 2>/dev/null && return 0
  grep -q '^error' "$work/held" 2>/dev/null && return 0
  ! kill -0 "$holder_pid" 2>/dev/null
}

# place ID: sets X, Y, WIDTH and HEIGHT of the window's own area on the
# screen (xdotool counts openbox's frame into X and Y).
place() {
  local info
  info=$(xwininfo -id "$1" 2>/dev/null) || return 1
  X=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
  Y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
  WIDTH=$(sed -n 's/^ *Width: *//p' <<<"$info")
  HEIGHT=$(sed -n 's/^ *Height: *//p' <<<"$info")
}
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# picture ID FILE: the window as the screen shows it.
picture() {
  local X Y WIDTH HEIGHT
  place "$1" || fail "the window $1 is gone"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$2"
}

# expect_box TEXT: waits for the error box (the program's window captioned
# "Tamsel Manager" that is not its main window nor a window of no area, such
# as Wine's application window) and reads its text; sets $box.
expect_box() {
  box=
  if ! wait_for "The error box" box_shown; then
    local shown
    shown=$(for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
      printf '"%s" ' "$(xdotool getwindowname "$id" 2>/dev/null)"; done)
    fail "no box captioned \"Tamsel Manager\" appeared; the windows shown: $shown"
  fi
  local caption
  caption=$(xdotool getwindowname "$box")
  [ "$caption" = "Tamsel Manager" ] || fail "the box's caption is \"$caption\""
  picture "$box" "$work/box.png"
  local text
  if text=$("$read_window" box-has "$work/box.png" "$1"); then
    echo "    the box reads: $text"
  else
    fail "the box reads \"$text\", not \"$1\""
  fi
}
box_shown() {
  local id X Y WIDTH HEIGHT
  for id in $(xdotool search --onlyvisible --name '^Tamsel Manager$' 2>/dev/null); do
    [ "$id" != "$main" ] || continue
    place "$id" || continue
    ((WIDTH > 1 && HEIGHT > 1)) || continue
    box=$id
    return 0
  done
  tamsel_ended "$program" && fail "the program ended without showing a box"
  return 1
}

# close_box: Enter on the box, which closes it; the program must go on
# with its main window.
close_box() {
  xdotool windowactivate --sync "$box" key Return
  wait_for "The box's closing" box_closed || fail "the box stayed after Enter"
  tamsel_ended "$program" && fail "the program ended when its box was closed"
  viewable "$main" || fail "the main window is no longer shown after the box"
}
box_closed() { ! viewable "$box"; }

# table_is ROWS... [-- ROWS...]: the main window's table, rows 0 on, each as
# "mark | track name | pod name"; after "--", another table it may show
# instead. The box may have covered the table, so this waits until the
# program has drawn it again.
table_is() {
  local tables=() table=$work/table-0
  : >"$table"
  tables+=("$table")
  for row in "$@"; do
    if [ "$row" = -- ]; then
      table=$work/table-${#tables[@]}
      : >"$table"
      tables+=("$table")
    else
      echo "$row" >>"$table"
    fi
  done
  if ! wait_for "The table as expected" table_reads "${tables[@]}"; then
    echo "    the table reads:" >&2
    sed 's/^/      /' "$work/reading" >&2
    fail "the table does not show what the load reached"
  fi
  echo "    the table reads:"
  sed 's/^/      /' "$work/reading"
}
table_reads() {
  local table
  picture "$main" "$work/main.png"
  for table in "$@"; do
    "$read_window" table-is "$work/main.png" "$table" >"$work/reading" && return 0
  done
  return 1
}

# end_with_ok: OK, then the program ends with exit code 0.
end_with_ok() {
  press_ok "$main"
  wait_for_exit "$program" || fail "the program did not end after OK"
  [ "$exit_status" -eq 0 ] || fail "the program ended with exit code $exit_status"
}

# Points of the table's cells in the main window: row r (1 the first data
# row), the track name's column.
row_x=170
row_y() { echo $((33 + 2 + $1 * 16 + 7)); }

# ---- the cases --------------------------------------------------------------

header='Mounted | Track Name | Pod Name'

case_read_only_save() {
  local game as=''
  game=$(new_game read-only --pod-ini $'1\nalpine.pod\nleft.over' \
    --track alpine.pod='Alpine Run' --track canyon.pod='Red Canyon')
  if [ "$system" = linux ]; then
    give_to_player "$game"
    as=player
  fi
  chmod 0444 "$game/pod.ini"
  if [ "$system" = windows ]; then
    # What a Windows player sees of the file.
    (cd "$game" && "$wine_test" "$prefix" cmd /c attrib pod.ini) >"$work/attrib" 2>/dev/null
    grep -Eq '^[A-Z ]*R[A-Z ]* [A-Za-z]:\\.*pod\.ini' "$work/attrib" ||
      fail "Wine does not show pod.ini as read-only: $(cat "$work/attrib")"
  fi
  cp "$game/pod.ini" "$work/before"
  start_tamsel "$game" "$as"
  press_ok "$main"
  expect_box "File access denied."
  cmp -s "$work/before" "$game/pod.ini" || { show_pod_ini "$game"; fail "pod.ini changed"; }
  close_box
  chmod 0644 "$game/pod.ini"
  end_with_ok
  pod_ini_is "$game" 1 alpine.pod || { show_pod_ini "$game"; fail "the second OK did not save the list"; }
}

case_unopenable_archive() {
  local game as='' message
  game=$(new_game archive --pod-ini $'2\nalpine.pod\nlocked.pod\nleft.over' \
    --track alpine.pod='Alpine Run' --track locked.pod='Locked Lane' --track zebra.pod='Zebra Dash')
  if [ "$system" = linux ]; then
    give_to_player "$game"
    chmod 0000 "$game/locked.pod"
    as=player
    message="File access denied."
  else
    hold "$game" locked.pod
    message="I/O error 32."
  fi
  start_tamsel "$game" "$as"
  expect_box "$message"
  close_box
  # The list as the merge built it, with the probe's track name up to the
  # archive it could not open and the file's name from there on; or, as
  # before any load, nothing: the load stopped before it showed the list.
  table_is "$header" 'YES | Alpine Run | alpine.pod' 'YES | locked.pod | locked.pod' \
    'No | zebra.pod | zebra.pod' ' | | ' -- "$header" ' | | ' ' | | ' ' | | ' ' | | '
  end_with_ok
  pod_ini_is "$game" 2 alpine.pod locked.pod || { show_pod_ini "$game"; fail "the save did not write the loaded list"; }
}

case_unreadable_pod_ini() {
  local game as='' message
  game=$(new_game pod-ini --pod-ini $'1\nalpine.pod' \
    --track alpine.pod='Alpine Run' --track canyon.pod='Red Canyon')
  if [ "$system" = linux ]; then
    give_to_player "$game"
    cp "$game/pod.ini" "$work/before"
    chmod 0000 "$game/pod.ini"
    as=player
    message="File access denied."
  else
    cp "$game/pod.ini" "$work/before"
    hold "$game" pod.ini
    message="I/O error 32."
  fi
  start_tamsel "$game" "$as"
  expect_box "$message"
  close_box
  table_is "$header" ' | | ' ' | | ' ' | | ' ' | | '
  # Nothing keeps a save from pod.ini now: a list never read must not be
  # written over it.
  if [ "$system" = linux ]; then
    chmod 0644 "$game/pod.ini"
  else
    stop_if_running "$holder_pid"
    wait_for "The holder's end" tamsel_ended "$holder_pid" || fail "the holder did not end"
  fi
  end_with_ok
  cmp -s "$work/before" "$game/pod.ini" || { show_pod_ini "$game"; fail "OK wrote over the pod.ini it never read"; }
}

case_full_disk() {
  $is_root || skip "not root: a small file system cannot be mounted"
  local disk=$work/disk game
  mkdir "$disk"
  mount -t tmpfs -o size=128k,mode=755 tamsel-full-disk "$disk" || skip "no small file system could be mounted here"
  at_exit umount -l "$disk"
  game=$(new_game disk/game --pod-ini $'1\nalpine.pod\nleft.over' \
    --track alpine.pod='Alpine Run' --track canyon.pod='Red Canyon')
  if [ "$system" = windows ]; then
    # A drive of Wine's, T:, on the small file system; the program's
    # folder is then T:\game.
    # The prefix is the suite's own: a T: left by a run that was killed goes.
    local drive=$prefix/dosdevices/t:
    rm -f "$drive"
    ln -s "$disk" "$drive"
    at_exit rm -f "$drive"
    (cd "$game" && "$wine_test" "$prefix" cmd /c cd) >"$work/cd" 2>/dev/null
    grep -q '^T:\\game' "$work/cd" || fail "the game folder is not on Wine's drive T: but in $(cat "$work/cd")"
  fi
  # Every block taken.
  cat /dev/zero >"$disk/fill" 2>/dev/null || true
  cp "$game/pod.ini" "$work/before"
  (cd "$game" && ls -A) >"$work/files-before"
  start_tamsel "$game"
  press_ok "$main"
  expect_box "Disk full."
  cmp -s "$work/before" "$game/pod.ini" || { show_pod_ini "$game"; fail "the old list was not kept"; }
  (cd "$game" && ls -A) >"$work/files-after"
  cmp -s "$work/files-before" "$work/files-after" ||
    fail "the failed save left files: $(comm -13 "$work/files-before" "$work/files-after" | tr '\n' ' ')"
  close_box
  rm "$disk/fill"
  end_with_ok
  pod_ini_is "$game" 1 alpine.pod || { show_pod_ini "$game"; fail "OK with room again did not save"; }
}

case_keys_change_nothing() {
  local game
  game=$(new_game keys --pod-ini $'2\nalpine.pod\ndunes.pod\nleft.over' \
    --track alpine.pod='Alpine Run' --track canyon.pod='Red Canyon' --track dunes.pod='Dune Sprint' \
    --track forest.pod='Forest Trail' --track glacier.pod='Glacier Pass')
  start_tamsel "$game"
  # Rows 1 to 5: alpine, dunes (mounted), canyon, forest, glacier. Each key
  # on a row of its own, so that no two toggles could undo each other. A
  # click makes the row current; the first gives the window the keyboard.
  local keys=(Return space Insert plus ctrl+space) row
  for row in 1 2 3 4 5; do
    xdotool mousemove --window "$main" "$row_x" "$(row_y "$row")" click 1
    if [ "$row" = 1 ]; then
      wait_for "The keyboard at the main window" has_keyboard || fail "the main window did not get the keyboard"
    fi
    xdotool key "${keys[row - 1]}"
  done
  # OK comes after the keys, so the program has handled them all when it saves.
  end_with_ok
  pod_ini_is "$game" 2 alpine.pod dunes.pod ||
    { show_pod_ini "$game"; fail "a key changed the list (Enter, Space, Insert, + and Ctrl+Space on rows 1 to 5)"; }
}
has_keyboard() { [ "$(xdotool getwindowfocus -f 2>/dev/null)" = "$main" ]; }

case_double_click_toggles() {
  local game
  game=$(new_game double-click --pod-ini $'1\nalpine.pod' \
    --track alpine.pod='Alpine Run' --track canyon.pod='Red Canyon')
  start_tamsel "$game"
  # Row 2, canyon.pod, not mounted.
  xdotool mousemove --window "$main" "$row_x" "$(row_y 2)" click --repeat 2 --delay 100 1
  end_with_ok
  pod_ini_is "$game" 2 alpine.pod canyon.pod || { show_pod_ini "$game"; fail "the double-click did not mount canyon.pod"; }
}

# ---- running them -----------------------------------------------------------

names=() outcomes=() reasons=()
run_case() {
  local name=$1 status=0
  echo "$suite: $name"
  rm -f "$work/why" "$work/before"
  # Not under "||", which would turn off errexit inside: any step that
  # fails ends the case, and says which.
  set +e
  (
    set -eE
    # shellcheck disable=SC2034  # common.bash's clean-ups, the case's own
    tamsel_exit_commands=()
    trap tamsel_run_exit_commands EXIT
    trap 'printf "%s (line %s) failed" "$BASH_COMMAND" "$LINENO" >"$work/why"' ERR
    program=
    "case_$name"
  )
  status=$?
  set -e
  # A Windows program a failed case left would show its windows in the
  # next one.
  if ((status != 0)) && [ "$system" = windows ]; then WINEPREFIX=$prefix wineserver -k 2>/dev/null || true; fi
  names+=("$name")
  case $status in
    0) outcomes+=(passed) reasons+=("") ;;
    77) outcomes+=(skipped) reasons+=("$(cat "$work/why")") ;;
    *) outcomes+=(failed)
       if [ -f "$work/why" ]; then reasons+=("$(cat "$work/why")"); else reasons+=("stopped at an unexpected error (exit code $status)"); fi ;;
  esac
  echo "$suite: $name ${outcomes[-1]}"
}

all_cases=(read_only_save unopenable_archive unreadable_pod_ini full_disk keys_change_nothing double_click_toggles)
# TAMSEL_PLAYER_CASES="NAME..." runs only these, for a developer's check.
chosen=("${all_cases[@]}")
if [ -n "${TAMSEL_PLAYER_CASES:-}" ]; then
  read -ra chosen <<<"$TAMSEL_PLAYER_CASES"
  for name in "${chosen[@]}"; do
    [[ " ${all_cases[*]} " == *" $name "* ]] || { echo "$suite has no case $name: ${all_cases[*]}" >&2; exit 2; }
  done
fi
start=$SECONDS
for name in "${chosen[@]}"; do
  run_case "$name"
done

xml_escape() {
  local text=$1
  text=${text//&/&amp;}
  text=${text//</&lt;}
  text=${text//>/&gt;}
  text=${text//\"/&quot;}
  printf '%s' "$text"
}

passed=0 failed=0 skipped=0
for i in "${!names[@]}"; do
  case ${outcomes[i]} in
    passed) passed=$((passed + 1)) ;;
    failed) failed=$((failed + 1)) ;;
    skipped) skipped=$((skipped + 1)) ;;
  esac
done
if [ -n "${TAMSEL_TEST_RESULTS:-}" ]; then
  mkdir -p "$TAMSEL_TEST_RESULTS"
  # Named as a test program's results are (tests/support/TestResults.h).
  result="$TAMSEL_TEST_RESULTS/$suite-$$-$(date +%s%N).xml"
  {
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo '<testsuites>'
    echo "  <testsuite name=\"$suite\" tests=\"${#names[@]}\" failures=\"$failed\" skipped=\"$skipped\" time=\"$((SECONDS - start))\">"
    for i in "${!names[@]}"; do
      case ${outcomes[i]} in
        passed) echo "    <testcase classname=\"$suite\" name=\"${names[i]}\"/>" ;;
        failed) echo "    <testcase classname=\"$suite\" name=\"${names[i]}\"><failure message=\"$(xml_escape "${reasons[i]}")\"/></testcase>" ;;
        skipped) echo "    <testcase classname=\"$suite\" name=\"${names[i]}\"><skipped message=\"$(xml_escape "${reasons[i]}")\"/></testcase>" ;;
      esac
    done
    echo '  </testsuite>'
    echo '</testsuites>'
  } >"$result"
fi

echo
echo "$suite:"
for i in "${!names[@]}"; do
  printf '  %-8s %s%s\n' "${outcomes[i]}" "${names[i]}" "${reasons[i]:+: ${reasons[i]}}"
done
echo "$suite: $passed passed, $failed failed, $skipped skipped"
((${#names[@]} > 0)) || exit 1
((failed == 0)) || exit 1
if ((skipped > 0)) && [ "${TAMSEL_NO_SKIPS:-}" = 1 ]; then
  echo "$suite: TAMSEL_NO_SKIPS is set, and $skipped cases skipped." >&2
  exit 1
fi
exit 0
