// Which mokuji-lsp and mokuji-index to run. The .vsix carries both
// platforms' programs under server/<target>/; the one for the platform the
// extension runs on is picked here. No `vscode` import: unit-tested alone.

import * as fs from 'fs';
import * as os from 'os';
import * as path from 'path';
import { Settings } from './settings';

export type Target = 'linux-x64' | 'win32-x64';

/** The bundled target for a Node platform and architecture, if there is one. */
export function targetOf(platform: NodeJS.Platform, arch: string): Target | undefined {
  if (platform === 'linux' && arch === 'x64') return 'linux-x64';
  if (platform === 'win32' && arch === 'x64') return 'win32-x64';
  return undefined;
}

/** A program's file name on a platform. */
export function programFile(name: string, platform: NodeJS.Platform): string {
  return platform === 'win32' ? `${name}.exe` : name;
}

/** Where the .vsix puts a program for a target, under the extension's folder. */
export function bundledProgram(extensionRoot: string, target: Target, name: string): string {
  const platform: NodeJS.Platform = target.startsWith('win32') ? 'win32' : 'linux';
  return path.join(extensionRoot, 'server', target, programFile(name, platform));
}

export interface Platform {
  platform: NodeJS.Platform;
  arch: string;
  home: string;
}

export function thisPlatform(): Platform {
  return { platform: process.platform, arch: process.arch, home: os.homedir() };
}

export type Choice = { program: string } | { error: string };

function expandHome(file: string, home: string): string {
  return file === '~' || file.startsWith('~/') || file.startsWith('~\\')
    ? path.join(home, file.slice(1))
    : file;
}

/** The mokuji-lsp to start: mokuji.serverPath when set, else the bundled one. */
export function serverProgram(settings: Settings, extensionRoot: string, at: Platform): Choice {
  if (settings.serverPath !== '') return { program: expandHome(settings.serverPath, at.home) };
  const target = targetOf(at.platform, at.arch);
  if (target === undefined)
    return {
      error: `No mokuji-lsp is bundled for ${at.platform}-${at.arch}: set mokuji.serverPath to one built for this machine.`,
    };
  return { program: bundledProgram(extensionRoot, target, 'mokuji-lsp') };
}

/**
 * The mokuji-index that goes with the server: the one beside a mokuji-lsp
 * given by path, the bundled one, or the one on PATH for a server named
 * without a folder.
 */
export function indexProgram(settings: Settings, extensionRoot: string, at: Platform): Choice {
  const server = serverProgram(settings, extensionRoot, at);
  if ('error' in server) return server;
  const file = programFile('mokuji-index', at.platform);
  const folder = path.dirname(server.program);
  if (settings.serverPath !== '' && !/[\\/]/.test(server.program)) return { program: file };
  return { program: path.join(folder, file) };
}

/** How the extension starts the server; the tests start it the same way. */
export function serverExecutable(program: string): {
  command: string;
  args: string[];
  options: { env: NodeJS.ProcessEnv };
} {
  return { command: program, args: [], options: { env: process.env } };
}

/** How `mokuji-index` is run for one workspace folder: `tags` at its root. */
export function tagsInvocation(
  program: string,
  folder: string,
  codePage: number,
): { command: string; args: string[]; cwd: string; output: string } {
  const output = path.join(folder, 'tags');
  return {
    command: program,
    args: ['--code-page', String(codePage), '-o', output, folder],
    cwd: folder,
    output,
  };
}

/**
 * Gives back the execute bit a program may lose when a .vsix is unpacked.
 * Returns an error message, or undefined when the program can be run.
 */
export function ensureExecutable(program: string, platform: NodeJS.Platform): string | undefined {
  if (!path.isAbsolute(program)) return undefined; // looked up on PATH when started
  try {
    const stat = fs.statSync(program);
    if (!stat.isFile()) return `${program} is not a file.`;
    if (platform !== 'win32' && (stat.mode & 0o111) === 0) fs.chmodSync(program, stat.mode | 0o755);
    return undefined;
  } catch (e) {
    return `${program} cannot be used: ${(e as Error).message}`;
  }
}

export interface Outcome {
  level: 'info' | 'warning' | 'error';
  message: string;
}

/**
 * What to tell the user after mokuji-index ran: it writes the tags of what
 * it could read and exits 1 when a listed file is missing, so a written file
 * with an error is a warning, not a failure.
 */
export function tagsOutcome(output: string, exitCode: number, stderr: string, written: boolean): Outcome {
  const reason = stderr.trim().split(/\r?\n/)[0] ?? '';
  if (exitCode === 0) return { level: 'info', message: `Wrote ${output}` };
  if (written) return { level: 'warning', message: `Wrote ${output}, but ${reason}` };
  return { level: 'error', message: reason || `mokuji-index failed (exit status ${exitCode})` };
}
