#!/usr/bin/env bash
# Makes the pictures of the user guide (docs/images/*.png) from the real windows: the program runs
# under Xvfb at a fixed moment (faketime), with a fresh configuration (zone Europe/Moscow,
# longitude 37.37), and xdotool opens its windows and menus as a user would. Run again whenever the
# windows change:  bash scripts/screenshots.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${ZORKAN_BUILD_DIR:-$root/build}}
out=$root/docs/images
bash "$root/scripts/install-deps.sh" xdotool imagemagick faketime
if [ ! -x "$build/bin/zorkan" ]; then bash "$root/scripts/build.sh"; fi
cmake --build "$build" --target zorkan zorkan-cli >/dev/null

# The moment every picture shows, in the zone of the configuration below.
moment="2025-03-20 15:30:00"
export TZ=Europe/Moscow LANG=C.UTF-8 QT_FONT_DPI=120
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime HOME=$work/home
mkdir -p "$XDG_CONFIG_HOME/Zorkan" "$XDG_RUNTIME_DIR" "$HOME"
chmod 700 "$XDG_RUNTIME_DIR"
cat > "$XDG_CONFIG_HOME/Zorkan/calc.conf" <<'CONF'
[circle]
ComboBoxTZ_Text=Europe/Moscow
MaskEditTZ_Text=-180
MaskEditDolgSign_Text=+
MaskEditDolg_Text=37.37
CONF

display=:${ZORKAN_SCREENSHOT_DISPLAY:-97}
Xvfb "$display" -screen 0 1400x1000x24 -dpi 120 -nolisten tcp >/dev/null 2>&1 &
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

mkdir -p "$out"
cd "$work"
faketime -f "@$moment" "$build/bin/zorkan" >/dev/null 2>&1 &
program=$!

# The visible window of the program whose title is $1.
window() {
  local id
  for _ in $(seq 100); do
    for id in $(xdotool search --classname zorkan 2>/dev/null); do
      [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ] || continue
      xwininfo -id "$id" | grep -q 'IsViewable' && { echo "$id"; return; }
    done
    sleep 0.1
  done
  echo "screenshots.sh: no window '$1' appeared" >&2
  return 1
}
# A picture of a window as it stands on the screen (with any menu over it: taken from the root).
shoot() { # window name
  local id=$1 name=$2 x y w h
  eval "$(xdotool getwindowgeometry --shell "$id" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=/\1=/p')"
  sleep 0.7
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$name.png"
  echo "$out/$name.png"
}
key() { xdotool windowfocus --sync "$1" 2>/dev/null || true; sleep 0.2; xdotool key --clearmodifiers "$2"; }
click_at() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

splash=$(window Zorkan) # untitled: the application name stands in
sleep 2 # a few frames of the animation
shoot "$splash" splash
click_at "$splash" 50 50
main=$(window "Зоркан")
shoot "$main" main-window

# The menus, each opened by a click on the menu bar and held open for the picture.
click_at "$main" 20 12; sleep 0.3
xdotool key Down; sleep 0.3; xdotool key Right
shoot "$main" menu-file
xdotool key Escape Escape Escape; sleep 0.3
click_at "$main" 90 12; sleep 0.3
shoot "$main" menu-extra
xdotool key Escape Escape; sleep 0.3

key "$main" ctrl+shift+o
options=$(window "Настройки")
shoot "$options" settings-rings
key "$options" ctrl+Tab; shoot "$options" settings-time
key "$options" ctrl+Tab; shoot "$options" settings-more
key "$options" Escape; xdotool windowunmap "$options" 2>/dev/null || true

key "$main" ctrl+shift+t
interp=$(window "Толкования сочетаний")
shoot "$interp" interpretation
xdotool windowunmap "$interp"

# A question: «Деньги» chosen under the chart, its palaces marked and their state in words.
key "$main" alt+Cyrillic_ve; sleep 0.3; xdotool key Down; sleep 0.5
shoot "$main" question

# The search: 天遁 found by its id, checked, searched over the year.
key "$main" ctrl+f
search=$(window "Поиск времени")
xdotool windowfocus --sync "$search"; xdotool type "tian_dun"; sleep 0.3; xdotool key Tab space
click_at "$search" 53 466; sleep 2
shoot "$search" search
# Its «По цели» mode: the best hours of the next seven days for the question chosen.
click_at "$search" 843 466
goal=$(window "Поиск времени по цели")
click_at "$goal" 86 160; sleep 2
shoot "$goal" goal-search
xdotool windowunmap "$goal"
xdotool windowunmap "$search"

key "$main" ctrl+shift+w
info=$(window "Справочные данные")
click_at "$info" 300 300; sleep 0.5
shoot "$info" reference
xdotool windowunmap "$info"

kill "$program"
wait "$program" 2>/dev/null || true
