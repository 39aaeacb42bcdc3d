// End-to-end tests of the browser build: the page in headless Chromium, driven with real key and
// pointer events, against the native program on the replay device with the same script; and the
// page's layout on windows of every shape, and typing on a phone.
// Usage: node page_test.js NATIVE_GYROLUX WEB_BUILD_DIR   (exit status 77: skipped)
'use strict';

const assert = require('assert/strict');
const { spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { test, before, after } = require('node:test');
const web = require('./browser.js');

const [native, webBuild] = process.argv.slice(2);
const site = path.join(webBuild || '', 'site');
const sourceDir = path.resolve(__dirname, '../..');
const example = fs.readFileSync(path.join(sourceDir, 'docs/VASE.PRF'));

function skip(reason) {
  console.log('web tests skipped: ' + reason);
  process.exit(77);
}
if (!native || !webBuild) skip('usage: node page_test.js NATIVE_GYROLUX WEB_BUILD_DIR');
const skipped = path.join(webBuild, 'web-tests-skipped');
if (fs.existsSync(skipped)) skip(fs.readFileSync(skipped, 'utf8').trim());
if (!fs.existsSync(path.join(site, 'gyrolux.wasm'))) skip('no browser build in ' + site);
if (!web.chromiumPath()) skip('no chromium (apt-get install chromium)');
let puppeteer;
try {
  puppeteer = require(path.resolve(webBuild, 'test-tools/node_modules/puppeteer-core'));
} catch (e) {
  skip('no puppeteer-core in ' + path.join(webBuild, 'test-tools'));
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'gyrolux-web-test-'));
let browser, served;
before(async () => {
  served = await web.serve(path.resolve(site));
  browser = await web.launch(puppeteer);
});
after(async () => {
  if (browser) await browser.close();
  if (served) served.server.close();
  if (!process.env.GYROLUX_KEEP_TEST_DIRS) fs.rmSync(work, { recursive: true, force: true });
});

let folders = 0;
function folder(name) {
  const dir = path.join(work, String(++folders) + '-' + name);
  fs.mkdirSync(dir, { recursive: true });
  return dir;
}

// Runs the native program on the script in a folder of its own that holds the example profile
// and the given files; returns the folder (snapshots in snaps/). The script ends with Quit, or
// (status 3) while the program waits for more.
function runNative(script, files = {}) {
  const dir = folder('native');
  fs.writeFileSync(path.join(dir, 'VASE.PRF'), example);
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), bytes);
  fs.writeFileSync(path.join(dir, 'script.txt'), script);
  const run = spawnSync(native, ['--replay', 'script.txt', '--snapshots', 'snaps'], { cwd: dir });
  assert.ok(run.status === 0 || run.status === 3, 'native replay: ' + run.status + ' ' + run.stderr);
  return dir;
}

// Plays the script on a page and checks every snap against the native one: the text screen,
// and the canvas's pixels where `pixels` names the snap.
async function playAndCompare(page, script, nativeDir, pixels, options = {}) {
  for (const line of script.split('\n')) {
    const step = await web.play(page, line, options);
    if (!step) continue;
    const base = path.join(nativeDir, 'snaps', step.snap);
    if (fs.existsSync(base + '.txt')) {
      const text = await page.evaluate(() => window.gyrolux.textLines());
      assert.equal(text, fs.readFileSync(base + '.txt', 'utf8'), 'text screen of ' + step.snap);
    }
    if (pixels.includes(step.snap)) {
      const difference = await web.canvasDifference(page, fs.readFileSync(base + '.png'));
      assert.equal(difference, 0, 'canvas bytes that differ from the native ' + step.snap + '.png');
    }
  }
}

// DAT-Export's files; each name's extension picks its format, written from the settings form.
const Exports = ['VASE.POV', 'VASE.INC', 'VASE.OBJ', 'VASE.STL'];

const SceneScript = `key Space
snap menu
key p
key r
type VASE.PRF
key Enter
key Esc
key s
key r
snap wireframe
key Space
key Esc
key d
key g
key c
type VASE.DAT
key Enter
snap report
key Space
${Exports.map((name) => `key e\ntype ${name}\nkey Enter\nkey F10\nkey Space\n`).join('')}key Esc
key q
`;

