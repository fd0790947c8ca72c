import assert from 'node:assert/strict';
import { test } from 'node:test';
import { ServerReport } from '../../src/status';

test('the status counts the projects the server logged', () => {
  const report = new ServerReport();
  assert.equal(report.text(932), '$(book) VB6: 0 projects · CP932');
  report.logged('/src/受注/受注.vbp: 932 (chosen by --code-page or codePage)');
  report.logged('/src/受注/受注.vbp: 932 (chosen by --code-page or codePage)'); // read again
  report.logged('/src/在庫/在庫.VBP: 932 (chosen by --code-page or codePage)');
  report.logged('/src/受注/欠落.bas: No such file or directory'); // not a project
  report.logged('codePage 437 は読めないコードページです。既定で読みます。');
  assert.equal(report.projectCount, 2);
  assert.equal(report.text(932), '$(book) VB6: 2 projects · CP932');
  assert.equal(report.tooltip(932), 'MOKUJI: code page 932\n/src/受注/受注.vbp\n/src/在庫/在庫.VBP');
});

test("the server's summary of unreadable files joins the status", () => {
  const report = new ServerReport();
  report.logged('/p/a.vbp: 1252 (chosen by --code-page or codePage)');
  report.shown('1 file listed in projects cannot be read\n');
  assert.equal(report.text(1252), '$(book) VB6: 1 project · CP1252 · $(warning) 1 file listed in projects cannot be read');
  assert.match(report.tooltip(1252), /cannot be read$/);
  report.clear();
  assert.equal(report.text(932), '$(book) VB6: 0 projects · CP932');
  assert.match(report.tooltip(932), /No project loaded yet/);
});
