// The renderer in the browser build's arithmetic (WebAssembly) against the native one: the
// pixels of `gyrolux build --preview` on both, over open and closed solids, views, sizes and
// transforms, and a profile read from an SVG drawing, pixel for pixel. The files differ (libpng compresses, the browser build stores),
// so both are decoded here.
// Usage: node preview_test.js NATIVE_GYROLUX BATCH_NODE_JS   (exit status 77: skipped)
'use strict';

const assert = require('assert/strict');
const { execFile } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { test, after } = require('node:test');

const [native, batch] = process.argv.slice(2);
function skip(reason) {
  console.log('web tests skipped: ' + reason);
  process.exit(77);
}
if (!native || !batch) skip('usage: node preview_test.js NATIVE_GYROLUX BATCH_NODE_JS');
const skipped = path.join(path.dirname(batch), '..', 'web-tests-skipped');
if (fs.existsSync(skipped)) skip(fs.readFileSync(skipped, 'utf8').trim());
if (!fs.existsSync(batch)) skip('no batch command for node in ' + batch);

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'gyrolux-preview-'));
after(() => fs.rmSync(work, { recursive: true, force: true }));

fs.copyFileSync(path.resolve(__dirname, '../../docs/VASE.PRF'), path.join(work, 'VASE.PRF'));
fs.copyFileSync(path.resolve(__dirname, '../../examples/vase.svg'), path.join(work, 'vase.svg'));
// A square tube wall: a closed ring with creases.
fs.writeFileSync(path.join(work, 'TUBE.PRF'), `    5      0.01000      0.01000
    0    100    200      1.00000     -1.00000
    1    200    200      2.00000     -1.00000
    2    200      0      2.00000      1.00000
    3    100      0      1.00000      1.00000
    4    100    200      1.00000     -1.00000
`);

// The RGB bytes of an 8-bit RGB PNG, rows unfiltered.
function decodePng(bytes) {
  assert.equal(bytes.toString('latin1', 1, 4), 'PNG');
  let at = 8, width = 0, height = 0;
  const idat = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at), type = bytes.toString('latin1', at + 4, at + 8);
    const data = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      assert.equal(data[8], 8);
      assert.equal(data[9], 2);
      assert.equal(data[12], 0);
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * 3, rgb = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; ++x) {
      const v = raw[y * (stride + 1) + 1 + x];
      const a = x >= 3 ? rgb[y * stride + x - 3] : 0;
      const b = y > 0 ? rgb[(y - 1) * stride + x] : 0;
      const c = x >= 3 && y > 0 ? rgb[(y - 1) * stride + x - 3] : 0;
      let p;
      switch (filter) {
        case 0: p = 0; break;
        case 1: p = a; break;
        case 2: p = b; break;
        case 3: p = (a + b) >> 1; break;
        default: {
          const e = a + b - c, pa = Math.abs(e - a), pb = Math.abs(e - b), pc = Math.abs(e - c);
          p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        }
      }
      rgb[y * stride + x] = (v + p) & 0xFF;
    }
  }
  return { width, height, rgb };
}

function cases() {
  const all = [];
  for (const profile of ['VASE.PRF', 'TUBE.PRF']) {
    for (const view of ['iso', 'front', 'side', 'top']) all.push([profile, '--segments', 64, '--view', view]);
    all.push([profile, '--segments', 200, '--size', '1280x960']);
    all.push([profile, '--segments', 7, '--size', '97x301', '--rotate', 'x', 33.3, '--scale', 1, 2.5, 0.7]);
    all.push([profile, '--segments', 31, '--angle', 250, '--size', '300x200', '--translate', 3, -1, 2]);
    all.push([profile, '--helical', '--pitch', 2.5, '--revolutions', 3, '--segments', 40, '--color', 0.2, 0.6, 0.9]);
  }
  all.push(['vase.svg', '--segments', 48], ['vase.svg', '--segments', 24, '--view', 'front', '--spline']);
  return all.map((c) => c.map(String));
}

function build(command, args, picture) {
  return new Promise((resolve) => {
    execFile(command[0], [...command.slice(1), 'build', ...args, '--preview', picture, '--quiet'],
      { cwd: work }, (error, stdout, stderr) => {
        const file = path.join(work, picture);
        resolve({ status: error ? error.code : 0, stderr, image: fs.existsSync(file) ? decodePng(fs.readFileSync(file)) : null });
      });
  });
}

test('preview pixels of the WebAssembly arithmetic are the native ones', async () => {
  const all = cases();
  const differing = [];
  let next = 0;
  async function worker() {
    while (next < all.length) {
      const i = next++;
      const [a, b] = await Promise.all([build([native], all[i], 'n' + i + '.png'),
        build(['node', batch], all[i], 'w' + i + '.png')]);
      assert.equal(a.status, 0, all[i].join(' ') + ': ' + a.stderr);
      assert.equal(b.status, 0, all[i].join(' ') + ': ' + b.stderr);
      const same = a.image.width === b.image.width && a.image.height === b.image.height && a.image.rgb.equals(b.image.rgb);
      if (!same) differing.push(all[i].join(' '));
    }
  }
  await Promise.all(Array.from({ length: Math.min(4, os.cpus().length) }, worker));
  assert.deepEqual(differing, [], 'cases whose pictures differ');
  console.log('# ' + all.length + ' pictures compared');
});
