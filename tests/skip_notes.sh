#!/bin/sh
# Why each skipped test was skipped, shown at the end of a run of ctest
# (and so of `cmake --workflow --preset default`), which itself says only
# "Skipped" and prints a test's output, where the reason stands, under -V
# alone. A test that skips notes its reason (`note`, with its own name)
# in the folder that ctest hands it as VELDOR_SKIP_NOTES, one file a test;
# CTestCustom.cmake, which ctest reads from the build folder, runs `clear`
# before the tests and `list` after them.
# usage: skip_notes.sh clear|list DIR
#        skip_notes.sh note NAME REASON
what=$1 dir=$2
case $what in
note)
  [ -z "${VELDOR_SKIP_NOTES:-}" ] || echo "$3" > "$VELDOR_SKIP_NOTES/$2"
  ;;
clear)
  rm -rf "$dir"
  mkdir -p "$dir"
  ;;
list)
  for note in "$dir"/*; do
    [ -f "$note" ] || continue
    echo "Skipped $(basename "$note"): $(cat "$note")"
  done
  ;;
esac
exit 0
