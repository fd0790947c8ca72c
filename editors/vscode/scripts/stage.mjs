// Lays out what goes into the .vsix in a folder of its own, so that nothing
// from node_modules or the sources can slip in, and runs vsce there.
//   node scripts/stage.mjs OUT.vsix [--linux DIR] [--win32 DIR]
// DIR holds that platform's mokuji-lsp and mokuji-index (and, for Windows,
// the DLLs they load); a platform left out is not bundled.
import { execFileSync } from 'node:child_process';
import { chmodSync, cpSync, existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(path.dirname(fileURLToPath(import.meta.url)));
const repository = path.dirname(path.dirname(here));

export function stage(folder, programs) {
  for (const file of [
    'package.json',
    'README.md',
    'CHANGELOG.md',
    'language-configuration.json',
    'project-language-configuration.json',
    'syntaxes',
    'dist/extension.js',
  ])
    cpSync(path.join(here, file), path.join(folder, file), { recursive: true });
  cpSync(path.join(repository, 'LICENSE'), path.join(folder, 'LICENSE'));
  for (const [target, from] of Object.entries(programs)) {
    const to = path.join(folder, 'server', target);
    mkdirSync(to, { recursive: true });
    const exe = target.startsWith('win32') ? '.exe' : '';
    for (const name of ['mokuji-lsp', 'mokuji-index']) {
      const file = path.join(from, name + exe);
      if (!existsSync(file)) throw new Error(`${file} is missing`);
      cpSync(file, path.join(to, name + exe));
      chmodSync(path.join(to, name + exe), 0o755);
    }
    for (const dll of readdirSync(from).filter((f) => f.toLowerCase().endsWith('.dll')))
      cpSync(path.join(from, dll), path.join(to, dll));
  }
}

/** vsce's own command line, from this package's node_modules. */
export function vsce(folder, ...args) {
  const bin = path.join(here, 'node_modules', '@vscode', 'vsce', 'vsce');
  return execFileSync(process.execPath, [bin, ...args], { cwd: folder, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
}

export function packageTo(out, programs) {
  const folder = mkdtempSync(path.join(tmpdir(), 'mokuji-vsix-'));
  try {
    stage(folder, programs);
    // Everything is bundled into dist/: vsce must not add node_modules.
    vsce(folder, 'package', '--no-dependencies', '--allow-missing-repository', '--out', path.resolve(out));
    return vsce(folder, 'ls', '--no-dependencies')
      .split('\n')
      .filter((l) => l !== '');
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [out, ...rest] = process.argv.slice(2);
  if (!out) {
    console.error('usage: node scripts/stage.mjs OUT.vsix [--linux DIR] [--win32 DIR]');
    process.exit(2);
  }
  const programs = {};
  for (let i = 0; i < rest.length; i += 2) {
    const target = { '--linux': 'linux-x64', '--win32': 'win32-x64' }[rest[i]];
    if (!target || !rest[i + 1]) throw new Error(`unknown argument ${rest[i]}`);
    programs[target] = path.resolve(rest[i + 1]);
  }
  for (const file of packageTo(out, programs)) console.log(file);
}
