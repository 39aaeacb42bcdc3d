// The classic scene file of the browser build's arithmetic (WebAssembly, where long double is
// 128 bits wide) against the native one (x87, 80 bits): `gyrolux build --format classic` on both
// over revolves at every segment count, helices and transforms, byte for byte; and STEP, which
// the browser build refuses.
// Usage: node classic_test.js NATIVE_GYROLUX BATCH_NODE_JS   (exit status 77: skipped)
'use strict';

const assert = require('assert/strict');
const { execFile } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { test, after } = require('node:test');

const [native, batch] = process.argv.slice(2);
function skip(reason) {
  console.log('web tests skipped: ' + reason);
  process.exit(77);
}
if (!native || !batch) skip('usage: node classic_test.js NATIVE_GYROLUX BATCH_NODE_JS');
const skipped = path.join(path.dirname(batch), '..', 'web-tests-skipped');
if (fs.existsSync(skipped)) skip(fs.readFileSync(skipped, 'utf8').trim());
if (!fs.existsSync(batch)) skip('no batch command for node in ' + batch);

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'gyrolux-classic-'));
after(() => fs.rmSync(work, { recursive: true, force: true }));

const Profiles = {
  'VASE.PRF': fs.readFileSync(path.resolve(__dirname, '../../docs/VASE.PRF')),
  // Scales and positions that round unevenly, the ends off the axis.
  'ODD.PRF': `    6       0.01370       0.00930
    0     13    411       0.17810      -0.38130
    1    157    323       2.15090       0.43710
    2     61    281       0.83570       0.82770
    3    233    177       3.19210       1.79490
    4     97     91       1.32890       2.59470
    5      7     13       0.09590       3.32010
`,
};
for (const [name, text] of Object.entries(Profiles)) fs.writeFileSync(path.join(work, name), text);

function cases() {
  const all = [];
  for (let s = 1; s <= 100; ++s) all.push(['VASE.PRF', '--segments', s]);
  for (const s of [1, 2, 3, 7, 13, 24, 50, 77, 99, 100]) all.push(['ODD.PRF', '--segments', s]);
  for (const profile of Object.keys(Profiles)) {
    for (const s of [3, 12, 37, 100]) {
      for (const pitch of [0.5, -0.7, 2.71828]) {
        for (const turns of [1, 4]) {
          all.push([profile, '--helical', '--segments', s, '--pitch', pitch, '--revolutions', turns]);
        }
      }
    }
    for (const s of [5, 16, 33]) {
      all.push([profile, '--segments', s, '--scale', 2.5, 0.3, 1.7]);
      all.push([profile, '--segments', s, '--rotate', 'x', 33.3, '--rotate', 'y', 71, '--rotate', 'z', -12.5]);
      all.push([profile, '--segments', s, '--translate', 0.1, -3.7, 12.345, '--scale', 1.1, 1.1, 1.1,
        '--rotate', 'z', 45]);
      all.push([profile, '--segments', s, '--rotate', 'y', 90, '--translate', 0.001, 2000, -7,
        '--clearance', 0.37, '--texture', 'COLOR Red']);
      all.push([profile, '--helical', '--segments', s, '--pitch', 0.9, '--revolutions', 2,
        '--rotate', 'x', 17, '--scale', 3, 1, 0.5]);
    }
  }
  return all.map((c) => c.map(String));
}

// Runs one build; resolves to its exit status and output file (null when none was written).
function build(command, args, output) {
  return new Promise((resolve) => {
    execFile(command[0], [...command.slice(1), 'build', ...args, '-o', output, '--format', 'classic'],
      { cwd: work }, (error) => {
        const file = path.join(work, output);
        resolve({ status: error ? error.code : 0, bytes: fs.existsSync(file) ? fs.readFileSync(file) : null });
      });
  });
}

test('classic scene files of the WebAssembly arithmetic are the native ones', async () => {
  const all = cases();
  const differing = [];
  let written = 0, next = 0;
  async function worker() {
    while (next < all.length) {
      const i = next++;
      const [a, b] = await Promise.all([build([native], all[i], 'n' + i + '.dat'),
        build(['node', batch], all[i], 'w' + i + '.dat')]);
      if (a.bytes) ++written;
      const same = a.status === b.status && (a.bytes === null ? b.bytes === null : b.bytes !== null && a.bytes.equals(b.bytes));
      if (!same) differing.push(all[i].join(' '));
    }
  }
  await Promise.all(Array.from({ length: Math.min(4, os.cpus().length) }, worker));
  assert.deepEqual(differing, [], 'cases whose scene files differ');
  // Most cases write a file; the comparison is not of failures alone.
  assert.ok(written > all.length * 0.9, written + ' of ' + all.length + ' cases wrote a file');
  console.log('# ' + all.length + ' cases compared, ' + written + ' scene files written');
});

// The browser build has no OpenCASCADE, so its batch refuses STEP in one line that says so.
test('the browser build refuses STEP in one line that says why, and writes nothing', async () => {
  const result = await new Promise((resolve) => {
    execFile('node', [path.resolve(batch), 'build', 'VASE.PRF', '-o', 'vase.step'], { cwd: work }, (error, stdout, stderr) =>
      resolve({ status: error ? error.code : 0, stderr }));
  });
  assert.equal(result.status, 1);
  assert.match(result.stderr, /^gyrolux build: the browser build writes no STEP: it has no OpenCASCADE[^\n]*\n$/);
  assert.ok(!fs.existsSync(path.join(work, 'vase.step')));
});
