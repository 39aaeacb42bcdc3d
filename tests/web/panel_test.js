// The 3D panel of the browser build in headless Chromium: the program's renderer draws the solid
// of the profile read on the panel's canvas, beside the PC screen or under it upright; a drag
// turns it, the wheel zooms, a double click resets; the download button gives the solid as
// STL, 3MF and GLB files that hold it, named after the profile; upright, two fingers pinch it.
// The download is byte for byte the file that the native `gyrolux build` writes with the same
// settings.
// Usage: node panel_test.js WEB_BUILD_DIR [NATIVE_GYROLUX]   (exit status 77: skipped)
'use strict';

const assert = require('assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { test, before, after } = require('node:test');
const web = require('./browser.js');

const [webBuild, native] = process.argv.slice(2);
const site = path.join(webBuild || '', 'site');

function skip(reason) {
  console.log('web tests skipped: ' + reason);
  process.exit(77);
}
if (!webBuild) skip('usage: node panel_test.js WEB_BUILD_DIR');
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

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'gyrolux-panel-test-'));
let browser, served;
before(async () => {
  served = await web.serve(path.resolve(site));
  browser = await web.launch(puppeteer);
});
after(async () => {
  if (browser) await browser.close();
  if (served) served.server.close();
  fs.rmSync(work, { recursive: true, force: true });
});

// The example profile read and spun, as a user starts.
const ReadTheVase = 'key Space\nkey p\nkey r\ntype VASE.PRF\nkey Enter\nkey Esc\nkey s\nkey r\nkey Space\nkey Esc';

async function play(page, script) {
  for (const line of script.split('\n')) await web.play(page, line);
}

// Where the panel and the PC screen are, and how much of the panel shows something other than
// its background (each row's background is its first pixel: the gradient runs down the rows).
function look(page) {
  return page.evaluate(() => {
    const panel = document.getElementById('panel');
    const rect = (e) => { const r = e.getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom }; };
    const out = { panel: rect(panel), screen: rect(document.getElementById('pc')), width: panel.width, height: panel.height,
                  shown: getComputedStyle(panel).display !== 'none', drawn: window.gyrolux.panelDrawn() };
    const data = panel.getContext('2d').getImageData(0, 0, panel.width, panel.height).data;
    let solid = 0;
    const corners = [];
    for (let y = 0; y < panel.height; ++y) {
      const row = y * panel.width * 4;
      for (let x = 0; x < panel.width; ++x) {
        const i = row + x * 4;
        if (data[i] !== data[row] || data[i + 1] !== data[row + 1] || data[i + 2] !== data[row + 2]) ++solid;
      }
    }
    for (const [x, y] of [[0, 0], [panel.width - 1, 0], [0, panel.height - 1], [panel.width - 1, panel.height - 1]]) {
      corners.push(Array.from(data.subarray((y * panel.width + x) * 4, (y * panel.width + x) * 4 + 3)));
    }
    out.share = solid / (panel.width * panel.height);
    out.corners = corners;
    out.checksum = data.reduce((a, v, i) => (a + v * (i % 251 + 1)) % 1000000007, 0);
    return out;
  });
}

// Waits until the panel has drawn a revision after `after`.
async function drawnAfter(page, after) {
  await page.waitForFunction((n) => window.gyrolux.panelDrawn() > n, { timeout: 20000, polling: 10 }, after);
  await web.waitIdle(page);
}

