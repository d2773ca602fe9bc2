#!/usr/bin/env bash
# Runs one test of the editors' files (editors/) in the real editor, with
# the files where the package installs them: the build's install tree is
# put under a scratch root, and the editor is pointed at its folders.
# usage: run_editor_test.sh vim|nvim|emacs|vscode BUILD_DIR SOURCE_DIR
#   vim, nvim: the syntax over the token cases (tests/token_cases.json),
#     detection, the ftplugin and :compiler's quickfix with its types;
#     nvim also the Lua module, which starts one server for a folder;
#   emacs: font-lock over the token cases, detection, imenu, compile's
#     messages and the Eglot entry;
#   vscode: the extension's pieces under node (editors/vscode/test/), its
#     TextMate grammar over the token cases with the library VS Code
#     uses, once npm ci in editors/vscode has installed it.
# An editor that is missing here is a skip (status 77, which ctest reports
# as skipped), except in CI, which is meant to run every one.
set -euo pipefail
what=$1 build=$(cd "$2" && pwd) source=$(cd "$3" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

skip() {
  if [ "${CI:-}" = true ]; then
    echo "FAIL: $* (in CI every check must run)"
    exit 1
  fi
  echo "SKIP: $*"
  sh "$source/tests/skip_notes.sh" note "editors.$what" "$*"
  exit 77
}

command -v node >/dev/null || skip "no node"
if [ "$what" = vscode ]; then
  [ -d "$source/editors/vscode/node_modules/vscode-textmate" ] ||
    skip "no editors/vscode/node_modules: npm ci --prefix editors/vscode"
  # The checker, which the problem matcher reads, from the build.
  PATH=$build:$PATH exec timeout 120 node --test "$source"/editors/vscode/test/*_test.mjs
fi
command -v "$what" >/dev/null || skip "no $what"
DESTDIR="$tmp/root" cmake --install "$build" --prefix /usr >/dev/null
VELDOR_CASE_COUNT=$(node "$source/tests/editors/token_spans.mjs" \
  "$source/tests/token_cases.json" "$tmp/cases")
VELDOR_CASES=$tmp/cases VELDOR_SOURCE_DIR=$source VELDOR_BUILD_DIR=$build
VELDOR_SCRATCH=$tmp
export VELDOR_CASE_COUNT VELDOR_CASES VELDOR_SOURCE_DIR VELDOR_BUILD_DIR VELDOR_SCRATCH
# The commands the editors run by their names, from the build.
export PATH=$build:$PATH
share=$tmp/root/usr/share

case $what in
vim)
  export VELDOR_RUNTIME=$share/vim/vimfiles
  for test in syntax_test.vim vim_test.vim; do
    timeout 120 vim -N -u NONE -i NONE -es -S "$source/tests/editors/$test" ||
      { echo "FAIL: $test in Vim: status $?"; exit 1; }
  done
  ;;
nvim)
  export VELDOR_RUNTIME=$share/nvim/site
  for test in syntax_test.vim vim_test.vim; do
    timeout 120 nvim --headless -u NONE -i NONE -S "$source/tests/editors/$test" ||
      { echo "FAIL: $test in Neovim: status $?"; exit 1; }
  done
  timeout 120 nvim --headless -u NONE -i NONE \
    -c "luafile $source/tests/editors/neovim_module_test.lua" ||
    { echo "FAIL: neovim_module_test.lua: status $?"; exit 1; }
  ;;
emacs)
  export VELDOR_LISP=$share/emacs/site-lisp
  timeout 120 emacs --batch -Q -l "$source/tests/editors/emacs_test.el" ||
    { echo "FAIL: emacs_test.el: status $?"; exit 1; }
  ;;
*)
  echo "unknown editor test $what"
  exit 1
  ;;
esac
echo "ok: $what"
