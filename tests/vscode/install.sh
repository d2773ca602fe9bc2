#!/bin/sh
# Installs VS Code itself, as code-server from the npm registry at the
# version package-lock.json pins, into tests/vscode/node_modules, for the
# extension's test in the real editor. The package's own install script
# downloads from outside the registry and builds in place; its steps are
# done here one by one instead: the locked packages without their
# scripts, the editor's native modules built from source against the
# installed node's headers, Debian's ripgrep where the editor looks for
# its own, and the links and trimmed packages the script would make.
# Nothing is cached outside this folder.
set -eu
cd "$(dirname "$0")"
here=$PWD

# npm's cache stays in the tree, and node-gyp's below.
export npm_config_cache="$here/.cache/npm"
# The headers of the node that runs the editor, not a download.
nodedir=$(dirname "$(dirname "$(command -v node)")")
if [ ! -f "$nodedir/include/node/node_api.h" ]; then
  echo "install.sh: no node headers under $nodedir/include/node" >&2
  exit 1
fi
if [ "$(node -p 'process.versions.node.split(".")[0]')" != 20 ]; then
  echo "install.sh: code-server 4.100.3 runs on node 20, not $(node -v)" >&2
  exit 1
fi
gyp="$(dirname "$(readlink -f "$(command -v npm)")")/../node_modules/node-gyp/bin/node-gyp.js"
if [ ! -f "$gyp" ]; then
  gyp=$(command -v node-gyp)
fi
jobs=${VELDOR_BUILD_JOBS:-4}

# Builds the native module in folder $1 from source.
build_native() {
  (cd "$1" && node "$gyp" rebuild --nodedir="$nodedir" \
    --devdir="$here/.cache/node-gyp" --jobs="$jobs" --loglevel=warn)
}

npm ci --ignore-scripts --no-audit --no-fund
server=$here/node_modules/code-server
editor=$server/lib/vscode

# The server's password hashing, which --auth none never calls but the
# server loads.
(cd "$here/node_modules/argon2" &&
  node "$here/node_modules/@mapbox/node-pre-gyp/bin/node-pre-gyp" install \
    --fallback-to-build --build-from-source --nodedir="$nodedir" \
    --devdir="$here/.cache/node-gyp" --jobs="$jobs" --loglevel=warn)

# The editor's own packages, locked by its shrinkwrap file.
(cd "$editor" && npm install --omit=dev --ignore-scripts --no-audit --no-fund)
# Those the package's script would build, but the Windows-only ones;
# node-pty's own script after its build only tidies the build folder and
# places Windows' files.
for module in kerberos @parcel/watcher @vscode/deviceid @vscode/spdlog \
  native-watchdog node-pty; do
  build_native "$editor/node_modules/$module"
done

# Search runs ripgrep from the package's bin folder, which its install
# script would have downloaded.
rg=$(command -v rg) || { echo "install.sh: ripgrep is not installed" >&2; exit 1; }
mkdir -p "$editor/node_modules/@vscode/ripgrep/bin"
ln -sf "$rg" "$editor/node_modules/@vscode/ripgrep/bin/rg"

# What the package's install script does once its packages are in.
rm -rf "$editor/node_modules.asar"
ln -s node_modules "$editor/node_modules.asar"
ln -sf code-linux.sh "$editor/bin/remote-cli/code-server"
ln -sf browser-linux.sh "$editor/bin/helpers/browser.sh"
(cd "$editor/extensions" &&
  npm install --omit=dev --ignore-scripts --no-audit --no-fund &&
  node postinstall.mjs >/dev/null)

# The editor starts and knows its version.
XDG_CONFIG_HOME="$here/.cache" XDG_DATA_HOME="$here/.cache" \
  node "$server/out/node/entry.js" --version
