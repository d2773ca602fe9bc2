#!/usr/bin/env bash
# Every release artifact, in dist/: the Debian packages for amd64 and
# arm64, the Windows zip, the web page's zip, the VS Code extension
# (.vsix, made by the web preset), and SHA256SUMS over them.
# Each comes from its preset, configured afresh in a folder of its own
# under build-dist/ (the tests left out), and cpack. The time stamps are
# the last commit's (SOURCE_DATE_EPOCH, unless set), so the same commit
# gives the same bytes wherever and whenever it is built.
# usage: ./dist.sh
set -euo pipefail
cd "$(dirname "$0")"

export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
# Debian's emscripten finds its JavaScript modules through NODE_PATH
# when node is not Debian's own.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
# cpack makes the folders of a package with the umask, whatever the
# install asks; Debian's own package builds set this one too.
umask 022

rm -rf dist build-dist
mkdir dist build-dist
# The page's script is bundled from the packages web/package-lock.json
# pins, installed afresh.
npm ci --prefix web --no-audit --no-fund >/dev/null
# The VS Code extension's client and vsce, which packages it.
npm ci --prefix editors/vscode --no-audit --no-fund >/dev/null
for preset in default arm64 windows web; do
  echo "== $preset"
  build=build-dist/$preset
  cmake --preset "$preset" -B "$build" -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$build"
  cpack --config "$build/CPackConfig.cmake" -B "$build/packages" >/dev/null
  # Each preset packages one file: a .deb or a .zip.
  made=$(find "$build/packages" -maxdepth 1 -type f \
    \( -name '*.deb' -o -name '*.zip' \))
  if [ "$(echo "$made" | grep -c .)" -ne 1 ]; then
    echo "dist: preset $preset packaged: ${made:-nothing}" >&2
    exit 1
  fi
  mv "$made" dist/
done
vsix=$(find build-dist/web/editors/vscode -maxdepth 1 -type f -name '*.vsix')
if [ "$(echo "$vsix" | grep -c .)" -ne 1 ]; then
  echo "dist: the web preset made no single .vsix: ${vsix:-none}" >&2
  exit 1
fi
mv "$vsix" dist/
(cd dist && sha256sum -- *.deb *.zip *.vsix >SHA256SUMS)
echo "== dist/"
cat dist/SHA256SUMS
