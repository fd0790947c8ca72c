// The real mokuji-lsp, started as the extension starts it and spoken to
// through the protocol packages vscode-languageclient is built on.
import assert from 'node:assert/strict';
import { ChildProcess, spawn, spawnSync } from 'node:child_process';
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import {
  createProtocolConnection,
  DefinitionRequest,
  DocumentSymbolRequest,
  InitializeRequest,
  Location,
  LogMessageNotification,
  ProtocolConnection,
  ShowMessageNotification,
  StreamMessageReader,
  StreamMessageWriter,
  SymbolInformation,
  WorkspaceSymbolRequest,
} from 'vscode-languageserver-protocol/node';
import { programFile, serverExecutable, tagsInvocation, tagsOutcome } from '../../src/programs';
import { initializationOptions, readSettings } from '../../src/settings';
import { ServerReport } from '../../src/status';

const repository = path.resolve(__dirname, '..', '..', '..', '..');
const server = process.env.MOKUJI_LSP ?? path.join(repository, 'build', 'src', programFile('mokuji-lsp', process.platform));
const index = process.env.MOKUJI_INDEX ?? path.join(path.dirname(server), programFile('mokuji-index', process.platform));

let folder = '';
before(() => {
  assert.ok(existsSync(server), `no mokuji-lsp at ${server}: build it, or set MOKUJI_LSP`);
  // A folder with a Japanese name, holding the CP932 project.
  folder = path.join(mkdtempSync(path.join(tmpdir(), 'mokuji-vscode-')), '受注管理');
  cpSync(path.join(__dirname, '..', '..', 'test', 'fixtures', 'cp932'), folder, { recursive: true });
});
after(() => rmSync(path.dirname(folder), { recursive: true, force: true }));

interface Session {
  connection: ProtocolConnection;
  process: ChildProcess;
  logs: string[];
  report: ServerReport;
  shown: Promise<string>;
  initialize: Awaited<ReturnType<ProtocolConnection['sendRequest']>>;
}

async function start(values: Record<string, unknown>): Promise<Session> {
  const settings = readSettings((key) => values[key]);
  const executable = serverExecutable(server);
  // Not a Japanese locale: the names must come through by the code page alone.
  const env = { ...executable.options.env, LC_ALL: 'en_US.UTF-8', LANG: 'en_US.UTF-8' };
  // vscode-languageclient starts it in the workspace folder.
  const child = spawn(executable.command, executable.args, { ...executable.options, env, cwd: folder });
  const connection = createProtocolConnection(
    new StreamMessageReader(child.stdout!),
    new StreamMessageWriter(child.stdin!),
  );
  const logs: string[] = [];
  const report = new ServerReport();
  connection.onNotification(LogMessageNotification.type, (p) => {
    logs.push(p.message);
    report.logged(p.message);
  });
  const shown = new Promise<string>((resolve) =>
    connection.onNotification(ShowMessageNotification.type, (p) => {
      report.shown(p.message);
      resolve(p.message);
    }),
  );
  connection.listen();
  const uri = pathToFileURL(folder).href;
  const initialize = await connection.sendRequest(InitializeRequest.type, {
    processId: process.pid,
    rootUri: uri,
    workspaceFolders: [{ uri, name: path.basename(folder) }],
    capabilities: {
      general: { positionEncodings: ['utf-16'] },
      textDocument: { documentSymbol: { hierarchicalDocumentSymbolSupport: true } },
    },
    initializationOptions: initializationOptions(settings),
  });
  await connection.sendNotification('initialized', {});
  return { connection, process: child, logs, report, shown, initialize };
}

async function stop(session: Session): Promise<number | null> {
  const exited = new Promise<number | null>((resolve) => session.process.on('exit', resolve));
  await session.connection.sendRequest('shutdown');
  await session.connection.sendNotification('exit');
  const code = await exited;
  session.connection.dispose();
  return code;
}

const fileOf = (uri: string) => fileURLToPath(uri);

