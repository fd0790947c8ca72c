import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import {
  codePages,
  encodingOfCodePage,
  initializationOptions,
  readSettings,
} from '../../src/settings';
import pkg from '../../package.json';

const from = (values: Record<string, unknown>) => readSettings((key) => values[key]);

test('settings become the server options', async (t) => {
  const cases: [string, Record<string, unknown>, { serverPath: string; codePage: number; trace: string }][] = [
    ['nothing set', {}, { serverPath: '', codePage: 932, trace: 'off' }],
    ['a code page', { codePage: 1252 }, { serverPath: '', codePage: 1252, trace: 'off' }],
    ['a server path, trimmed', { serverPath: '  /opt/mokuji-lsp ' }, { serverPath: '/opt/mokuji-lsp', codePage: 932, trace: 'off' }],
    ['a trace level', { 'trace.server': 'verbose' }, { serverPath: '', codePage: 932, trace: 'verbose' }],
    ['a code page as text', { codePage: '1252' }, { serverPath: '', codePage: 932, trace: 'off' }],
    ['a fractional code page', { codePage: 932.5 }, { serverPath: '', codePage: 932, trace: 'off' }],
    ['a negative code page', { codePage: -1 }, { serverPath: '', codePage: 932, trace: 'off' }],
    ['an unknown trace level', { 'trace.server': 'loud' }, { serverPath: '', codePage: 932, trace: 'off' }],
    ['a path that is not text', { serverPath: 42 }, { serverPath: '', codePage: 932, trace: 'off' }],
  ];
  for (const [name, values, expected] of cases)
    await t.test(name, () => assert.deepEqual(from(values), expected));
});

test('the code page is the initialization option the server reads', () => {
  assert.deepEqual(initializationOptions(from({})), { codePage: 932 });
  assert.deepEqual(initializationOptions(from({ codePage: 65001 })), { codePage: 65001 });
});

test('each code page offered has an editor encoding', async (t) => {
  const cases: [number, string | undefined][] = [
    [932, 'shiftjis'],
    [1252, 'windows1252'],
    [936, 'gbk'],
    [65001, 'utf8'],
    [437, undefined],
  ];
  for (const [page, encoding] of cases)
    await t.test(String(page), () => assert.equal(encodingOfCodePage(page), encoding));
  for (const page of codePages) assert.ok(encodingOfCodePage(page), `code page ${page}`);
});

test('the manifest offers the same code pages and defaults', () => {
  const properties = pkg.contributes.configuration.properties;
  assert.deepEqual(properties['mokuji.codePage'].enum, [...codePages]);
  assert.equal(properties['mokuji.codePage'].default, 932);
  assert.equal(properties['mokuji.serverPath'].default, '');
  assert.equal(properties['mokuji.trace.server'].default, 'off');
  // The editor's default encoding of these files agrees with the default code page.
  for (const language of ['[vb6]', '[vb6-project]'] as const) {
    const defaults = pkg.contributes.configurationDefaults[language];
    assert.equal(defaults['files.encoding'], encodingOfCodePage(932));
    assert.equal(defaults['files.autoGuessEncoding'], false);
  }
});

test('the manifest gives every VB file its language', () => {
  const languages = Object.fromEntries(pkg.contributes.languages.map((l) => [l.id, l.extensions]));
  assert.deepEqual(languages['vb6'], ['.bas', '.frm', '.cls', '.ctl', '.pag', '.dsr', '.dob']);
  assert.deepEqual(languages['vb6-project'], ['.vbp', '.vbg']);
  // VS Code's own Visual Basic language claims .bas too: the defaults say which wins.
  const associations: Record<string, string> =
    pkg.contributes.configurationDefaults['files.associations'];
  for (const extension of languages['vb6']) assert.equal(associations[`*${extension}`], 'vb6');
  for (const extension of languages['vb6-project'])
    assert.equal(associations[`*${extension}`], 'vb6-project');
  const commands = pkg.contributes.commands.map((c) => c.command).sort();
  assert.deepEqual(commands, ['mokuji.restartServer', 'mokuji.writeTags']);
});

test("the extension's version is the programs'", () => {
  const cmake = readFileSync(path.resolve(__dirname, '..', '..', '..', '..', 'CMakeLists.txt'), 'utf8');
  assert.equal(pkg.version, /^project\(mokuji VERSION ([0-9.]+)/m.exec(cmake)?.[1]);
});