test('the menus, a wireframe, the scene file and every export are what the native replay gives', async () => {
  const nativeDir = runNative(SceneScript);
  const downloads = folder('downloads');
  const page = await web.openPage(browser, served.url, downloads);
  await playAndCompare(page, SceneScript, nativeDir, ['menu', 'wireframe', 'report']);
  assert.ok(await page.evaluate(() => window.gyrolux.ended()), 'Quit ends the program');
  for (const name of ['VASE.DAT', ...Exports]) {
    const file = await web.downloaded(downloads, name);
    assert.ok(file.equals(fs.readFileSync(path.join(nativeDir, name))),
      'the downloaded ' + name + ' is byte for byte the native one');
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

// A profile that is not the example, with scales and positions that round unevenly.
const PickedProfile = `    5       0.01370       0.00930
    0      0    411       0.00000      -1.59030
    1    157    323       2.15090      -0.77190
    2     61    281       0.83570      -0.38130
    3    233    177       3.19210       0.58590
    4      0     91       0.00000       1.38570
`;
const PickedScript = `key Space
key p
key r
type PICKED.PRF
key Enter
snap read
key Esc
key s
key r
key Space
key Esc
key d
key g
key c
type PICKED.DAT
key Enter
snap report
key Space
key Esc
`;

test('a profile from the file picker is read, kept over a reload and cleared; a drop lands too', async () => {
  const nativeDir = runNative(PickedScript + 'key q\n', { 'PICKED.PRF': PickedProfile });
  const downloads = folder('downloads');
  const page = await web.openPage(browser, served.url, downloads);
  const dialogs = [];
  page.on('dialog', (d) => {
    dialogs.push(d.type());
    d.accept();
  });
  const files = folder('picked');
  fs.writeFileSync(path.join(files, 'PICKED.PRF'), PickedProfile);
  const picker = await page.$('#open');
  await picker.uploadFile(path.join(files, 'PICKED.PRF'));
  await page.waitForFunction(() => document.getElementById('status').textContent.includes('PICKED.PRF'));

  // Nothing to lose yet: a reload does not ask.
  await page.reload();
  await web.waitForFirstScreen(page);
  assert.deepEqual(dialogs, []);

  await playAndCompare(page, PickedScript, nativeDir, ['report']);
  const scene = await web.downloaded(downloads, 'PICKED.DAT');
  assert.ok(scene.equals(fs.readFileSync(path.join(nativeDir, 'PICKED.DAT'))),
    'the scene of the picked profile is byte for byte the native one');

  // With a profile and a solid the page asks before it goes; the working folder stays.
  await page.reload();
  await web.waitForFirstScreen(page);
  assert.deepEqual(dialogs, ['beforeunload']);
  const kept = await page.evaluate(() => FS.readdir('.').filter((n) => n[0] !== '.').sort());
  assert.deepEqual(kept, ['PICKED.DAT', 'PICKED.PRF', 'VASE.PRF']);

  await page.click('#clear');
  await page.waitForFunction(() => document.getElementById('status').textContent.includes('cleared'));
  const cleared = await page.evaluate(() => FS.readdir('.').filter((n) => n[0] !== '.'));
  assert.deepEqual(cleared, ['VASE.PRF']);
  await page.reload();
  await web.waitForFirstScreen(page);
  const afterReload = await page.evaluate(() => FS.readdir('.').filter((n) => n[0] !== '.'));
  assert.deepEqual(afterReload, ['VASE.PRF'], 'the cleared folder stays cleared');

  // A file dropped on the page lands in the working folder too.
  await page.evaluate((text) => {
    const data = new DataTransfer();
    data.items.add(new File([text], 'DROPPED.PRF'));
    document.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  }, PickedProfile);
  await page.waitForFunction(() => document.getElementById('status').textContent.includes('DROPPED.PRF'));
  const dropped = await page.evaluate(() => new TextDecoder().decode(FS.readFile('DROPPED.PRF')));
  assert.equal(dropped, PickedProfile);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// This build has no PNG reader: a relief image set in DAT-Export's form is refused at Write with
// the batch's words and the reason, and nothing is saved or offered as a download.
test('a relief image is refused at Write, saying that the browser version reads none', async () => {
  const downloads = folder('downloads');
  const page = await web.openPage(browser, served.url, downloads);
  await page.evaluate(() => FS.writeFile('STRIPES.PNG', new Uint8Array([0x89, 0x50, 0x4e, 0x47, 13, 10, 26, 10])));
  const script = 'key Space\nkey p\nkey r\ntype VASE.PRF\nkey Enter\nkey Esc\nkey d\nkey e\ntype V.STL\nkey Enter\n' +
    'key Down\n'.repeat(10) + 'key Enter\ntype STRIPES.PNG\nkey Enter\nkey F10\n';
  for (const line of script.split('\n')) await web.play(page, line);
  const rows = (await page.evaluate(() => window.gyrolux.textLines())).split('\n');
  const message = rows.slice(19, 23).map((row) => row.slice(1, 79).trim()).filter((row) => row !== '').join(' ');
  assert.equal(message, 'Cannot read the relief image STRIPES.PNG: the browser version reads no PNG images.');
  assert.equal(rows[23].slice(1, 79).trim(), 'Nothing was saved, hit any key');
  const files = await page.evaluate(() => FS.readdir('.').filter((n) => n[0] !== '.').sort());
  assert.deepEqual(files, ['STRIPES.PNG', 'VASE.PRF']);
  assert.deepEqual(page.errors, []);
  await page.close();
});

const DrawScript = `key Space
key p
key d
move 0 400
click left
move 150 300
click left
move 90 160
click left
move 0 60
click left
snap drawn
click right
click right
snap listing
key Space
key s
type DRAWN.PRF
key Enter
key r
type DRAWN.PRF
key Enter
snap readback
key Esc
key q
`;

test('a profile drawn with the page pointer is saved, downloaded and read back', async () => {
  // The replay device needs a few idle requests after each move for the editor to catch up;
  // the page waits for the program to be idle after every event anyway.
  const nativeScript = DrawScript.replace(/^(move .*|click .*)$/gm, '$1\nidle 5');
  const nativeDir = runNative(nativeScript);
  const downloads = folder('downloads');
  const page = await web.openPage(browser, served.url, downloads);
  await playAndCompare(page, DrawScript, nativeDir, []);
  const drawn = await web.downloaded(downloads, 'DRAWN.PRF');
  assert.equal(drawn.toString(), fs.readFileSync(path.join(nativeDir, 'DRAWN.PRF'), 'utf8'));
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The idle line lets the replayed editor poll the pointer before F1, as it has on the page, where
// the program is idle after every event.
const OnScreenScript = `key Enter
key F1
snap help
key Esc
key Right
key Right
key Down
key Down
key Up
snap moved
key Left
snap left
key Esc
key p
key d
idle 5
key F1
snap mousehelp
key PgDn
snap page2
key PgUp
snap page1
key Esc
key Esc
snap editor
`;

test('the on-screen keys are the keyboard\'s keys', async () => {
  const nativeDir = runNative(OnScreenScript);
  const page = await web.openPage(browser, served.url, folder('downloads'));
  await playAndCompare(page, OnScreenScript, nativeDir, ['help', 'moved', 'left', 'mousehelp', 'page2', 'page1'],
    { onScreenKeys: true });
  assert.deepEqual(page.errors, []);
  await page.close();
});

// ---------------------------------------------------------------------------------------------
// The page on screens of every shape, and typing on a phone.

// Resolves once the page has laid itself out after a change (it does so at the next frame).
function settled(page) {
  return page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
}

// Where the screen, its box (the room of the largest, 640 x 480, screen) and the bar stand.
function geometry(page) {
  return page.evaluate(() => {
    const rect = (id) => {
      const r = document.getElementById(id).getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
    };
    const pc = document.getElementById('pc');
    return { canvas: rect('pc'), box: rect('screen'), keys: rect('keys'), bar: rect('bar'),
      pixels: [pc.width, pc.height], dpr: window.devicePixelRatio,
      window: [document.documentElement.clientWidth, document.documentElement.clientHeight],
      rendering: getComputedStyle(pc).imageRendering, beside: document.body.classList.contains('beside') };
  });
}

// The canvas as the screen shows it, against the canvas's own pixels: the number of shown device
// pixels in a colour that the canvas does not hold (blended by smoothing), and, for a whole
// scale, of squares of scale x scale device pixels that are not of one colour (smoothing, or a
// canvas that does not start on a device pixel).
async function sharpness(page, g, scale) {
  const clip = { x: g.canvas.left, y: g.canvas.top, width: g.canvas.width, height: g.canvas.height };
  const shot = await page.screenshot({ clip, encoding: 'base64' });
  return page.evaluate(async (base64, scale) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + base64;
    await image.decode();
    const scratch = document.createElement('canvas');
    scratch.width = image.width;
    scratch.height = image.height;
    const context = scratch.getContext('2d');
    context.drawImage(image, 0, 0);
    const shown = context.getImageData(0, 0, image.width, image.height).data;
    const pc = document.getElementById('pc');
    const own = pc.getContext('2d').getImageData(0, 0, pc.width, pc.height).data;
    const colours = new Set();
    for (let i = 0; i < own.length; i += 4) colours.add((own[i] << 16) | (own[i + 1] << 8) | own[i + 2]);
    const colour = (x, y) => {
      const i = (y * image.width + x) * 4;
      return (shown[i] << 16) | (shown[i + 1] << 8) | shown[i + 2];
    };
    let blended = 0, mixedSquares = 0;
    for (let y = 0; y < image.height; ++y) {
      for (let x = 0; x < image.width; ++x) blended += !colours.has(colour(x, y));
    }
    if (Number.isInteger(scale)) {
      for (let y = 0; y + scale <= image.height; y += scale) {
        for (let x = 0; x + scale <= image.width; x += scale) {
          let mixed = false;
          for (let dy = 0; dy < scale && !mixed; ++dy) {
            for (let dx = 0; dx < scale; ++dx) mixed = mixed || colour(x + dx, y + dy) !== colour(x, y);
          }
          mixedSquares += mixed;
        }
      }
    }
    return { size: [image.width, image.height], blended, mixedSquares };
  }, shot, scale);
}

const Phone = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 3 };
// In this order on one page, so that each is also a resize of the one before (and the phone
// is turned).
const Windows = [
  { name: 'a desktop of 1920 x 960', viewport: { width: 1920, height: 960 }, scale: 2, minHeight: 768 },
  { name: 'a laptop of 1366 x 650', viewport: { width: 1366, height: 650 } },
  { name: 'a phone upright', viewport: Phone, bar: 'below' },
  // The page asks for the soft keyboard to resize it (interactive-widget=resizes-content): the
  // screen keeps the width, and the bar under it scrolls with the keys at its top.
  { name: 'the phone upright with its soft keyboard open', viewport: { ...Phone, height: 420 }, bar: 'below',
    keysInView: true },
  { name: 'the phone turned', viewport: { ...Phone, width: 844, height: 390 }, bar: 'beside', scale: 2 },
  { name: 'a square window of twice the pixels', viewport: { width: 1024, height: 1024, deviceScaleFactor: 2 },
    bar: 'below', scale: 3 },
];

test('the screen takes the largest sharp size that the window has room for, and refits', async () => {
  const page = await web.openPage(browser, served.url, folder('downloads'));
  await web.play(page, 'key Space');
  for (const w of Windows) {
    await page.setViewport(w.viewport);
    await settled(page);
    const g = await geometry(page);
    // Device pixels per PC pixel, exactly when it is a whole number.
    const measured = g.canvas.width * g.dpr / g.pixels[0];
    const scale = Math.abs(measured - Math.round(measured)) < 1e-3 ? Math.round(measured) : measured;
    const where = w.name + ': ' + JSON.stringify(g);
    const [width, height] = g.window;
    assert.ok(g.box.left >= -0.5 && g.box.top >= -0.5 && g.box.right <= width + 0.5 && g.box.bottom <= height + 0.5,
      'the screen is inside the window: ' + where);
    assert.ok(g.canvas.left >= g.box.left - 0.5 && g.canvas.right <= g.box.right + 0.5, 'the canvas is in its box: ' + where);
    assert.ok(Math.abs(g.box.height * g.dpr - 480 * scale) < 1, 'every screen has the scale of the largest: ' + where);
    // Of the limiting dimension, the screen and the bar beside or under it fill all (any scale)
    // or at least 80 % (a whole one).
    const filled = Math.max((g.box.width + (g.beside ? g.bar.width : 0)) / width,
      (g.box.height + (g.beside ? 0 : g.bar.height)) / height);
    assert.ok(filled <= 1.001 && filled >= (Number.isInteger(scale) ? 0.8 : 0.999), 'filled ' + filled + ': ' + where);
    if (w.scale) assert.equal(scale, w.scale, where);
    if (w.minHeight) assert.ok(g.canvas.height >= w.minHeight, 'the text screen is ' + g.canvas.height + ' high: ' + where);
    if (w.bar === 'below') assert.ok(g.keys.top >= g.box.bottom - 0.5, 'the keys are under the screen: ' + where);
    if (w.bar === 'beside') assert.ok(g.keys.left >= g.box.right - 0.5, 'the keys are beside the screen: ' + where);
    if (w.keysInView) assert.ok(g.keys.top >= g.bar.top && g.keys.top + 44 <= height, 'a row of keys in view: ' + where);
    if (w.viewport.isMobile && w.bar === 'below') assert.ok(Math.abs(g.box.width - width) < 0.5, 'full width: ' + where);
    assert.ok(['pixelated', 'crisp-edges'].includes(g.rendering), 'scaled without smoothing: ' + where);
    const sharp = await sharpness(page, g, scale);
    assert.deepEqual([sharp.blended, sharp.mixedSquares], [0, 0], 'shown pixels: ' + JSON.stringify(sharp) + ' ' + where);
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('on a phone, a file name typed through the Keyboard button reaches Profile-Read, in any case', async () => {
  const script = 'key Space\nkey p\nkey r\ntype MYVASE.PRF\nkey Enter\nsnap read\n';
  const nativeDir = runNative(script, { 'myvase.prf': example });
  const page = await web.openPage(browser, served.url, folder('downloads'));
  await page.setViewport(Phone);
  await settled(page);
  const files = folder('picked');
  fs.writeFileSync(path.join(files, 'myvase.prf'), example);
  await (await page.$('#open')).uploadFile(path.join(files, 'myvase.prf'));
  await page.waitForFunction(() => document.getElementById('status').textContent.includes('myvase.prf'));

  await page.tap('#keyboard');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'typing', 'the Keyboard button focuses the field');
  assert.equal(await page.$eval('#keyboard', (b) => b.getAttribute('aria-pressed')), 'true');
  // A soft keyboard sends text, not keys: each character, and a word it composes and corrects
  // on the way (MYVAZ becomes MYVASE).
  const cdp = await page.createCDPSession();
  const step = async (promise) => {
    await promise;
    await web.waitIdle(page);
  };
  for (const c of [' ', 'p', 'r']) await step(page.keyboard.sendCharacter(c));
  await step(cdp.send('Input.imeSetComposition', { text: 'MY', selectionStart: 2, selectionEnd: 2 }));
  await step(cdp.send('Input.imeSetComposition', { text: 'MYVAZ', selectionStart: 5, selectionEnd: 5 }));
  await step(cdp.send('Input.insertText', { text: 'MYVASE' }));
  for (const c of '.PRF') await step(page.keyboard.sendCharacter(c));
  await step(page.tap('#keys button[data-key="Enter"]'));
  assert.equal(await page.evaluate(() => document.activeElement.id), 'typing', 'an on-screen key keeps the keyboard open');

  const text = await page.evaluate(() => window.gyrolux.textLines());
  assert.equal(text, fs.readFileSync(path.join(nativeDir, 'snaps', 'read.txt'), 'utf8'), 'the screen after Profile-Read');
  assert.equal(await page.evaluate(() => window.Module._gyrolux_has_work()), 1, 'the profile is read');

  await page.tap('#keyboard');
  assert.notEqual(await page.evaluate(() => document.activeElement.id), 'typing', 'a second tap closes the keyboard');
  assert.deepEqual(page.errors, []);
  await page.close();
});
