#!/usr/bin/env bash
# The Debian package `cpack -G DEB` makes of this build, unpacked into a scratch root:
# exactly the files an install needs and nothing of the tests, the dependencies the
# program loads, no maintainer scripts, and a desktop entry, MIME type, AppStream
# metadata and manual pages that validate. Skipped, and says so, without the tools.
#
# PackageTest.sh BUILD_DIR SOURCE_DIR VERSION CPACK
set -uo pipefail
build=$1 source=$2 version=$3 cpack=$4
skipped=77

missing=()
for tool in dpkg-deb dpkg-shlibdeps desktop-file-validate xmllint update-mime-database groff; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -ne 0 ]; then
  echo "SKIPPED: the packaging tools are not installed: ${missing[*]}"
  echo "(scripts/install-deps.sh installs them)"
  exit $skipped
fi

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

work=$(mktemp -d "${TMPDIR:-/tmp}/plumaro-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The package of the finished build, made in a folder of this test's own, as the
# README's command makes it.
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack could not make the package of $build (is the build finished?)"
  exit 1
fi
arch=$(dpkg --print-architecture)
deb=$work/out/plumaro_${version}_$arch.deb
if [ ! -f "$deb" ]; then
  ls "$work/out"
  echo "FAIL: no package named plumaro_${version}_$arch.deb"
  exit 1
fi
root=$work/root
dpkg-deb -x "$deb" "$root"

# Every file, and only these: no test, benchmark, fuzz target or library, no cache that
# the system makes itself.
expected=(
  usr/bin/plumaro
  usr/bin/plumaro-index
  usr/share/applications/plumaro.desktop
  usr/share/doc/plumaro/copyright
  usr/share/man/man1/plumaro-index.1.gz
  usr/share/man/man1/plumaro.1.gz
  usr/share/metainfo/org.plumaro.plumaro.metainfo.xml
  usr/share/mime/packages/plumaro.xml
  usr/share/icons/hicolor/scalable/apps/plumaro.svg
  usr/share/icons/hicolor/scalable/mimetypes/application-x-plumaro-index.svg
)
for size in 16 32 48 128; do
  expected+=("usr/share/icons/hicolor/${size}x$size/apps/plumaro.png"
    "usr/share/icons/hicolor/${size}x$size/mimetypes/application-x-plumaro-index.png")
done
printf '%s\n' "${expected[@]}" | LC_ALL=C sort >"$work/expected"
(cd "$root" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) >"$work/actual"
if ! diff -u "$work/expected" "$work/actual"; then
  fail "the package does not hold exactly the installed files (- missing, + extra)"
fi

# Owned by root, readable by everyone, only the programs executable.
while read -r mode owner _ _ _ path; do
  case "$path" in
  ./usr/bin/?*) want=-rwxr-xr-x ;;
  */) want=drwxr-xr-x ;;
  *) want=-rw-r--r-- ;;
  esac
  [ "$owner" = root/root ] || fail "$path is owned by $owner"
  [ "$mode" = "$want" ] || fail "$path has mode $mode, not $want"
done < <(dpkg-deb -c "$deb")

# The control data: the name and version, the libraries the binaries need (as
# dpkg-shlibdeps found them) and the packages the program loads at run time, and
# nothing that runs at install or removal (removal never touches a user's files).
control() { dpkg-deb -f "$deb" "$1"; }
[ "$(control Package)" = plumaro ] || fail "Package: $(control Package)"
[ "$(control Version)" = "$version" ] || fail "Version: $(control Version), not $version"
[ "$(control Architecture)" = "$arch" ] || fail "Architecture: $(control Architecture)"
depends=$(control Depends)
echo "Depends: $depends"
for package in qt6-translations-l10n fonts-wqy-microhei; do
  grep -Eq "(^|, )$package(,|$)" <<<"$depends" || fail "Depends does not name $package"
done
for library in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libqt6svg6 libc6 libstdc++6; do
  grep -Eq "(^|, )${library//+/\\+} \(>= [^)]+\)" <<<"$depends" ||
    fail "Depends does not name $library with its version, as dpkg-shlibdeps does"
done
dpkg-deb -e "$deb" "$work/control"
scripts=$(ls "$work/control" | grep -v -x -e control -e md5sums)
[ -z "$scripts" ] || fail "the package has maintainer scripts or other control files: $scripts"

# The desktop entry is the program's own, naming the installed binary.
entry=$root/usr/share/applications/plumaro.desktop
sed 's|@PLUMARO_EXEC@|/usr/bin/plumaro|g' "$source/resources/desktop/plumaro.desktop.in" |
  cmp -s - "$entry" || fail "the installed desktop entry is not the program's own naming /usr/bin/plumaro"
desktop-file-validate "$entry" || fail "desktop-file-validate rejects the desktop entry"

# The MIME type: well-formed, and the system's tool reads it without a complaint and
# maps *.nid to it.
mime=$root/usr/share/mime
xmllint --noout "$mime/packages/plumaro.xml" || fail "the MIME file is not well-formed XML"
complaints=$(XDG_DATA_DIRS=$root/usr/share update-mime-database "$mime" 2>&1)
[ -z "$complaints" ] || fail "update-mime-database complains: $complaints"
grep -q ':application/x-plumaro-index:\*\.nid$' "$mime/globs2" ||
  fail "the MIME database maps no *.nid to application/x-plumaro-index"

metainfo=$root/usr/share/metainfo/org.plumaro.plumaro.metainfo.xml
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --pedantic --no-net "$metainfo" ||
    fail "appstreamcli rejects the AppStream metadata"
else
  echo "appstreamcli is not installed: the AppStream metadata is only checked as XML"
  xmllint --noout "$metainfo" || fail "the AppStream metadata is not well-formed XML"
fi

# The manual pages format without a warning.
for page in plumaro plumaro-index; do
  out=$(zcat "$root/usr/share/man/man1/$page.1.gz" | groff -k -man -Tutf8 -ww -z 2>&1)
  [ -z "$out" ] || fail "groff warns about $page(1): $out"
done

grep -q '^License: GPL-3+$' "$root/usr/share/doc/plumaro/copyright" ||
  fail "the copyright file names no GPL-3+ licence"

# The installed tool runs from where the package puts it.
listing=$("$root/usr/bin/plumaro-index" tree "$source/examples/demo/demo.nid") ||
  fail "the installed plumaro-index does not run"
[ -n "$listing" ] || fail "the installed plumaro-index shows no tree"

[ $failures -eq 0 ] || exit 1
echo "The package plumaro_${version}_$arch.deb holds what it should."
