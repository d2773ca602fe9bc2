#!/usr/bin/env bash
# The release artifacts as dist.sh writes them. The last commit is cloned
# twice, into folders of different names and depths, and dist.sh runs in
# each, one after the other and under different umasks: the two dist/
# folders must hold the same bytes, no artifact may hold the path of
# either folder, and each archive must hold what its users expect, the
# .debs accepted by lintian with no error and no warning.
# usage: tests/dist_test.sh [SOURCE_DIR]
set -euo pipefail
source=$(cd "${1:-$(dirname "$0")/..}" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

first=$tmp/one/veldor
second=$tmp/a-second-build/of-the-same/commit
for tree in "$first" "$second"; do
  git clone -q --no-local "$source" "$tree"
  mask=022
  [ "$tree" = "$second" ] && mask=077
  (cd "$tree" && umask $mask && ./dist.sh) >"$tmp/dist.log" 2>&1 || {
    tail -n 40 "$tmp/dist.log" >&2
    fail "dist.sh in $tree"
  }
done

# The same bytes, whatever the folder, the time and the umask.
differ=
for file in "$first"/dist/* "$second"/dist/*; do
  name=${file##*/}
  cmp -s "$first/dist/$name" "$second/dist/$name" || differ+=" $name"
done
[ -z "$differ" ] || fail "two builds of one commit differ in:$differ"
echo "reproducible: $(cd "$first/dist" && ls | tr '\n' ' ')"

dist=$first/dist
version=$(sed -n 's/^project(VELDOR VERSION \([^ ]*\) .*/\1/p' \
  "$first/CMakeLists.txt")
mapfile -t commands <"$first/build-dist/default/commands.txt"
[ ${#commands[@]} -gt 0 ] || fail "no commands listed"

# Exactly the five artifacts and their sums.
got=$(cd "$dist" && ls | LC_ALL=C sort)
want=$(printf '%s\n' SHA256SUMS "veldor-$version-web.zip" "veldor-$version.vsix" \
  "veldor-$version-windows-x86_64.zip" "veldor_${version}_amd64.deb" \
  "veldor_${version}_arm64.deb" | LC_ALL=C sort)
[ "$got" = "$want" ] || fail "dist/ holds: $got"
(cd "$dist" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS"
[ "$(wc -l <"$dist/SHA256SUMS")" -eq 5 ] || fail "SHA256SUMS: not five files"

# Every artifact unpacked, for what it holds.
for arch in amd64 arm64; do
  deb=$dist/veldor_${version}_$arch.deb
  [ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "$deb: architecture"
  findings=$(lintian --fail-on error,warning "$deb" 2>/dev/null) ||
    fail "lintian $deb: ${findings:-status $?}"
  mkdir -p "$tmp/unpacked/$arch"
  dpkg-deb -x "$deb" "$tmp/unpacked/$arch"
  for c in "${commands[@]}"; do
    [ -x "$tmp/unpacked/$arch/usr/bin/$c" ] || fail "$deb: no $c"
  done
done
unzip -q "$dist/veldor-$version-windows-x86_64.zip" -d "$tmp/unpacked/windows"
unzip -q "$dist/veldor-$version-web.zip" -d "$tmp/unpacked/web"

windows=$tmp/unpacked/windows/veldor-$version-windows-x86_64
got=$(cd "$windows" && ls | LC_ALL=C sort)
want=$( (printf '%s.exe\n' "${commands[@]}"; printf '%s\n' README.md LICENSE CHANGELOG.md) |
  LC_ALL=C sort)
[ "$got" = "$want" ] || fail "Windows zip holds: $got"
for c in "${commands[@]}"; do
  [ "$(head -c 2 "$windows/$c.exe")" = MZ ] || fail "$c.exe: not a Windows program"
done
for text in README.md LICENSE CHANGELOG.md; do
  cmp -s "$windows/$text" "$first/$text" || fail "Windows zip: $text"
done

web=$tmp/unpacked/web/veldor-$version-web
# The page's folder as the web preset built it, and the licence.
cmp -s "$web/LICENSE" "$first/LICENSE" || fail "web zip: LICENSE"
rm "$web/LICENSE"
diff -r "$first/build-dist/web/site" "$web" >&2 ||
  fail "web zip: not the built page's folder"
[ -f "$web/index.html" ] || fail "web zip: no index.html"
grep -q '^---- @codemirror/view ' "$web/THIRD-PARTY-LICENSES.txt" ||
  fail "web zip: no licences of the bundled packages"

# The extension: its manifest at this version, its script, its engine
# and the licences of what it bundles.
unzip -q "$dist/veldor-$version.vsix" -d "$tmp/unpacked/vscode"
extension=$tmp/unpacked/vscode/extension
for file in package.json out/extension.js out/engine.js \
    syntaxes/veldor.tmLanguage.json language-configuration.json \
    THIRD-PARTY-LICENSES.txt; do
  [ -f "$extension/$file" ] || fail "vsix: no $file"
done
grep -q "Version=\"$version\"" "$tmp/unpacked/vscode/extension.vsixmanifest" ||
  fail "vsix: not version $version"
grep -q '^---- vscode-languageclient ' "$extension/THIRD-PARTY-LICENSES.txt" ||
  fail "vsix: no licences of the bundled packages"

# No build folder in anything a user gets.
if found=$(grep -rlaF "$tmp" "$tmp/unpacked"); then
  fail "a build folder's path in: $found"
fi
echo "dist: every artifact holds what it should"
