// End-to-end tests of the browser build: the page in headless Chromium, driven with real key and
// pointer events, against the native program on the replay device with the same script.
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

// DAT-Export's formats by number, and the file each is written to.
const Exports = [[1, 'VASE.POV'], [2, 'VASE.INC'], [3, 'VASE.OBJ'], [4, 'VASE.STL']];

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
${Exports.map(([format, name]) => `key e\ntype ${format}\nkey Enter\ntype ${name}\nkey Enter\nkey Space\n`).join('')}key Esc
key q
`;

test('the menus, a wireframe, the scene file and every export are what the native replay gives', async () => {
  const nativeDir = runNative(SceneScript);
  const downloads = folder('downloads');
  const page = await web.openPage(browser, served.url, downloads);
  await playAndCompare(page, SceneScript, nativeDir, ['menu', 'wireframe', 'report']);
  assert.ok(await page.evaluate(() => window.gyrolux.ended()), 'Quit ends the program');
  for (const name of ['VASE.DAT', ...Exports.map(([, name]) => name)]) {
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
