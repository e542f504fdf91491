#!/usr/bin/env bash
# Checks the Debian package made from a build folder (the first argument,
# default build; built and tested by scripts/test.sh):
#   - its program folder holds exactly what the build's program folder holds
#     for the programs (without CMake's and the compiler's own files);
#   - every program and library there finds its libraries through RUNPATH
#     $ORIGIN, none through an RPATH or a path into the build;
#   - the links in the PATH lead to programs of the folder, every desktop
#     entry passes desktop-file-validate and has its icons, every metainfo
#     file passes appstreamcli validate and, as the changelog, names the
#     package's version as its newest;
#   - lintian finds no error;
#   - the client, unpacked into a scratch root (dpkg -x), starts there
#     headless against the local messenger server and logs in.
# Ends with "package check passed", or names the first check that failed.
set -euo pipefail
cd "$(dirname "$0")/.."

build=$(realpath "${1:-build}")
prefix=/opt/tessaly
build_folder="$build/client/app"
installed_client_check="$build/tests/install/tessaly_installed_client_check"

scratch=$(mktemp -d /tmp/tessaly-package.XXXXXX)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "test-package: $*" >&2
  exit 1
}

echo "== building the package"
package=$(BUILD_DIR="$build" bash scripts/package.sh)
echo "$package"
[ "$(dpkg-deb -f "$package" Section)" = net ] || fail "the package's section is not net"

echo "== its program folder against $build_folder"
# What the build writes beside the programs for itself: CMake's files, the
# compiler's objects, the code generators' output and static libraries.
is_build_artefact() {
  case "$1" in
    CMakeFiles | CMakeFiles/* | *_autogen | *_autogen/* | cmake_install.cmake | \
      CTestTestfile.cmake | *_sources.txt | *.a) return 0 ;;
  esac
  return 1
}
(cd "$build_folder" && find . -mindepth 1 -printf '%P\n') | sort | while read -r entry; do
  is_build_artefact "$entry" || echo "$entry"
done >"$scratch/expected"
dpkg-deb -c "$package" | awk '{ print $6 }' | sed -n "s|^\.$prefix/||p" | sed 's|/$||' |
  grep -v '^$' | sort >"$scratch/packaged"
if ! diff -u --label "build tree" --label package "$scratch/expected" "$scratch/packaged"; then
  fail "the package's program folder differs from the build's"
fi

root="$scratch/root"
dpkg -x "$package" "$root"
folder="$root$prefix"

echo "== library paths"
elf_files=0
while IFS= read -r -d '' file; do
  [ "$(od -An -tx1 -N4 "$file" | tr -d ' ')" = 7f454c46 ] || continue
  elf_files=$((elf_files + 1))
  dynamic=$(readelf -d "$file")
  if grep -q '(RPATH)' <<<"$dynamic"; then
    fail "$file has an RPATH"
  fi
  grep -q '(RUNPATH) *Library runpath: \[\$ORIGIN\]$' <<<"$dynamic" ||
    fail "$file does not find its libraries through RUNPATH \$ORIGIN"
  if strings "$file" | grep -qF "$build"; then
    fail "$file names the build folder $build"
  fi
  # ldd starts no program of ours: it only lists what the loader would map.
  if env -u LD_LIBRARY_PATH ldd "$file" | grep 'not found'; then
    fail "$file lacks libraries"
  fi
done < <(find "$folder" -type f -print0)
[ "$elf_files" -gt 0 ] || fail "no program in $folder"
echo "$elf_files programs and libraries find theirs"

echo "== links, desktop entries, icons, metainfo and changelog"
version=$(dpkg-deb -f "$package" Version)
links=0
for link in "$root"/usr/bin/*; do
  [ -L "$link" ] || fail "$link is not a link"
  target=$(readlink "$link")
  case "$target" in
    "$prefix"/*) [ -x "$root$target" ] || fail "$link leads to $target, which is no program" ;;
    *) fail "$link leads to $target, outside $prefix" ;;
  esac
  links=$((links + 1))
done
[ "$links" -gt 0 ] || fail "no link in /usr/bin"
entries=0
for entry in "$root"/usr/share/applications/*.desktop; do
  [ -f "$entry" ] || fail "no desktop entry"
  desktop-file-validate "$entry" || fail "$entry does not pass desktop-file-validate"
  exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
  [ -L "$root$exec_program" ] || fail "$entry starts $exec_program, which the package lacks"
  icon=$(sed -n 's/^Icon=//p' "$entry")
  icons=$(find "$root/usr/share/icons/hicolor" -path "*/apps/$icon.png" | sort)
  [ -n "$icons" ] || fail "$entry names the icon $icon, which the package lacks"
  for picture in $icons; do
    size=$(basename "$(dirname "$(dirname "$picture")")")
    file "$picture" | grep -q "PNG image data, ${size%x*} x ${size#*x}," ||
      fail "$picture is not a $size PNG picture"
  done
  entries=$((entries + 1))
done
metainfo_files=0
for metainfo in "$root"/usr/share/metainfo/*.metainfo.xml; do
  [ -f "$metainfo" ] || fail "no metainfo file"
  appstreamcli validate --no-net "$metainfo" || fail "$metainfo does not pass appstreamcli validate"
  release=$(grep -o -m 1 '<release version="[^"]*"' "$metainfo" | cut -d '"' -f 2)
  [ "$release" = "$version" ] ||
    fail "$metainfo names ${release:-no release} as the newest, the package is $version"
  id=$(sed -n 's|.*<id>\(.*\)</id>.*|\1|p' "$metainfo")
  [ -f "$root/usr/share/applications/$id.desktop" ] ||
    fail "$metainfo describes $id, which has no desktop entry"
  metainfo_files=$((metainfo_files + 1))
done
echo "$links links, $entries desktop entries, $metainfo_files metainfo files"

name=$(dpkg-deb -f "$package" Package)
changelog_version=$(zcat "$root/usr/share/doc/$name/changelog.gz" |
  sed -n '1s/^[^ ]* (\([^)]*\)).*/\1/p')
[ "$changelog_version" = "$version" ] ||
  fail "the changelog's newest entry is ${changelog_version:-missing}, the package is $version"

echo "== lintian"
lintian --fail-on error "$package" || fail "lintian reports errors"

echo "== the installed client"
[ -x "$installed_client_check" ] || fail "$installed_client_check is not built"
"$installed_client_check" --program-folder "$folder" || fail "the installed client did not log in"

echo "package check passed"
