#!/usr/bin/env bash
# Measures how long the program takes to reach its main window, against a bare Qt Widgets window
# (and a Qt main window with text, the least a window like ours can cost) started the same way, on
# a private Xvfb display: each start with fresh settings and runtime folders, from the program's
# working folder; the time runs from the start of the process until the window exists on the X
# server. Prints the medians and their ratios to the bare window.
#
#   scripts/measure-startup.sh [runs]        (default 9; display :97 or $ZORKAN_MEASURE_DISPLAY)
#
# Needs a built program (scripts/build.sh), Xvfb and xwininfo (x11-utils). The file cache is warm
# after the first run of each; the other builders on the machine add noise, so use the median of
# several runs and compare ratios, not milliseconds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZORKAN_BUILD_DIR:-$root/build}
runs=${1:-9}
display=${ZORKAN_MEASURE_DISPLAY:-:97}
[ -x "$build/bin/zorkan" ] || { echo "build the program first: $build/bin/zorkan is missing" >&2; exit 1; }
command -v xwininfo >/dev/null || { echo "xwininfo is missing (x11-utils)" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The reference: an empty Qt Widgets window of the main window's size.
cat > "$work/bare.cpp" <<'EOF'
#include <QApplication>
#include <QWidget>
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare-qt-window"));
    window.resize(756, 704);
    window.show();
    return app.exec();
}
EOF
g++ -O2 -fPIC $(pkg-config --cflags Qt6Widgets) "$work/bare.cpp" $(pkg-config --libs Qt6Widgets) -o "$work/bare"
# A second reference: the least a main window with text costs. The bare window draws no text, so Qt
# never starts its font machinery before it appears; a menu bar, a status bar and a label with
# Chinese text make it read the font configuration and load a Chinese face first, as any window
# with such text must.
cat > "$work/text.cpp" <<'EOF'
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("text-qt-window"));
    window.menuBar()->addMenu(QStringLiteral("Файл"));
    window.statusBar()->addWidget(new QLabel(QStringLiteral("日甲子 月庚子 年庚子")));
    window.setCentralWidget(new QLabel(QStringLiteral("干支 : 时 日 月 年")));
    window.resize(756, 704);
    window.show();
    return app.exec();
}
EOF
g++ -O2 -fPIC $(pkg-config --cflags Qt6Widgets) "$work/text.cpp" $(pkg-config --libs Qt6Widgets) -o "$work/text"

# -noreset: without it the server resets whenever its last client leaves and refuses connections meanwhile.
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do xwininfo -display "$display" -root >/dev/null 2>&1 && break; sleep 0.05; done
kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb did not start on $display" >&2; exit 1; }

# Milliseconds from the start of "$@" until a window titled $1 exists; $2 is the calc.conf text.
time_to_window() {
  local title=$1 config=$2; shift 2
  local home
  home=$(mktemp -d -p "$work")
  mkdir -p "$home/config/Zorkan" && mkdir -m 700 "$home/run"
  [ -n "$config" ] && printf '%s\n' "$config" > "$home/config/Zorkan/calc.conf"
  local start end pid
  start=$(date +%s%N)
  (cd "$build/bin" && exec env DISPLAY="$display" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" "$@") \
    >/dev/null 2>"$home/stderr" &
  pid=$!
  until xwininfo -display "$display" -root -tree 2>/dev/null | grep -qF "\"$title\""; do
    sleep 0.005
    kill -0 "$pid" 2>/dev/null || { echo "$* ended before its window appeared:" >&2; cat "$home/stderr" >&2; exit 1; }
  done
  end=$(date +%s%N)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo $(( (end - start) / 1000000 ))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

bare=() text=() splash=() plain=()
for i in $(seq "$runs"); do
  bare+=("$(time_to_window bare-qt-window "" "$work/bare")")
  text+=("$(time_to_window text-qt-window "" "$work/text")")
  splash+=("$(time_to_window Зоркан "" ./zorkan)")
  plain+=("$(time_to_window Зоркан $'[circle]\nStartAnimationCheckBox_Checked=0' ./zorkan)")
done

b=$(printf '%s\n' "${bare[@]}" | median)
s=$(printf '%s\n' "${splash[@]}" | median)
p=$(printf '%s\n' "${plain[@]}" | median)
t=$(printf '%s\n' "${text[@]}" | median)
echo "runs: $runs"
echo "bare Qt Widgets window: ${bare[*]} ms; median $b ms"
echo "Qt window with text:    ${text[*]} ms; median $t ms; ratio $(awk -v a="$t" -v b="$b" 'BEGIN { printf "%.2f", a / b }')"
echo "zorkan, splash on:      ${splash[*]} ms; median $s ms; ratio $(awk -v a="$s" -v b="$b" 'BEGIN { printf "%.2f", a / b }')"
echo "zorkan, splash off:     ${plain[*]} ms; median $p ms; ratio $(awk -v a="$p" -v b="$b" 'BEGIN { printf "%.2f", a / b }')"
