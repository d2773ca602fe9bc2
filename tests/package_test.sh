#!/usr/bin/env bash
# Checks of what a user installs: the install tree, the Debian package (as
# lintian sees it, and unpacked into a scratch root and run from there),
# the manual pages and the changelog. The commands are those the build
# lists in BUILD_DIR/commands.txt.
# usage: package_test.sh install|deb|manual|changelog BUILD_DIR SOURCE_DIR VERSION
# VELDOR_TEST_WRAPPER (a program and its options, split at spaces, such
# as qemu-aarch64 -L /usr/aarch64-linux-gnu) runs the unpacked commands of
# a cross-built package.
set -euo pipefail
what=$1 build=$2 source=$(cd "$3" && pwd) version=$4
tmp=$(mktemp -d)
# cpack makes the folders of a package with the umask (see dist.sh).
umask 022
trap 'rm -rf "$tmp"' EXIT

fail() { echo "FAIL: $*"; exit 1; }

# A check that cannot run here is a skip (status 77, which ctest reports
# as skipped), except in CI, which is meant to run every one.
skip() {
  [ "${CI:-}" = true ] && fail "$* (in CI every check must run)"
  echo "SKIP: $*"
  sh "$source/tests/skip_notes.sh" note "package.$what" "$*"
  exit 77
}

