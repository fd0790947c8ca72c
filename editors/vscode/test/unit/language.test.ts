import assert from 'node:assert/strict';
import { test } from 'node:test';
import config from '../../language-configuration.json';

const regex = (r: { pattern: string; flags: string }) => new RegExp(r.pattern, r.flags);

test('comments toggle with an apostrophe', () => {
  assert.equal(config.comments.lineComment, "'");
});

test('procedures fold from their header to their End', async (t) => {
  const start = regex(config.folding.markers.start);
  const end = regex(config.folding.markers.end);
  const cases: [string, boolean, boolean][] = [
    ['Sub Main()', true, false],
    ['Private Function 合計金額() As Long', true, false],
    ['  public static property get Name()', true, false],
    ['Friend Property Let Value(ByVal v)', true, false],
    ['Private Declare Function GetTickCount Lib "kernel32" () As Long', false, false],
    ["' Sub in a comment", false, false],
    ['End Sub', false, true],
    ['    end function', false, true],
    ['End Property', false, true],
    ['End If', false, false],
    ['Exit Sub', false, false],
  ];
  for (const [line, starts, ends] of cases)
    await t.test(line, () => {
      assert.equal(start.test(line), starts);
      assert.equal(end.test(line), ends);
    });
});

test('blocks indent and their ends come back', async (t) => {
  const increase = regex(config.indentationRules.increaseIndentPattern);
  const decrease = regex(config.indentationRules.decreaseIndentPattern);
  const cases: [string, boolean, boolean][] = [
    ['If x Then', true, false],
    ["If x Then ' then what", true, false],
    ['If x Then y = 1', false, false], // one line: nothing to close
    ['ElseIf y Then', true, true],
    ['Else', true, true],
    ['End If', false, true],
    ['For i = 1 To 10', true, false],
    ['For Each c In Controls', true, false],
    ['Next i', false, true],
    ['Do While Not rs.EOF', true, false],
    ['Loop', false, true],
    ['Select Case x', true, false],
    ['Case 1, 2', true, true],
    ['End Select', false, true],
    ['With Me', true, false],
    ['End With', false, true],
    ['Private Sub Form_Load()', true, false],
    ['End Sub', false, true],
    ['Forms(0).Show', false, false],
    ['Dim Done As Boolean', false, false],
    ['Exit For', false, false],
  ];
  for (const [line, indents, dedents] of cases)
    await t.test(line, () => {
      assert.equal(increase.test(line), indents, 'increase');
      assert.equal(decrease.test(line), dedents, 'decrease');
    });
});

test('quotes and parentheses close themselves outside strings and comments', () => {
  const pairs = config.autoClosingPairs.map((p) => p.open + p.close);
  assert.deepEqual(pairs.sort(), ['""', '()']);
  for (const p of config.autoClosingPairs) assert.deepEqual(p.notIn, ['string', 'comment']);
});
