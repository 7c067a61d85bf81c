#!/usr/bin/env bash
# Zorkan for Windows, cross-built on Debian 12 with MinGW-w64.
#
#   bash scripts/windows.sh             Qt for Windows (once, cached), zorkan.exe and zorkan-cli.exe,
#                                       the tests under Wine, the window's smoke test, the portable zip
#                                       and the NSIS installer; the last line printed is the zip's path
#   bash scripts/windows.sh --cli-only  the Qt-free libraries, their tests and zorkan-cli.exe under Wine
#                                       (no Qt needed; what CI runs)
#   bash scripts/windows.sh --qt-only   only Qt for Windows into the cache
#
# Qt for Windows is not packaged in Debian: the source package of the Qt the Linux build uses
# (qt6-base) is fetched with `apt-get source` through a private apt configuration (the system's is
# left alone) and built once into ${XDG_CACHE_HOME:-~/.cache}/zorkan/qt6-<version>-mingw64.
# The build goes to ./build-windows (or $ZORKAN_WINDOWS_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=all
case "${1:-}" in
  "") ;;
  --cli-only) mode=cli ;;
  --qt-only) mode=qt ;;
  *) echo "usage: bash scripts/windows.sh [--cli-only | --qt-only]" >&2; exit 2 ;;
esac

cache=${ZORKAN_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zorkan}
build=${ZORKAN_WINDOWS_BUILD_DIR:-$root/build-windows}
toolchain=$root/cmake/mingw-w64-x86_64.cmake
triplet=x86_64-w64-mingw32
qt_version=6.4.2
qt_prefix=$cache/qt6-$qt_version-mingw64
jobs=$(nproc)

elapsed() { local s=$(( $(date +%s) - $1 )); printf '%dm%02ds' $((s / 60)) $((s % 60)); }

# --- packages --------------------------------------------------------------------------------------
win_packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools
  wine wine64 googletest dpkg-dev zip
)
[ "$mode" = cli ] || win_packages+=(nsis xvfb xauth x11-utils xdotool imagemagick fonts-wqy-zenhei fonts-dejavu-core)
bash "$root/scripts/install-deps.sh" "${win_packages[@]}"

# --- Debian source packages through a private apt configuration ------------------------------------
# Its own sources list (deb-src only), lists, cache and state; the system's apt set-up is not touched.
apt_dir=$cache/apt
apt_opts=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State=$apt_dir/state"
  -o "Dir::State::Lists=$apt_dir/state/lists"
  -o "Dir::Cache=$apt_dir/cache"
  -o "Dir::State::status=/var/lib/dpkg/status"
  -o "APT::Sandbox::User=root"
)
apt_source() {  # apt_source PACKAGE=VERSION DESTINATION: unpacks the source package into DESTINATION
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial"
  if [ ! -f "$apt_dir/sources.list" ]; then
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" \
      > "$apt_dir/sources.list"
  fi
  if [ ! -f "$apt_dir/state/updated" ]; then
    apt-get "${apt_opts[@]}" update -qq
    touch "$apt_dir/state/updated"
  fi
  rm -rf "$2"; mkdir -p "$2"
  (cd "$2" && apt-get "${apt_opts[@]}" source -qq "$1")
}

