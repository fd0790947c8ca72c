// What the extension's settings mean for the server and the editor. No
// `vscode` import here, so that plain unit tests can load it.

export type Trace = 'off' | 'messages' | 'verbose';

export interface Settings {
  /** mokuji-lsp to run; empty for the bundled one. */
  serverPath: string;
  /** Windows code page of the VB sources. */
  codePage: number;
  trace: Trace;
}

export const defaultCodePage = 932;

// Windows code pages the server reads, with VS Code's name for each.
const encodings: ReadonlyMap<number, string> = new Map([
  [932, 'shiftjis'],
  [936, 'gbk'],
  [949, 'euckr'],
  [950, 'cp950'],
  [874, 'windows874'],
  [1250, 'windows1250'],
  [1251, 'windows1251'],
  [1252, 'windows1252'],
  [1253, 'windows1253'],
  [1254, 'windows1254'],
  [1255, 'windows1255'],
  [1256, 'windows1256'],
  [1257, 'windows1257'],
  [1258, 'windows1258'],
  [65001, 'utf8'],
]);

/** The code pages offered, in the order of the setting's list. */
export const codePages: readonly number[] = [...encodings.keys()];

/** VS Code's `files.encoding` value for a code page, or undefined for one it cannot name. */
export function encodingOfCodePage(codePage: number): string | undefined {
  return encodings.get(codePage);
}

/**
 * Settings from a configuration getter (`vscode.WorkspaceConfiguration.get`
 * in the extension): values of the wrong type fall back to the defaults, so a
 * hand-edited settings.json cannot start the server with garbage.
 */
export function readSettings(get: (key: string) => unknown): Settings {
  const serverPath = get('serverPath');
  const codePage = get('codePage');
  const trace = get('trace.server');
  return {
    serverPath: typeof serverPath === 'string' ? serverPath.trim() : '',
    codePage:
      typeof codePage === 'number' && Number.isInteger(codePage) && codePage > 0
        ? codePage
        : defaultCodePage,
    trace: trace === 'messages' || trace === 'verbose' ? trace : 'off',
  };
}

/** The `initializationOptions` the server reads. */
export function initializationOptions(settings: Settings): { codePage: number } {
  return { codePage: settings.codePage };
}

/** The languages whose files the server reads, and their file name patterns. */
export const sourceLanguage = 'vb6';
export const projectLanguage = 'vb6-project';
