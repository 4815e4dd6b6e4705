#!/usr/bin/env bash
# Checks what Glimmora installs: `cmake --install` into a scratch DESTDIR gives exactly the expected
# files, which pass their validators; then the .deb is built, installed with apt, its
# /usr/bin/glimmora run, and removed again so that the machine is left as it was.
#   check-package.sh [BUILD_DIR]   # a configured build directory (default build/, relative to the
#                                  # source tree); the program is built there when it is not yet
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-build}
[[ $dir = /* ]] || dir="$root/$dir"
dir=$(cd "$dir" && pwd)
app_id=io.github.glimmora.Glimmora
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

cmake --build "$dir" --target glimmora glimmora_qt_module glimmora_kinds_module

echo "-- cmake --install into a DESTDIR"
DESTDIR="$scratch/root" cmake --install "$dir" --prefix /usr >/dev/null
expected=(
  usr/bin/glimmora
  usr/lib/glimmora/glimmora-kinds.so
  usr/lib/glimmora/glimmora-qt.so
  usr/share/applications/$app_id.desktop
  usr/share/doc/glimmora/copyright
  usr/share/icons/hicolor/scalable/apps/$app_id.svg
  usr/share/man/man1/glimmora.1
  usr/share/metainfo/$app_id.metainfo.xml
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
(cd "$scratch/root" && find . -type f | sed 's|^\./||' | sort) >"$scratch/installed"
printf '%s\n' "${expected[@]}" | sort >"$scratch/expected"
cat "$scratch/installed"
diff -u "$scratch/expected" "$scratch/installed" || fail "installed files differ from the expected list"

# Each PNG is as large as the folder it is installed in says (width and height from its header).
for png in "$scratch"/root/usr/share/icons/hicolor/*x*/apps/$app_id.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  read -r w0 w1 w2 w3 h0 h1 h2 h3 < <(od -An -tu1 -j16 -N8 "$png")
  actual="$(((w0 << 24) | (w1 << 16) | (w2 << 8) | w3))x$(((h0 << 24) | (h1 << 16) | (h2 << 8) | h3))"
  [ "$actual" = "$size" ] || fail "icon in $size is $actual"
done

# The committed PNGs must be renders of the current SVG (scripts/render-icons.sh makes them).
mkdir "$scratch/renders"
"$root/scripts/render-icons.sh" "$scratch/renders"
for png in "$scratch"/renders/*.png; do
  name=$(basename "$png")
  committed="$root/packaging/icons/$name"
  [ "$name" = icon.png ] && committed="$root/resources/icon.png"
  differing=$(compare -metric AE -fuzz 2% "$png" "$committed" null: 2>&1) || true
  [ "$differing" = 0 ] || fail "$committed is not a render of packaging/icons/glimmora.svg ($differing pixels differ): run scripts/render-icons.sh"
done

echo "-- validators"
desktop-file-validate "$scratch/root/usr/share/applications/$app_id.desktop" || fail "desktop-file-validate"
# validate-tree also checks that the component's desktop entry is installed beside it.
appstreamcli validate-tree --no-net "$scratch/root" || fail "appstreamcli validate-tree"
# groff reports warnings on standard error but still exits 0.
lint=$(groff -man -ww -z "$scratch/root/usr/share/man/man1/glimmora.1" 2>&1) || fail "groff"
[ -z "$lint" ] || fail "man page: $lint"

echo "-- .deb"
rm -rf "$dir/package"
(cd "$dir" && cpack --config CPackConfig.cmake >/dev/null)
deb=$(ls "$dir"/package/glimmora_*.deb)
dpkg-deb --field "$deb"
depends=$(dpkg-deb --field "$deb" Depends)
case $depends in
  *libqt6widgets6*) ;;
  *) fail "the .deb's Depends does not name Qt's libraries: '$depends'" ;;
esac
case $depends in
  *qt6-wayland*) ;;
  *) fail "the .deb's Depends does not name Qt's Wayland plugin (qt6-wayland): '$depends'" ;;
esac

sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
if dpkg-query -W -f='${Status}' glimmora 2>/dev/null | grep -q "install ok installed"; then
  fail "a glimmora package is installed already; not replacing it"
else
  echo "-- apt-get install $deb"
  remove() { $sudo_cmd apt-get remove -y -qq -o DPkg::Lock::Timeout=600 glimmora >/dev/null; }
  trap 'remove; rm -rf "$scratch"' EXIT
  DEBIAN_FRONTEND=noninteractive DEBCONF_NOWARNINGS=yes $sudo_cmd apt-get install -y -qq -o DPkg::Lock::Timeout=600 "$deb" >/dev/null
  printed=$(/usr/bin/glimmora --version) || fail "/usr/bin/glimmora --version exited $?"
  echo "/usr/bin/glimmora --version: $printed"
  [ "$printed" = "glimmora $version" ] || fail "the packaged program says '$printed', not 'glimmora $version'"
  # The installed program finds its modules (the Qt layer, and the decoders for this PNG): on
  # Qt's offscreen platform it shows the photo until it is stopped.
  code=0
  QT_QPA_PLATFORM=offscreen timeout 5 /usr/bin/glimmora "/usr/share/icons/hicolor/256x256/apps/$app_id.png" \
    >/dev/null 2>"$scratch/run.err" || code=$?
  [ $code -eq 124 ] || fail "/usr/bin/glimmora showing a PNG exited $code: $(cat "$scratch/run.err")"
  grep -q "cannot be loaded" "$scratch/run.err" && fail "/usr/bin/glimmora: $(cat "$scratch/run.err")"
  dpkg -L glimmora | grep -qx "/usr/share/applications/$app_id.desktop" || fail "dpkg -L lacks the desktop entry"
  remove
  trap 'rm -rf "$scratch"' EXIT
  ! dpkg-query -W -f='${Status}' glimmora 2>/dev/null | grep -q "install ok installed" || fail "glimmora still installed"
fi

[ $status -eq 0 ] && echo "package checks passed ($(basename "$deb"))"
exit $status