# --- Qt for Windows ----------------------------------------------------------------------------------
# Only Core, Gui, Widgets and Test with the Windows platform plugin; Qt's own copies of zlib, libpng,
# freetype, harfbuzz and pcre2. The host's Qt (qt6-base-dev-tools) provides moc, rcc and uic.
build_qt() {
  if [ -f "$qt_prefix/zorkan-qt-complete" ]; then
    echo "Qt $qt_version for Windows: reusing $qt_prefix"
    return
  fi
  local host_version start src work
  host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
  case "$host_version" in
    "$qt_version"+*) ;;
    *) echo "windows.sh: the host Qt is $host_version, not $qt_version" >&2; exit 1 ;;
  esac
  start=$(date +%s)
  work=$cache/qt6-$qt_version-work
  echo "Qt $qt_version for Windows: fetching qt6-base $host_version's source"
  src=$(find "$work/source" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' 2>/dev/null | head -n 1)
  if [ -z "$src" ] || [ ! -f "$work/source/qt6-base_$host_version.dsc" ]; then
    apt_source "qt6-base=$host_version" "$work/source"
    src=$(find "$work/source" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
  fi
  echo "Qt $qt_version for Windows: building into $qt_prefix (about half an hour on two cores)"
  rm -rf "$qt_prefix" # build/ kept
  # A build folder left by a run from another checkout names that checkout's toolchain file: its
  # cache goes, its compiled objects stay (a path is not part of their commands).
  if [ -f "$work/build/CMakeCache.txt" ] &&
     ! grep -qx "CMAKE_TOOLCHAIN_FILE:[A-Z]*=$toolchain" "$work/build/CMakeCache.txt"; then
    rm -rf "$work/build/CMakeCache.txt" "$work/build/CMakeFiles"
  fi
  cmake -S "$src" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_CROSSCOMPILING_EMULATOR= \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$qt_prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DBUILD_WITH_PCH=OFF -DQT_GENERATE_SBOM=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF \
    -DFEATURE_xml=OFF -DFEATURE_printsupport=OFF -DFEATURE_vulkan=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_opengl=ON -DFEATURE_zstd=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_freetype=OFF \
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF \
    > "$work/configure.log" 2>&1 || { tail -n 40 "$work/configure.log" >&2; exit 1; }
  cmake --build "$work/build" --parallel "$jobs"
  cmake --install "$work/build" > "$work/install.log"
  rm -rf "$work/build"
  echo "$host_version" > "$qt_prefix/zorkan-qt-complete"
  echo "Qt $qt_version for Windows: built in $(elapsed "$start"), $(du -sh "$qt_prefix" | cut -f1) installed"
}

if [ "$mode" = qt ]; then
  build_qt
  exit 0
fi

# --- what the cross-build links that Debian has no MinGW package of ------------------------------------
# GoogleTest built from Debian's own source (/usr/src/googletest), and nlohmann-json's headers with
# its CMake package, staged into a prefix of their own (never the host's /usr/include).
deps_prefix=$cache/mingw64-deps
build_deps() {
  local gtest_version stamp
  gtest_version=$(dpkg-query -W -f='${Version}' googletest)
  stamp=$deps_prefix/googletest-$gtest_version
  if [ ! -f "$stamp" ]; then
    echo "GoogleTest $gtest_version for Windows"
    rm -rf "$cache/googletest-build"
    cmake -S /usr/src/googletest -B "$cache/googletest-build" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_CROSSCOMPILING_EMULATOR= -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$deps_prefix" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON > /dev/null
    cmake --build "$cache/googletest-build" --parallel "$jobs" > /dev/null
    cmake --install "$cache/googletest-build" > /dev/null
    rm -rf "$cache/googletest-build"
    touch "$stamp"
  fi
  mkdir -p "$deps_prefix/include" "$deps_prefix/share/cmake"
  rm -rf "$deps_prefix/include/nlohmann" "$deps_prefix/share/cmake/nlohmann_json"
  cp -r /usr/include/nlohmann "$deps_prefix/include/"
  cp -r /usr/share/cmake/nlohmann_json "$deps_prefix/share/cmake/"
}

# --- the Linux build of the same sources -----------------------------------------------------------------
# zorkan-cli, whose output the Windows one must match, and (for the window) the build-time picture
# generators, which run here.
host=$build/host
build_host() {
  local app=$1; shift
  cmake -S "$root" -B "$host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORKAN_BUILD_TESTS=OFF \
    -DZORKAN_BUILD_BENCH=OFF -DZORKAN_BUILD_APP="$app" > /dev/null
  cmake --build "$host" --target "$@"
}

# --- Zorkan for Windows ----------------------------------------------------------------------------------
cross=$build/cross
# Headless: no debug output, a prefix of our own, and no offer to install Wine's Mono and Gecko.
export WINEDEBUG=-all WINEPREFIX=$build/wine WINEDLLOVERRIDES="mscoree,mshtml="
wine_ready() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Wine: a private prefix in $WINEPREFIX"
    wineboot -i > /dev/null 2>&1 || true
    wineserver -w
  fi
}
configure_cross() {
  local app=$1; shift
  cmake -S "$root" -B "$cross" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_FIND_ROOT_PATH="$deps_prefix" -DCMAKE_PREFIX_PATH="$deps_prefix" \
    -DZORKAN_BUILD_APP="$app" -DZORKAN_BUILD_BENCH=OFF "$@" > /dev/null
}