test('the bundled server reads the CP932 project with the options the extension sends', { timeout: 30000 }, async () => {
  const session = await start({});
  try {
    const capabilities = (session.initialize as { capabilities: Record<string, any> }).capabilities;
    assert.ok(capabilities.semanticTokensProvider.legend.tokenTypes.length > 0, 'a semantic tokens legend');
    assert.equal(capabilities.positionEncoding, 'utf-16');

    const symbols = (await session.connection.sendRequest(WorkspaceSymbolRequest.type, {
      query: '合計',
    })) as SymbolInformation[];
    const total = symbols.find((s) => s.name === '合計金額');
    assert.ok(total, `合計金額 among ${JSON.stringify(symbols.map((s) => s.name))}`);
    assert.equal(fileOf(total.location.uri), path.join(folder, '共通.bas'));
    assert.equal(total.location.range.start.line, 4);

    const common = pathToFileURL(path.join(folder, '共通.bas')).href;
    const outline = (await session.connection.sendRequest(DocumentSymbolRequest.type, {
      textDocument: { uri: common },
    })) as { name: string }[];
    assert.deepEqual(outline.map((s) => s.name), ['合計金額']);

    // The editor opens the file in Shift-JIS and sends its text.
    const orders = path.join(folder, '受注処理.bas');
    const text = new TextDecoder('shift_jis').decode(readFileSync(orders));
    const ordersUri = pathToFileURL(orders).href;
    await session.connection.sendNotification('textDocument/didOpen', {
      textDocument: { uri: ordersUri, languageId: 'vb6', version: 1, text },
    });
    const lines = text.split('\r\n');
    const line = lines.findIndex((l) => l.includes('= 合計金額('));
    const character = lines[line].indexOf('合計金額') + 2;
    const definition = (await session.connection.sendRequest(DefinitionRequest.type, {
      textDocument: { uri: ordersUri },
      position: { line, character },
    })) as Location | Location[];
    const places = Array.isArray(definition) ? definition : [definition];
    assert.equal(places.length, 1);
    assert.equal(fileOf(places[0].uri), path.join(folder, '共通.bas'));
    assert.equal(places[0].range.start.line, 4);

    // The one message of the load, in the server's locale language, and the status from the log.
    const message = await session.shown;
    assert.equal(message, '1 file listed in projects cannot be read');
    assert.ok(
      session.logs.includes(`${path.join(folder, '受注.vbp')}: 932 (chosen by --code-page or codePage)`),
      session.logs.join('\n'),
    );
    assert.ok(session.logs.some((l) => l.includes('欠落.bas')), 'the unreadable file is a log line');
    assert.equal(session.report.projectCount, 1);
    assert.equal(session.report.text(932), '$(book) VB6: 1 project · CP932 · $(warning) 1 file listed in projects cannot be read');
  } finally {
    assert.equal(await stop(session), 0);
  }
});

test('mokuji.codePage reaches the server', { timeout: 30000 }, async () => {
  // Read as CP1252 the same bytes give other names: the server took the option.
  const session = await start({ codePage: 1252 });
  try {
    const symbols = (await session.connection.sendRequest(WorkspaceSymbolRequest.type, {
      query: '合計',
    })) as SymbolInformation[];
    assert.deepEqual(symbols, []);
    await session.shown;
    assert.ok(session.logs.some((l) => l.endsWith(': 1252 (chosen by --code-page or codePage)')), session.logs.join('\n'));
  } finally {
    assert.equal(await stop(session), 0);
  }
});

test('the Write tags file command runs mokuji-index as the extension does', { timeout: 30000 }, () => {
  assert.ok(existsSync(index), `no mokuji-index at ${index}`);
  const run = tagsInvocation(index, folder, 932);
  const result = spawnSync(run.command, run.args, { cwd: run.cwd, env: { ...process.env, LC_ALL: 'en_US.UTF-8' }, encoding: 'utf8' });
  // The project lists a file that is not there: the tags of the rest are written all the same.
  const outcome = tagsOutcome(run.output, result.status ?? -1, result.stderr, existsSync(run.output));
  assert.equal(outcome.level, 'warning');
  assert.match(outcome.message, /欠落\.bas not found$/);
  const tags = readFileSync(run.output, 'utf8');
  assert.match(tags, /^合計金額\t共通\.bas\t/m);
  assert.match(tags, /^Main\t受注処理\.bas\t/m);
});
