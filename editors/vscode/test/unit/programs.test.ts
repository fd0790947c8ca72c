import assert from 'node:assert/strict';
import { mkdtempSync, statSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import {
  ensureExecutable,
  indexProgram,
  Platform,
  serverProgram,
  tagsInvocation,
  tagsOutcome,
  targetOf,
} from '../../src/programs';
import { readSettings } from '../../src/settings';

const root = path.join(path.sep, 'ext');
const linux: Platform = { platform: 'linux', arch: 'x64', home: '/home/me' };
const windows: Platform = { platform: 'win32', arch: 'x64', home: 'C:\\Users\\me' };
const settings = (values: Record<string, unknown> = {}) => readSettings((key) => values[key]);

test('the target for each platform', async (t) => {
  const cases: [NodeJS.Platform, string, string | undefined][] = [
    ['linux', 'x64', 'linux-x64'],
    ['win32', 'x64', 'win32-x64'],
    ['linux', 'arm64', undefined],
    ['darwin', 'x64', undefined],
    ['win32', 'ia32', undefined],
  ];
  for (const [platform, arch, target] of cases)
    await t.test(`${platform}-${arch}`, () => assert.equal(targetOf(platform, arch), target));
});

test('the bundled server is the one for the platform', () => {
  assert.deepEqual(serverProgram(settings(), root, linux), {
    program: path.join(root, 'server', 'linux-x64', 'mokuji-lsp'),
  });
  assert.deepEqual(serverProgram(settings(), root, windows), {
    program: path.join(root, 'server', 'win32-x64', 'mokuji-lsp.exe'),
  });
  const none = serverProgram(settings(), root, { platform: 'darwin', arch: 'arm64', home: '/' });
  assert.ok('error' in none && /mokuji\.serverPath/.test(none.error));
});

test('mokuji.serverPath wins over the bundled server', async (t) => {
  const cases: [string, Platform, string][] = [
    ['/opt/bin/mokuji-lsp', linux, '/opt/bin/mokuji-lsp'],
    ['~/bin/mokuji-lsp', linux, path.join('/home/me', 'bin', 'mokuji-lsp')],
    ['mokuji-lsp', linux, 'mokuji-lsp'],
  ];
  for (const [given, at, program] of cases)
    await t.test(given, () => assert.deepEqual(serverProgram(settings({ serverPath: given }), root, at), { program }));
  // Set, it is used even where nothing is bundled.
  assert.deepEqual(serverProgram(settings({ serverPath: '/x/mokuji-lsp' }), root, { platform: 'darwin', arch: 'arm64', home: '/' }), {
    program: '/x/mokuji-lsp',
  });
});

test('mokuji-index goes with the server', async (t) => {
  const cases: [string, Platform, string][] = [
    ['', linux, path.join(root, 'server', 'linux-x64', 'mokuji-index')],
    ['', windows, path.join(root, 'server', 'win32-x64', 'mokuji-index.exe')],
    ['/opt/bin/mokuji-lsp', linux, path.join('/opt/bin', 'mokuji-index')],
    ['mokuji-lsp', linux, 'mokuji-index'],
  ];
  for (const [serverPath, at, program] of cases)
    await t.test(`${serverPath || 'bundled'} on ${at.platform}`, () =>
      assert.deepEqual(indexProgram(settings({ serverPath }), root, at), { program }));
});

test('the tags file is written at the folder root in the chosen code page', () => {
  const run = tagsInvocation('/ext/mokuji-index', '/home/user/受注', 1252);
  assert.equal(run.output, path.join('/home/user/受注', 'tags'));
  assert.equal(run.cwd, '/home/user/受注');
  assert.deepEqual(run.args, ['--code-page', '1252', '-o', path.join('/home/user/受注', 'tags'), '/home/user/受注']);
});

test('a bundled program that lost its execute bit gets it back', { skip: process.platform === 'win32' }, () => {
  const dir = mkdtempSync(path.join(tmpdir(), 'mokuji-programs-'));
  try {
    const program = path.join(dir, 'mokuji-lsp');
    writeFileSync(program, '#!/bin/sh\n', { mode: 0o644 });
    assert.equal(ensureExecutable(program, 'linux'), undefined);
    assert.equal(statSync(program).mode & 0o111, 0o111);
    const missing = ensureExecutable(path.join(dir, 'gone'), 'linux');
    assert.match(missing ?? '', /gone cannot be used/);
    assert.match(ensureExecutable(dir, 'linux') ?? '', /is not a file/);
    // A bare name is looked up on PATH when started: nothing to check here.
    assert.equal(ensureExecutable('mokuji-lsp', 'linux'), undefined);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('what the user is told after mokuji-index', async (t) => {
  const cases: [string, number, string, boolean, string, string][] = [
    ['written', 0, '', true, 'info', 'Wrote /p/tags'],
    ['written, a file missing', 1, 'mokuji-index: /p/a.bas not found\nmokuji-index: /p/b.bas not found\n', true, 'warning', 'Wrote /p/tags, but mokuji-index: /p/a.bas not found'],
    ['not written', 1, 'mokuji-index: cannot write /p/tags\n', false, 'error', 'mokuji-index: cannot write /p/tags'],
    ['not started', -1, '', false, 'error', 'mokuji-index failed (exit status -1)'],
  ];
  for (const [name, code, stderr, written, level, message] of cases)
    await t.test(name, () => assert.deepEqual(tagsOutcome('/p/tags', code, stderr, written), { level, message }));
});