build_deps
wine_ready
start=$(date +%s)
linux_cli=$host/bin/zorkan-cli
if [ "$mode" = cli ]; then
  # A Linux zorkan-cli of these sources built already (CI's test build) may be named instead.
  if [ -n "${ZORKAN_LINUX_CLI:-}" ]; then linux_cli=$ZORKAN_LINUX_CLI; else build_host OFF zorkan-cli; fi
  configure_cross OFF
else
  build_qt
  build_host ON zorkan-cli zorkan_render_reference zorkan_gen_dragon
  configure_cross ON -DZORKAN_HOST_TOOLS_DIR="$host/tools/artwork" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_FIND_ROOT_PATH="$deps_prefix;$qt_prefix" -DCMAKE_PREFIX_PATH="$deps_prefix;$qt_prefix"
fi
cmake --build "$cross" --parallel "$jobs"
echo "Windows build: $(elapsed "$start")"

# The Qt-free tests, cross-compiled, under Wine.
start=$(date +%s)
# A test whose Wine process fails to start (now and then one starts while the idle server is
# shutting down) is run once more.
(cd "$cross" && ctest --output-on-failure --parallel "$jobs" --repeat until-pass:2)
echo "Tests under Wine: $(elapsed "$start")"
# zorkan-cli.exe prints what the Linux zorkan-cli prints.
bash "$root/scripts/windows-cli-check.sh" "$linux_cli" "$cross/bin/zorkan-cli.exe"

[ "$mode" = cli ] && exit 0

