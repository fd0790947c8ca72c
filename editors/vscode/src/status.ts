// The status bar's account of what the server loaded, from the lines it
// sends: each project it reads gives an information line "<file.vbp>: <page
// and why>", and a load with unreadable files gives one warning to show.

export class ServerReport {
  private readonly projects = new Set<string>();
  private summary: string | undefined;

  /** Takes a window/logMessage line. */
  logged(message: string): void {
    const project = /^(.+\.vbp): /i.exec(message);
    if (project) this.projects.add(project[1]);
  }

  /** Takes a window/showMessage line: the server's summary of unreadable files. */
  shown(message: string): void {
    this.summary = message.trim();
  }

  /** Forgets everything, as at a restart. */
  clear(): void {
    this.projects.clear();
    this.summary = undefined;
  }

  get projectCount(): number {
    return this.projects.size;
  }

  /** The status bar text (with VS Code's icon syntax). */
  text(codePage: number): string {
    const count = this.projects.size;
    const projects = count === 1 ? '1 project' : `${count} projects`;
    const base = `$(book) VB6: ${projects} · CP${codePage}`;
    return this.summary === undefined ? base : `${base} · $(warning) ${this.summary}`;
  }

  /** The tooltip: the projects by name, then the summary. */
  tooltip(codePage: number): string {
    const lines = [`MOKUJI: code page ${codePage}`, ...[...this.projects].sort()];
    if (this.projects.size === 0) lines.push('No project loaded yet.');
    if (this.summary !== undefined) lines.push(this.summary);
    return lines.join('\n');
  }
}
