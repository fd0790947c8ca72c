// The .vsix as VS Code gets it: unpacked and read. MOKUJI_VSIX names one
// made by scripts/package-vscode.sh (both platforms' programs required);
// without it one is made here from the Linux build, with the Windows
// programs when MOKUJI_WINDOWS_PROGRAMS names a folder that holds them.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { builtinModules } from 'node:module';
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import yauzl from 'yauzl';
import { programFile, serverProgram, thisPlatform } from '../../src/programs';
import { readSettings } from '../../src/settings';

const here = path.resolve(__dirname, '..', '..');
const repository = path.resolve(here, '..', '..');
const server = process.env.MOKUJI_LSP ?? path.join(repository, 'build', 'src', programFile('mokuji-lsp', process.platform));
const windowsPrograms = process.env.MOKUJI_WINDOWS_PROGRAMS;

interface Entry {
  name: string;
  mode: number;
  data: Buffer;
}

function unpack(file: string): Promise<Entry[]> {
  return new Promise((resolve, reject) =>
    yauzl.open(file, { lazyEntries: true }, (error, zip) => {
      if (error || !zip) return reject(error);
      const entries: Entry[] = [];
      zip.on('entry', (entry: yauzl.Entry) =>
        zip.openReadStream(entry, (e, stream) => {
          if (e || !stream) return reject(e);
          const chunks: Buffer[] = [];
          stream.on('data', (c: Buffer) => chunks.push(c));
          stream.on('end', () => {
            entries.push({ name: entry.fileName, mode: (entry.externalFileAttributes >>> 16) & 0o777, data: Buffer.concat(chunks) });
            zip.readEntry();
          });
        }),
      );
      zip.on('end', () => resolve(entries));
      zip.on('error', reject);
      zip.readEntry();
    }),
  );
}

let work = '';
let vsix = '';
let listed: string[] = [];
let entries: Entry[] = [];
let bundlesWindows = false;

before(async () => {
  work = mkdtempSync(path.join(tmpdir(), 'mokuji-package-'));
  const { packageTo, vsce } = await import(path.join(here, 'scripts', 'stage.mjs'));
  if (process.env.MOKUJI_VSIX) {
    vsix = process.env.MOKUJI_VSIX;
    bundlesWindows = true;
    // vsce ls reads a folder: list the unpacked package's manifest folder.
    entries = await unpack(vsix);
    const folder = path.join(work, 'listed');
    for (const e of entries.filter((e) => e.name.startsWith('extension/'))) {
      const to = path.join(folder, e.name.slice('extension/'.length).replace(/^LICENSE\.txt$/, 'LICENSE'));
      mkdirSync(path.dirname(to), { recursive: true });
      writeFileSync(to, e.data);
    }
    listed = (vsce(folder, 'ls', '--no-dependencies') as string).split('\n').filter((l) => l !== '');
  } else {
    assert.ok(existsSync(server), `no mokuji-lsp at ${server}: build it, or set MOKUJI_LSP`);
    const programs: Record<string, string> = { 'linux-x64': path.dirname(server) };
    if (windowsPrograms && existsSync(path.join(windowsPrograms, 'mokuji-lsp.exe'))) {
      programs['win32-x64'] = windowsPrograms;
      bundlesWindows = true;
    }
    vsix = path.join(work, 'mokuji-vscode.vsix');
    listed = packageTo(vsix, programs);
    entries = await unpack(vsix);
  }
});
after(() => rmSync(work, { recursive: true, force: true }));

const names = () => entries.map((e) => e.name);

test('the package holds the manifest, the grammar, the bundle and the Linux programs', () => {
  for (const name of [
    'extension.vsixmanifest',
    '[Content_Types].xml',
    'extension/package.json',
    'extension/README.md',
    'extension/CHANGELOG.md',
    'extension/LICENSE.txt',
    'extension/language-configuration.json',
    'extension/syntaxes/vb6.tmLanguage.json',
    'extension/syntaxes/vb6-project.tmLanguage.json',
    'extension/dist/extension.js',
    'extension/server/linux-x64/mokuji-lsp',
    'extension/server/linux-x64/mokuji-index',
  ])
    assert.ok(names().includes(name), `${name} in ${names().join(', ')}`);
  for (const program of ['mokuji-lsp', 'mokuji-index'])
    assert.equal(entries.find((e) => e.name === `extension/server/linux-x64/${program}`)!.mode & 0o111, 0o111);
  const manifest = JSON.parse(entries.find((e) => e.name === 'extension/package.json')!.data.toString());
  assert.ok(names().includes(path.posix.join('extension', manifest.main)), 'main is in the package');
});

test('the package holds the Windows programs and the DLLs they load', (t) => {
  if (!bundlesWindows) {
    t.skip('no Windows build given: set MOKUJI_WINDOWS_PROGRAMS, or run scripts/package-vscode.sh');
    return;
  }
  for (const name of ['mokuji-lsp.exe', 'mokuji-index.exe', 'Qt6Core.dll', 'libstdc++-6.dll'])
    assert.ok(names().includes(`extension/server/win32-x64/${name}`), name);
  const exe = entries.find((e) => e.name === 'extension/server/win32-x64/mokuji-lsp.exe')!;
  assert.equal(exe.data.subarray(0, 2).toString(), 'MZ');
});

test('nothing from node_modules or the sources beyond the bundle', () => {
  const extra = names().filter((n) => /node_modules|(^|\/)(src|test|scripts)\/|\.ts$|\.map$|tsconfig/.test(n));
  assert.deepEqual(extra, []);
  // The bundle loads nothing but VS Code and Node's own modules.
  const bundle = entries.find((e) => e.name === 'extension/dist/extension.js')!.data.toString();
  const required = new Set([...bundle.matchAll(/require\("([^"]+)"\)/g)].map((m) => m[1].replace(/^node:/, '')));
  const foreign = [...required].filter((m) => m !== 'vscode' && !builtinModules.includes(m));
  assert.deepEqual(foreign, []);
  assert.ok(required.has('vscode'));
});

test('vsce ls lists what the package holds', () => {
  const packed = names()
    .filter((n) => n.startsWith('extension/'))
    .map((n) => n.slice('extension/'.length))
    .map((n) => (n === 'LICENSE.txt' ? 'LICENSE' : n)); // vsce gives a bare LICENSE its extension
  assert.deepEqual([...packed].sort(), [...listed].sort());
});

test('the unpacked extension finds and runs its own server', { skip: process.platform !== 'linux' && 'the bundled Linux server' }, () => {
  const root = path.join(work, 'unpacked');
  for (const e of entries.filter((e) => e.name.startsWith('extension/server/'))) {
    const to = path.join(root, e.name.slice('extension/'.length));
    mkdirSync(path.dirname(to), { recursive: true });
    writeFileSync(to, e.data, { mode: e.mode });
  }
  const chosen = serverProgram(readSettings(() => undefined), root, thisPlatform());
  assert.ok('program' in chosen);
  const version = execFileSync(chosen.program, ['--version'], { encoding: 'utf8' });
  assert.match(version, /mokuji-lsp \d+\.\d+\.\d+/);
  const manifest = JSON.parse(entries.find((e) => e.name === 'extension/package.json')!.data.toString());
  assert.ok(version.includes(manifest.version), `${version} is ${manifest.version}`);
});