# --- the portable copy -----------------------------------------------------------------------------------
version=$(sed -n 's/^project(Zorkan VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
name=zorkan-$version-windows-x64
stage=$build/$name
rm -rf "$stage"
mkdir -p "$stage/platforms" "$stage/imageformats" "$stage/styles" "$stage/tzdata" "$stage/translations"
cp "$cross/bin/zorkan.exe" "$cross/bin/zorkan-cli.exe" "$stage/"
# The data, beside the program (the Windows copy has no system folders to look in).
cp "$cross/bin/men.int" "$cross/bin/steams.int" "$cross/bin/formations.tsv" "$cross/bin/places.tsv" "$cross/bin/dragon.gif" \
   "$cross/bin/zone1970.tab" "$cross/bin/zorkan-cli.schema.json" "$stage/"
cp "$cross/bin/tzdata/tzdata.zi" "$stage/tzdata/"
# Qt, its Windows platform plugin, the image formats the program reads (GIF, JPEG, ICO), the native
# style, and Qt's own Russian texts (Debian's, of the same Qt version); qt.conf points Qt at them.
for dll in Qt6Core Qt6Gui Qt6Widgets; do cp "$qt_prefix/bin/$dll.dll" "$stage/"; done
cp "$qt_prefix/plugins/platforms/qwindows.dll" "$stage/platforms/"
for plugin in qgif qjpeg qico; do cp "$qt_prefix/plugins/imageformats/$plugin.dll" "$stage/imageformats/"; done
cp "$qt_prefix"/plugins/styles/*.dll "$stage/styles/"
cp /usr/share/qt6/translations/qtbase_ru.qm "$stage/translations/"
printf '[Paths]\r\nPrefix = .\r\nPlugins = .\r\nTranslations = translations\r\n' > "$stage/qt.conf"
# MinGW's C++ runtime, which Qt's DLLs and zorkan.exe share.
gcc_dir=$(dirname "$("$triplet-g++-posix" -print-libgcc-file-name)")
cp "$gcc_dir/libstdc++-6.dll" "$gcc_dir/libgcc_s_seh-1.dll" "/usr/$triplet/lib/libwinpthread-1.dll" "$stage/"
# The licence and a short note, with Windows line ends for Notepad.
{ cat "$root/packaging/copyright"; echo; cat /usr/share/common-licenses/GPL-3; } | sed 's/$/\r/' > "$stage/COPYING.txt"
sed 's/$/\r/' "$root/packaging/windows/README.txt" > "$stage/README.txt"
mkdir -p "$stage/docs"
cp -r "$root/docs/guide.ru.md" "$root/docs/images" "$stage/docs/"
x86_64-w64-mingw32-strip "$stage"/*.exe

# --- the window under Wine and Xvfb ------------------------------------------------------------------------
# The copy is started from another folder, as a user starts it from the Start menu: it must build
# its first chart from what lies beside it. A second start stays on the screen for a screenshot.
smoke=$build/smoke
rm -rf "$smoke"; mkdir -p "$smoke/elsewhere"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
sleep 2
export DISPLAY=$display
start=$(date +%s)
(cd "$smoke/elsewhere" && ZORKAN_EXIT_AFTER_FIRST_CHART=1 timeout 300 wine "$stage/zorkan.exe" > "$smoke/first-chart.txt" 2>&1) \
  || { cat "$smoke/first-chart.txt" >&2; echo "windows.sh: zorkan.exe built no chart under Wine" >&2; exit 1; }
echo "Window under Wine: first chart in $(elapsed "$start")"
(cd "$smoke/elsewhere" && exec wine "$stage/zorkan.exe" > /dev/null 2>&1) &
window=$!
sleep 25
xdotool mousemove 640 512 click 1 > /dev/null 2>&1 || true # closes the splash: the first chart is built
sleep 10
import -window root "$smoke/window.png"
kill "$window" 2>/dev/null || true
wineserver -k || true
echo "Screenshot of the window: $smoke/window.png"

# --- the zip and the installer ----------------------------------------------------------------------------
zip_path=$build/$name.zip
installer=$build/zorkan-$version-windows-x64-setup.exe
rm -f "$zip_path" "$installer"
(cd "$build" && zip -qr9 "$zip_path" "$name")
# The installer's lists: every staged file, and its removal (files first, then folders deepest first).
files=$build/nsis-files.nsh
unfiles=$build/nsis-unfiles.nsh
(
  cd "$stage"
  find . -type d | sort | while read -r d; do
    rel=${d#./}; [ "$d" = . ] && rel=
    echo "SetOutPath \"\$INSTDIR${rel:+\\${rel//\//\\}}\""
    find "$d" -maxdepth 1 -type f | sort | while read -r f; do echo "File \"$stage/${f#./}\""; done
  done
  echo 'SetOutPath "$INSTDIR"'
) > "$files"
(
  cd "$stage"
  find . -type f | sort | while read -r f; do rel=${f#./}; echo "Delete \"\$INSTDIR\\${rel//\//\\}\""; done
  find . -mindepth 1 -type d | sort -r | while read -r d; do rel=${d#./}; echo "RMDir \"\$INSTDIR\\${rel//\//\\}\""; done
) > "$unfiles"
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DICON="$cross/packaging/windows/zorkan.ico" \
  -DOUTFILE="$installer" -DFILES="$files" -DUNFILES="$unfiles" "$root/packaging/windows/zorkan.nsi"
# The installer under Wine, silently: every file lands in the per-user folder with the Start-menu
# entry; the uninstaller removes them all and the entry, and keeps the user's settings.
users=$WINEPREFIX/drive_c/users/$(id -un)
installed="$users/AppData/Local/Programs/Zorkan"
settings="$users/AppData/Roaming/Zorkan"
rm -rf "$installed"
wine "$installer" /S
wineserver -w
(cd "$stage" && find . -type f) | while read -r f; do
  [ -f "$installed/$f" ] || { echo "windows.sh: the installer did not install $f" >&2; exit 1; }
done
[ -f "$users/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Зоркан.lnk" ] \
  || { echo "windows.sh: the installer made no Start-menu entry" >&2; exit 1; }
mkdir -p "$settings"
[ -f "$settings/calc.conf" ] || printf '[Main]\r\n' > "$settings/calc.conf"
wine "$installed/uninstall.exe" /S
sleep 3 # the uninstaller runs on from a copy of itself
wineserver -w
if [ -e "$installed" ] || [ -e "$users/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Зоркан.lnk" ]; then
  echo "windows.sh: the uninstaller left files behind" >&2; exit 1
fi
[ -f "$settings/calc.conf" ] || { echo "windows.sh: the uninstaller removed the settings" >&2; exit 1; }
echo "Installer under Wine: installs $(cd "$stage" && find . -type f | wc -l) files and the Start-menu entry; the uninstaller removes them and keeps the settings"
echo "Installer: $installer ($(du -h "$installer" | cut -f1))"
echo "Zip: $(du -h "$zip_path" | cut -f1)"
echo "$zip_path"
