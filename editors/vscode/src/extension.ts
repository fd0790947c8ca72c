// The VS Code side: starts mokuji-lsp with the settings, keeps the editor's
// encoding of the VB files in step with the server's code page, and shows
// what the server loaded. Everything the server answers goes through
// vscode-languageclient untouched.

import { execFile } from 'child_process';
import { statSync } from 'fs';
import * as vscode from 'vscode';
import {
  LanguageClient,
  LanguageClientOptions,
  LogMessageParams,
  MessageType,
  ShowMessageParams,
} from 'vscode-languageclient/node';
import {
  ensureExecutable,
  indexProgram,
  Outcome,
  serverExecutable,
  serverProgram,
  tagsInvocation,
  tagsOutcome,
  thisPlatform,
} from './programs';
import {
  encodingOfCodePage,
  initializationOptions,
  projectLanguage,
  readSettings,
  Settings,
  sourceLanguage,
} from './settings';
import { ServerReport } from './status';

let client: LanguageClient | undefined;

function currentSettings(): Settings {
  const config = vscode.workspace.getConfiguration('mokuji');
  return readSettings((key) => config.get(key));
}

// A code page chosen by the user is also the editor's encoding for the VB
// files, at the same level (user or workspace) where it was chosen.
async function followCodePage(settings: Settings): Promise<void> {
  const encoding = encodingOfCodePage(settings.codePage);
  const chosen = vscode.workspace.getConfiguration('mokuji').inspect<number>('codePage');
  if (encoding === undefined || chosen === undefined) return;
  let target: vscode.ConfigurationTarget;
  if (chosen.workspaceValue !== undefined) target = vscode.ConfigurationTarget.Workspace;
  else if (chosen.globalValue !== undefined) target = vscode.ConfigurationTarget.Global;
  else return; // the defaults already agree: 932 and shiftjis
  for (const languageId of [sourceLanguage, projectLanguage]) {
    const files = vscode.workspace.getConfiguration('files', { languageId });
    if (files.get('encoding') !== encoding) await files.update('encoding', encoding, target, true);
  }
}

export async function activate(context: vscode.ExtensionContext): Promise<void> {
  const output = vscode.window.createOutputChannel('MOKUJI');
  const report = new ServerReport();
  const status = vscode.window.createStatusBarItem(vscode.StatusBarAlignment.Left, 10);
  status.command = 'mokuji.showLog';
  context.subscriptions.push(output, status);

  const showStatus = (settings: Settings) => {
    status.text = report.text(settings.codePage);
    status.tooltip = report.tooltip(settings.codePage);
    status.show();
  };

  const start = async (): Promise<void> => {
    const settings = currentSettings();
    report.clear();
    showStatus(settings);
    const chosen = serverProgram(settings, context.extensionPath, thisPlatform());
    const problem =
      'error' in chosen ? chosen.error : ensureExecutable(chosen.program, process.platform);
    if ('error' in chosen || problem !== undefined) {
      output.appendLine(problem ?? '');
      void vscode.window.showErrorMessage(`MOKUJI: ${problem ?? ''}`);
      return;
    }
    const clientOptions: LanguageClientOptions = {
      documentSelector: [
        { scheme: 'file', language: sourceLanguage },
        { scheme: 'untitled', language: sourceLanguage },
        // The server checks the project files' lines too.
        { scheme: 'file', language: projectLanguage },
      ],
      initializationOptions: initializationOptions(settings),
      outputChannel: output,
    };
    client = new LanguageClient('mokuji', 'MOKUJI', serverExecutable(chosen.program), clientOptions);
    client.onNotification('window/logMessage', (params: LogMessageParams) => {
      report.logged(params.message);
      output.appendLine(params.message);
      showStatus(settings);
    });
    client.onNotification('window/showMessage', (params: ShowMessageParams) => {
      report.shown(params.message);
      showStatus(settings);
      if (params.type === MessageType.Error) void vscode.window.showErrorMessage(params.message);
      else if (params.type === MessageType.Warning) void vscode.window.showWarningMessage(params.message);
      else void vscode.window.showInformationMessage(params.message);
    });
    await client.start();
  };

  const stop = async (): Promise<void> => {
    const running = client;
    client = undefined;
    if (running !== undefined) await running.stop();
  };

  const restart = async (): Promise<void> => {
    await stop();
    await start();
  };

  const writeTags = async (): Promise<void> => {
    const settings = currentSettings();
    const chosen = indexProgram(settings, context.extensionPath, thisPlatform());
    const folders = vscode.workspace.workspaceFolders ?? [];
    if ('error' in chosen) {
      void vscode.window.showErrorMessage(`MOKUJI: ${chosen.error}`);
      return;
    }
    if (folders.length === 0) {
      void vscode.window.showWarningMessage('MOKUJI: open the folder of a VB project first.');
      return;
    }
    ensureExecutable(chosen.program, process.platform);
    for (const folder of folders) {
      const run = tagsInvocation(chosen.program, folder.uri.fsPath, settings.codePage);
      output.appendLine(`${run.command} ${run.args.join(' ')}`);
      const started = Date.now();
      const outcome = await new Promise<Outcome>((resolve) =>
        execFile(run.command, run.args, { cwd: run.cwd }, (error, stdout, stderr) => {
          if (stdout) output.appendLine(stdout.trimEnd());
          if (stderr) output.appendLine(stderr.trimEnd());
          let written = false;
          try {
            written = statSync(run.output).mtimeMs >= started - 1000;
          } catch {
            // not written
          }
          const code = error === null ? 0 : typeof error.code === 'number' ? error.code : -1;
          resolve(tagsOutcome(run.output, code, stderr || (error?.message ?? ''), written));
        }),
      );
      const message = `MOKUJI: ${outcome.message}`;
      if (outcome.level === 'info') void vscode.window.showInformationMessage(message);
      else if (outcome.level === 'warning') void vscode.window.showWarningMessage(message);
      else {
        void vscode.window.showErrorMessage(message);
        return;
      }
    }
  };

  context.subscriptions.push(
    vscode.commands.registerCommand('mokuji.restartServer', restart),
    vscode.commands.registerCommand('mokuji.writeTags', writeTags),
    vscode.commands.registerCommand('mokuji.showLog', () => output.show(true)),
    vscode.workspace.onDidChangeConfiguration(async (event) => {
      if (event.affectsConfiguration('mokuji.codePage')) await followCodePage(currentSettings());
      if (event.affectsConfiguration('mokuji.codePage') || event.affectsConfiguration('mokuji.serverPath'))
        await restart();
    }),
    { dispose: () => void stop() },
  );
  await followCodePage(currentSettings());
  await start();
}

export async function deactivate(): Promise<void> {
  const running = client;
  client = undefined;
  if (running !== undefined) await running.stop();
}