mapfile -t commands < "$build/commands.txt"
[ ${#commands[@]} -gt 0 ] || fail "no commands in $build/commands.txt"

# The files a package holds under /usr, sorted, one line each: every
# command and its compressed manual page, Debian's copyright and changelog,
# the README, every example program, and the editors' files.
expected_files() {
  for c in "${commands[@]}"; do
    echo "./usr/bin/$c"
    echo "./usr/share/man/man1/$c.1.gz"
  done
  echo ./usr/share/doc/veldor/changelog.gz
  echo ./usr/share/doc/veldor/copyright
  echo ./usr/share/doc/veldor/README.md
  for example in "$source"/examples/*.txt; do
    echo "./usr/share/doc/veldor/examples/$(basename "$example")"
  done
  local folder kind
  for folder in vim/vimfiles nvim/site; do
    for kind in ftdetect syntax compiler ftplugin; do
      echo "./usr/share/$folder/$kind/veldor.vim"
    done
  done
  echo ./usr/share/nvim/site/lua/veldor.lua
  echo ./usr/share/emacs/site-lisp/veldor-mode.el
}
expected=$(expected_files | LC_ALL=C sort)

# The licence as the copyright file carries it: every line of LICENSE
# after its copyright line, indented by one space, a blank one as " .".
licence_text() {
  sed '1,/^Copyright (c) /d' "$source/LICENSE" | sed '1{/^$/d}' |
    sed 's/^$/./; s/^/ /'
}

# Runs the commands unpacked under ROOT: each, with no arguments (the
# formatter with an unknown option), ends
# with its usage and a status from 1 to 125 (no crash, no missing
# library); VELDOR converts the bundled example to the byte; VELDOR-check
# finds nothing in it, and in the example with mistakes reports what the
# checker built beside the tests reports, with status 1; VELDOR-lsp
# answers a session and ends it with status 0.
run_unpacked() {
  local root=$1 wrapper=() status
  read -r -a wrapper <<<"${VELDOR_TEST_WRAPPER:-}"
  for c in "${commands[@]}"; do
    status=0
    # The formatter with no file formats standard input: an option it
    # does not know shows its usage.
    args=()
    [ "$c" = VELDOR-format ] && args=(--no-such-option)
    "${wrapper[@]}" "$root/usr/bin/$c" "${args[@]}" >"$tmp/usage" 2>&1 </dev/null ||
      status=$?
    [ "$status" -ge 1 ] && [ "$status" -le 125 ] ||
      fail "$c with no arguments: status $status"
    grep -q "$c" "$tmp/usage" || fail "$c with no arguments: $(cat "$tmp/usage")"
  done
  (cd "$tmp" && "${wrapper[@]}" "$root/usr/bin/VELDOR" \
    "$source/examples/sum.txt" sum.out MAIN >console) ||
    fail "installed VELDOR: status $?"
  [ ! -s "$tmp/console" ] || fail "installed VELDOR printed $(cat "$tmp/console")"
  cmp -s "$tmp/sum.out" "$source/tests/golden/sum.out" ||
    fail "installed VELDOR: sum.out differs"
  (cd "$source/examples" && "${wrapper[@]}" "$root/usr/bin/VELDOR-check" \
    sum.txt MAIN >"$tmp/report") || fail "installed VELDOR-check: status $?"
  [ ! -s "$tmp/report" ] || fail "installed VELDOR-check: $(cat "$tmp/report")"
  local which checker
  for which in installed built; do
    checker=$root/usr/bin/VELDOR-check
    [ "$which" = built ] && checker=$(cd "$build" && pwd)/VELDOR-check
    status=0
    (cd "$source/examples" && "${wrapper[@]}" "$checker" countdown.txt MAIN \
      >"$tmp/report.$which" 2>&1) || status=$?
    [ "$status" -eq 1 ] || fail "$which VELDOR-check countdown.txt: status $status"
  done
  [ -s "$tmp/report.installed" ] &&
    cmp -s "$tmp/report.installed" "$tmp/report.built" ||
    fail "installed VELDOR-check: $(cat "$tmp/report.installed")"
  # VELDOR-lsp answers a session from initialize to exit and ends with 0.
  local body message
  : >"$tmp/session"
  for body in \
    '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}}' \
    '{"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///p","languageId":"veldor","version":1,"text":"GOTOGL X"}}}' \
    '{"jsonrpc":"2.0","id":2,"method":"shutdown"}' '{"jsonrpc":"2.0","method":"exit"}'; do
    printf 'Content-Length: %d\r\n\r\n%s' "${#body}" "$body" >>"$tmp/session"
  done
  "${wrapper[@]}" "$root/usr/bin/VELDOR-lsp" <"$tmp/session" >"$tmp/answers" ||
    fail "installed VELDOR-lsp: status $?"
  for message in '"positionEncoding":"utf-16"' '"code":"undefined-label"' \
    '"id":2,"jsonrpc":"2.0","result":null'; do
    grep -qF "$message" "$tmp/answers" ||
      fail "installed VELDOR-lsp: no $message in $(cat "$tmp/answers")"
  done
}

case $what in
install)
  # Exactly what the package holds, under DESTDIR and the prefix; the
  # licence in Debian's form.
  DESTDIR="$tmp/root" cmake --install "$build" --prefix /usr >/dev/null
  got=$(cd "$tmp/root" && find . -type f | LC_ALL=C sort)
  [ "$got" = "$expected" ] || fail "installed files: $got"
  for c in "${commands[@]}"; do
    [ -x "$tmp/root/usr/bin/$c" ] || fail "$c is not executable"
  done
  copyright=$tmp/root/usr/share/doc/veldor/copyright
  grep -qx "License: Expat" "$copyright" || fail "copyright: no Expat licence"
  grep -qx "Copyright: 2026 VELDOR maintainers" "$copyright" ||
    fail "copyright: holder"
  [ "$(sed '1,/^License: Expat$/d' "$copyright")" = "$(licence_text)" ] ||
    fail "copyright: not the text of LICENSE"
  ;;
deb)
  # The package as Debian's checker sees it, its control fields, and its
  # commands unpacked into a scratch root and run from there.
  command -v dpkg-deb >/dev/null || skip "no dpkg-deb"
  command -v lintian >/dev/null || skip "no lintian"
  cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/pkg" >/dev/null
  deb=$(ls "$tmp"/pkg/*.deb)
  files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | LC_ALL=C sort)
  [ "$files" = "$expected" ] || fail "package holds: $files"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
  [ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no maintainer"
  [ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no description"
  depends=$(dpkg-deb -f "$deb" Depends)
  # Each library with the least version the commands need, also where
  # the package is cross-built.
  for library in libc6 libstdc++6; do
    [[ $depends == *"$library (>= "* ]] || fail "depends: $depends"
  done
  # lintian frowns on running as root, on standard error; its findings
  # go to standard output.
  findings=$(lintian --fail-on error,warning "$deb" 2>/dev/null) ||
    fail "lintian: ${findings:-status $?}"
  dpkg -x "$deb" "$tmp/root"
  run_unpacked "$tmp/root"
  ;;
manual)
  # Each page formats without a warning, is installed compressed from the
  # same text, names the version the README and the build state, and
  # names every other command's page under SEE ALSO.
  command -v groff >/dev/null || skip "no groff"
  for c in "${commands[@]}"; do
    out=$(groff -man -ww -z "$build/$c.1" 2>&1)
    [ -z "$out" ] || fail "groff $c.1: $out"
    grep -q "\"VELDOR $version\"" "$build/$c.1" || fail "$c.1: page version"
    gzip -dc "$build/$c.1.gz" | cmp -s - "$build/$c.1" ||
      fail "$c.1.gz is not $c.1"
    see_also=$(sed -n '/^\.SH "SEE ALSO"/,/^\.SH/p' "$build/$c.1")
    for other in "${commands[@]}"; do
      [ "$other" = "$c" ] || [[ $see_also == *".BR ${other//-/\\-} (1)"* ]] ||
        fail "$c.1: SEE ALSO does not name $other"
    done
  done
  grep -q "VELDOR $version" "$source/README.md" || fail "README version"
  grep -q "\[MIT licence\](LICENSE)" "$source/README.md" ||
    fail "README does not name the licence"
  ;;
changelog)
  # CHANGELOG.md's newest release is this version, and the package's
  # changelog holds its releases in the same order, each entry's words
  # the same.
  command -v dpkg-parsechangelog >/dev/null || skip "no dpkg-parsechangelog"
  md=$source/CHANGELOG.md
  # An Unreleased section above the releases is not in the package.
  newest=$(sed -n 's/^## \([0-9][^ ]*\) .*/\1/p' "$md" | head -n 1)
  [ "$newest" = "$version" ] || fail "CHANGELOG.md: newest is $newest"
  gzip -dc "$build/changelog.gz" >"$tmp/changelog"
  [ "$(dpkg-parsechangelog -l "$tmp/changelog" -S Source)" = veldor ] ||
    fail "changelog: not the package's"
  # Each release with its version and the day of Debian's date line,
  # which stamps releases of one day an hour apart.
  md_releases=$(sed -n 's/^## \([^ ]*\) (\(.*\))$/\1 \2/p' "$md")
  deb_releases=$(dpkg-parsechangelog -l "$tmp/changelog" --all \
    --format rfc822 | sed -n 's/^Version: //p; s/^Date: //p' | paste -d '|' - - |
    while IFS='|' read -r v d; do echo "$v $(date -u -d "$d" +%F)"; done)
  [ "$md_releases" = "$deb_releases" ] ||
    fail "changelog: releases $deb_releases, CHANGELOG.md: $md_releases"
  words() { tr -d '`*-' | tr -s ' \n' '\n\n'; }
  [ "$(sed '1,/^## [0-9]/{/^## [0-9]/!d}; /^## /d' "$md" | words)" = \
    "$(grep '^    \|^  \* ' "$tmp/changelog" | words)" ] ||
    fail "changelog: entries differ from CHANGELOG.md"
  ;;
*)
  fail "unknown check $what"
  ;;
esac
echo "ok: $what"
