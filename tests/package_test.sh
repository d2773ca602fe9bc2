#!/usr/bin/env bash
# Checks of what a user installs: the install tree, the Debian package and
# the manual page. usage: package_test.sh install|deb|manual BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
what=$1 build=$2 source=$3 version=$4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() { echo "FAIL: $*"; exit 1; }

# A check that cannot run here is a skip (status 77, which ctest reports
# as skipped), except in CI, which is meant to run every one.
skip() {
  [ "${CI:-}" = true ] && fail "$* (in CI every check must run)"
  echo "SKIP: $*"
  exit 77
}

case $what in
install)
  # Exactly the two commands and their manual pages, under DESTDIR and the prefix.
  DESTDIR="$tmp/root" cmake --install "$build" --prefix /usr >/dev/null
  got=$(cd "$tmp/root" && find . -type f | sort | tr '\n' ' ')
  [ "$got" = "./usr/bin/VELDOR ./usr/bin/VELDOR-check ./usr/share/man/man1/VELDOR-check.1 ./usr/share/man/man1/VELDOR.1 " ] ||
    fail "installed files: $got"
  for command in VELDOR VELDOR-check; do
    [ -x "$tmp/root/usr/bin/$command" ] || fail "$command is not executable"
  done
  ;;
deb)
  command -v dpkg-deb >/dev/null || skip "no dpkg-deb"
  cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/pkg" >/dev/null
  deb=$(ls "$tmp"/pkg/*.deb)
  files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | sort | tr '\n' ' ')
  [ "$files" = "./usr/bin/VELDOR ./usr/bin/VELDOR-check ./usr/share/man/man1/VELDOR-check.1 ./usr/share/man/man1/VELDOR.1 " ] ||
    fail "package holds: $files"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
  [ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no maintainer"
  [ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no description"
  ;;
manual)
  # The page formats without a warning and names the version the README
  # and the build state.
  command -v groff >/dev/null || skip "no groff"
  for page in VELDOR VELDOR-check; do
    out=$(groff -man -ww -z "$build/$page.1" 2>&1)
    [ -z "$out" ] || fail "groff on $page.1: $out"
    grep -q "\"VELDOR $version\"" "$build/$page.1" || fail "$page.1 version"
  done
  grep -q "VELDOR $version" "$source/README.md" || fail "README version"
  ;;
*)
  fail "unknown check $what"
  ;;
esac
echo "ok: $what"