test('the panel draws the solid beside the screen and turns, zooms and resets with the mouse', async () => {
  const page = await web.openPage(browser, served.url, work);
  await page.setViewport({ width: 1366, height: 650 });
  await web.waitIdle(page);
  const empty = await look(page);
  await play(page, ReadTheVase);
  await drawnAfter(page, empty.drawn);
  const vase = await look(page);
  const where = JSON.stringify({ ...vase, corners: undefined });
  assert.ok(vase.shown && vase.width >= 120 && vase.height >= 120, 'a panel: ' + where);
  assert.ok(vase.panel.left >= vase.screen.right - 0.5, 'beside the screen: ' + where);
  assert.ok(vase.share > 0.05 && vase.share < 0.9, 'the solid covers part of the panel: ' + where);
  // The corners show the background: light, grey-blue, the same colour at both ends of a row.
  assert.deepEqual(vase.corners[0], vase.corners[1]);
  assert.deepEqual(vase.corners[2], vase.corners[3]);
  assert.ok(vase.corners[0][2] > 150, 'a light background: ' + JSON.stringify(vase.corners));

  // A drag across the panel turns the solid.
  const cx = (vase.panel.left + vase.panel.right) / 2, cy = (vase.panel.top + vase.panel.bottom) / 2;
  await page.mouse.move(cx, cy);
  await page.mouse.down();
  await page.mouse.move(cx + 60, cy + 20, { steps: 4 });
  await page.mouse.up();
  await drawnAfter(page, vase.drawn);
  const turned = await look(page);
  assert.notEqual(turned.checksum, vase.checksum, 'the drag turned the solid');
  // The wheel zooms in: the solid covers more of the panel.
  await page.mouse.move(cx, cy);
  await page.mouse.wheel({ deltaY: -100 });
  await page.mouse.wheel({ deltaY: -100 });
  await drawnAfter(page, turned.drawn);
  const zoomed = await look(page);
  assert.ok(zoomed.share > turned.share, 'zoomed in: ' + zoomed.share + ' after ' + turned.share);
  // A double click brings back the first view.
  await page.mouse.click(cx, cy, { count: 2 });
  await drawnAfter(page, zoomed.drawn);
  assert.equal((await look(page)).checksum, vase.checksum, 'reset to the first view');
  // The panel's mouse never reached the program: the screen is still the main menu's.
  assert.match(await page.evaluate(() => window.gyrolux.textLines()), /Profile/);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('upright, the panel stands under the screen and two fingers pinch it', async () => {
  const page = await web.openPage(browser, served.url, work);
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await play(page, ReadTheVase);
  await page.waitForFunction(() => window.gyrolux.panelDrawn() > 0, { timeout: 20000, polling: 10 });
  await web.waitIdle(page);
  const g = await look(page);
  assert.ok(g.shown && g.panel.top >= g.screen.bottom - 0.5, 'under the screen: ' + JSON.stringify(g));
  assert.ok(g.panel.bottom <= 844 + 0.5, 'inside the window: ' + JSON.stringify(g));
  assert.ok(g.share > 0.02, 'the solid shows: ' + g.share);
  // Two fingers spreading apart zoom in.
  const cdp = await page.createCDPSession();
  const cx = (g.panel.left + g.panel.right) / 2, cy = (g.panel.top + g.panel.bottom) / 2;
  const fingers = (d) => [{ x: cx - d, y: cy, id: 1 }, { x: cx + d, y: cy, id: 2 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers(20) });
  for (const d of [30, 40, 50]) await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: fingers(d) });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await drawnAfter(page, g.drawn);
  const pinched = await look(page);
  assert.ok(pinched.share > g.share * 1.5, 'pinched in: ' + pinched.share + ' after ' + g.share);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// A square tube wall: a closed solid, which 3MF takes.
const Tube = `    5      0.01000      0.01000
    0    100    200      1.00000     -1.00000
    1    200    200      2.00000     -1.00000
    2    200      0      2.00000      1.00000
    3    100      0      1.00000      1.00000
    4    100    200      1.00000     -1.00000
`;

// A profile drawn with the pointer, as in the page's own test, and taken.
const DrawAProfile = 'key p\nkey d\nmove 0 400\nclick left\nmove 150 300\nclick left\nmove 90 160\nclick left\n' +
  'move 0 60\nclick left\nclick right\nclick right\nkey Space\nkey Esc';

// Clicks the download button for the format and waits for the file the status line names,
// which must be `name`; resolves to its bytes and the number of triangles reported.
async function download(page, downloads, format, name) {
  await page.select('#format', format);
  await page.click('#download');
  const status = await page.$eval('#status', (e) => e.textContent);
  const escaped = name.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  assert.match(status, new RegExp('^' + escaped + ': \\d+ triangles, '), status);
  return { bytes: await web.downloaded(downloads, name), triangles: Number(status.match(/: (\d+) triangles/)[1]) };
}

test('the download button gives the solid as STL, 3MF and GLB, named after its profile', async () => {
  const downloads = fs.mkdtempSync(path.join(work, 'downloads-'));
  const page = await web.openPage(browser, served.url, downloads);
  await page.setViewport({ width: 1366, height: 650 });
  // The open vase: 3MF takes closed solids only, and the page says so.
  await play(page, ReadTheVase);
  await page.select('#format', '3mf');
  await page.click('#download');
  assert.match(await page.$eval('#status', (e) => e.textContent), /^No download: .*closed/);
  const vase = await download(page, downloads, 'stl', 'VASE.stl');
  assert.equal(vase.bytes.length, 84 + 50 * vase.triangles);
  await page.evaluate((text) => FS.writeFile('/home/gyrolux/TUBE.PRF', text), Tube);
  await play(page, 'key p\nkey r\ntype TUBE.PRF\nkey Enter\nkey Esc');
  for (const format of ['stl', '3mf', 'glb']) {
    const { bytes, triangles } = await download(page, downloads, format, 'TUBE.' + format);
    assert.match(await page.$eval('#status', (e) => e.textContent), /closed/);
    if (format === 'stl') {
      assert.equal(bytes.readUInt32LE(80), triangles);
      assert.equal(bytes.length, 84 + 50 * triangles);
    } else if (format === '3mf') {
      assert.equal(bytes.toString('latin1', 0, 2), 'PK');
    } else {
      assert.equal(bytes.toString('latin1', 0, 4), 'glTF');
      assert.equal(bytes.readUInt32LE(8), bytes.length);
    }
  }
  // Saved under another name, in a folder: the later name, without the folder and the last
  // extension, in its own case.
  await page.evaluate(() => FS.mkdir('/home/gyrolux/shapes'));
  await play(page, 'key p\nkey s\ntype shapes/Tube.Wall.prf\nkey Enter\nkey Esc');
  await web.downloaded(downloads, 'Tube.Wall.prf');
  await download(page, downloads, 'glb', 'Tube.Wall.glb');
  // A profile drawn anew has no name of its own.
  await play(page, DrawAProfile);
  const drawn = await download(page, downloads, 'stl', 'solid.stl');
  assert.equal(drawn.bytes.length, 84 + 50 * drawn.triangles);
  // Nothing of it is left in the working folder.
  const left = await page.evaluate(() => FS.readdir('/home/gyrolux').filter((n) => /\.(stl|3mf|glb)$/.test(n)));
  assert.deepEqual(left, []);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// An open cup, for a spline and a wall.
const Cup = `    3      0.01000      0.01000
    0      0    200      0.00000      0.00000
    1    100    200      1.00000      0.00000
    2    120     50      1.20000      1.50000
`;

// DAT-Export's form, from the DAT menu: the rows to go down to Spline and to Wall.
const SplineRow = 21, WallRow = 23;
function setRow(row, text) {
  return 'key Down\n'.repeat(row) + 'key Enter\ntype ' + text + '\nkey Enter\n' + 'key Up\n'.repeat(row);
}

test('the download is the file gyrolux build writes for the same settings', async (t) => {
  if (!native) return t.skip('no native program given');
  const downloads = fs.mkdtempSync(path.join(work, 'downloads-'));
  const page = await web.openPage(browser, served.url, downloads);
  await page.setViewport({ width: 1366, height: 650 });
  // Before any profile the download says how to make one.
  await page.select('#format', 'stl');
  await page.click('#download');
  assert.equal(await page.$eval('#status', (e) => e.textContent),
               'No download: no profile yet: Profile-Draw or Profile-Read.');
  await page.evaluate((text) => FS.writeFile('/home/gyrolux/CUP.PRF', text), Cup);
  await play(page, 'key Space\nkey p\nkey r\ntype CUP.PRF\nkey Enter\nkey Esc\nkey d\nkey e\ntype W.STL\nkey Enter\n' +
               setRow(SplineRow, 'y') + setRow(WallRow, '0.05') + 'key F10\nkey Space\nkey Esc');
  const written = await web.downloaded(downloads, 'W.STL');
  const panel = await download(page, downloads, 'stl', 'CUP.stl');
  const folder = fs.mkdtempSync(path.join(work, 'native-'));
  fs.writeFileSync(path.join(folder, 'CUP.PRF'), Cup);
  execFileSync(native, ['build', 'CUP.PRF', '-o', 'cup.stl', '--spline', '--wall', '0.05', '--quiet'], { cwd: folder });
  const batch = fs.readFileSync(path.join(folder, 'cup.stl'));
  assert.ok(batch.length > 84 + 50 * 200, 'a spline with a wall: ' + batch.length + ' bytes');
  assert.ok(written.equals(batch), 'Write in the page gives the batch\'s bytes');
  assert.ok(panel.bytes.equals(batch), 'the download gives the batch\'s bytes');
  assert.deepEqual(page.errors, []);
  await page.close();
});
