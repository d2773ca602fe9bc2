#!/usr/bin/env bash
# Runs one test of the language server with a client we did not write:
# the protocol's own client library (a table of requests and their exact
# answers), Neovim headless, or Emacs with Eglot in batch.
# usage: run_client_test.sh protocol|neovim|eglot SERVER SOURCE_DIR CHECKER
# A client that is missing here is a skip (status 77, which ctest
# reports as skipped), except in CI, which is meant to run every one.
set -euo pipefail
what=$1 source=$3
VELDOR_LSP_COMMAND=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
VELDOR_CHECK_COMMAND=$4
export VELDOR_LSP_COMMAND VELDOR_CHECK_COMMAND

skip() {
  if [ "${CI:-}" = true ]; then
    echo "FAIL: $* (in CI every check must run)"
    exit 1
  fi
  echo "SKIP: $*"
  sh "$source/tests/skip_notes.sh" note "lsp.$what" "$*"
  exit 77
}

case $what in
protocol)
  command -v node >/dev/null || skip "no node"
  [ -d "$source/tests/lsp/node_modules/vscode-languageserver-protocol" ] ||
    skip "no client library: npm ci --prefix tests/lsp"
  exec node --test "$source/tests/lsp/protocol_test.mjs"
  ;;
neovim)
  command -v nvim >/dev/null || skip "no nvim"
  VELDOR_SOURCE_DIR=$source exec timeout 120 nvim --headless -u NONE -i NONE \
    -c "luafile $source/tests/lsp/neovim_test.lua"
  ;;
eglot)
  command -v emacs >/dev/null || skip "no emacs"
  emacs --batch --eval "(require 'eglot)" >/dev/null 2>&1 || skip "no eglot"
  VELDOR_SOURCE_DIR=$source exec timeout 120 emacs --batch \
    -l "$source/tests/lsp/eglot_test.el"
  ;;
*)
  echo "unknown client test $what"
  exit 1
  ;;
esac
