// Bundles the extension into dist/extension.js (everything but `vscode`,
// which VS Code provides) and the unit tests into out/test/.
import { build } from 'esbuild';
import { readdirSync } from 'fs';

await build({
  entryPoints: ['src/extension.ts'],
  outfile: 'dist/extension.js',
  bundle: true,
  platform: 'node',
  format: 'cjs',
  target: 'node18',
  external: ['vscode'],
  minify: true,
  logLevel: 'warning',
});

const tests = readdirSync('test/unit').filter((name) => name.endsWith('.test.ts'));
await build({
  entryPoints: tests.map((name) => `test/unit/${name}`),
  outdir: 'out/test',
  bundle: true,
  platform: 'node',
  format: 'cjs',
  target: 'node18',
  // The tests load the protocol packages from node_modules, the same copies
  // vscode-languageclient uses.
  packages: 'external',
  logLevel: 'warning',
});
