// Bundles one of the extension's scripts with its language client, by
// esbuild's own API, which can say where `./engine.js` comes from: for
// node it stays a file of its own beside the script (out/engine.js); for
// a browser, which loads one script alone, the ENGINE given is bundled in.
//
//   node bundle.mjs ESBUILD_DIR ENTRY OUT METAFILE node|browser [ENGINE]
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';

const [esbuildDir, entry, outfile, metafile, platform, engine] = process.argv.slice(2);
const esbuild = createRequire(path.join(path.resolve(esbuildDir), 'package.json'))('esbuild');

// Where ./engine.js, as the extension's modules name it, is taken from.
const engineFile = {
  name: 'engine',
  setup(build) {
    build.onResolve({ filter: /^\.\/engine\.js$/ }, () =>
      (engine ? { path: path.resolve(engine) } : { path: './engine.js', external: true }));
  },
};

const result = await esbuild.build({
  entryPoints: [entry],
  outfile,
  bundle: true,
  platform,
  format: 'cjs',
  target: platform === 'node' ? 'node18' : 'es2020',
  charset: 'utf8',
  external: ['vscode'],
  logLevel: 'warning',
  metafile: true,
  plugins: [engineFile],
});
fs.writeFileSync(metafile, JSON.stringify(result.metafile));
