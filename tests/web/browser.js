// Shared by the browser tests and the measurements: the page's site served on 127.0.0.1, headless
// Chromium through puppeteer-core, and replay-script lines played on the page as a person would.
'use strict';

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const ChromiumFlags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

const ContentTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream' };

// Serves the files of folder on a free port of 127.0.0.1; resolves to { server, url }.
function serve(folder) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(folder, name === '/' ? 'index.html' : name);
    if (!file.startsWith(folder + path.sep) || !fs.existsSync(file)) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': ContentTypes[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () =>
    resolve({ server, url: 'http://127.0.0.1:' + server.address().port + '/' })));
}

function chromiumPath() {
  const candidates = [process.env.CHROMIUM, '/usr/bin/chromium'].filter(Boolean);
  return candidates.find((p) => fs.existsSync(p)) || null;
}

// Starts Chromium with a fresh profile; the sandbox is left out only for root, which it refuses.
async function launch(puppeteer) {
  const args = [...ChromiumFlags];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'gyrolux-chromium-'));
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, args,
    userDataDir: profile, defaultViewport: { width: 1400, height: 1100 } });
  // The profile goes once the browser process has ended.
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 100 });
  };
  return browser;
}

// A page of its own (fresh storage, so no working folder from another test), with its downloads
// going into downloadDir. Resolves once the program shows its first screen.
async function openPage(browser, url, downloadDir) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.errors = errors;
  const session = await browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior',
    { behavior: 'allow', downloadPath: downloadDir, browserContextId: context.id });
  await page.goto(url);
  await waitForFirstScreen(page);
  return page;
}

async function waitForFirstScreen(page) {
  await page.waitForFunction(() => window.gyrolux && window.gyrolux.firstScreenMs() !== null,
    { timeout: 20000, polling: 10 });
  await waitIdle(page);
}

// Waits until the program has taken every page event and waits for the next one.
function waitIdle(page) {
  return page.waitForFunction(() => window.gyrolux.idle() || window.gyrolux.ended(),
    { timeout: 20000, polling: 5 });
}

// Replay key names and the browser's names for the same keys.
const KeyNames = { Enter: 'Enter', Esc: 'Escape', Backspace: 'Backspace', Del: 'Delete', Tab: 'Tab',
  Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight', Home: 'Home',
  End: 'End', PgUp: 'PageUp', PgDn: 'PageDown', Space: 'Space' };
for (let n = 1; n <= 10; ++n) KeyNames['F' + n] = 'F' + n;

// Where pixel (x, y) of the PC screen is on the page.
async function pagePoint(page, x, y) {
  return page.evaluate((x, y) => {
    const c = document.getElementById('pc');
    const r = c.getBoundingClientRect();
    return [r.left + (x + 0.5) * r.width / c.width, r.top + (y + 0.5) * r.height / c.height];
  }, x, y);
}

// The keys of the row of on-screen keys, by their replay names.
const OnScreenKeys = ['Esc', 'F1', 'Enter', 'Left', 'Up', 'Down', 'Right', 'PgUp', 'PgDn'];

// Plays one line of a replay script on the page, as keys, pointer moves and clicks; `snap` and
// `idle` lines are the caller's (returned as { snap: NAME } or null). With onScreenKeys, the keys
// that the row of on-screen keys has are pressed there, with the pointer.
async function play(page, line, { onScreenKeys = false } = {}) {
  const words = line.trim().split(/\s+/);
  const verb = words[0];
  if (verb === '' || verb.startsWith('#') || verb === 'idle') return null;
  if (verb === 'snap') return { snap: words[1] };
  if (verb === 'key') {
    const name = words[1];
    if (onScreenKeys && OnScreenKeys.includes(name)) {
      await page.click('#keys button[data-key="' + KeyNames[name] + '"]');
    } else if (name in KeyNames) await page.keyboard.press(KeyNames[name]);
    else if ([...name].length === 1) await page.keyboard.type(name);
    else throw new Error('key not played on the page: ' + line);
  } else if (verb === 'type') {
    for (const c of line.replace(/^\s*type /, '')) {
      await page.keyboard.type(c);
      await waitIdle(page);
    }
  } else if (verb === 'move') {
    const [x, y] = await pagePoint(page, Number(words[1]), Number(words[2]));
    await page.mouse.move(x, y);
  } else if (verb === 'click') {
    const button = words[1] === 'right' ? 'right' : 'left';
    await page.mouse.down({ button });
    await page.mouse.up({ button });
  } else {
    throw new Error('line not played on the page: ' + line);
  }
  await waitIdle(page);
  return null;
}

// The canvas's pixels compared with a PNG (the browser decodes it): the number of differing
// RGBA bytes, or a text saying why they cannot be compared. Waits for the cursor blink's off
// half, when the canvas shows the bare screen as a snapshot does.
async function canvasDifference(page, png) {
  for (let tries = 0; tries < 100; ++tries) {
    const result = await page.evaluate(async (base64) => {
      const image = new Image();
      image.src = 'data:image/png;base64,' + base64;
      await image.decode();
      if (window.gyrolux.overlayShown()) return null;
      const pc = document.getElementById('pc');
      if (pc.width !== image.width || pc.height !== image.height) {
        return 'canvas ' + pc.width + 'x' + pc.height + ', snapshot ' + image.width + 'x' + image.height;
      }
      const scratch = document.createElement('canvas');
      scratch.width = image.width;
      scratch.height = image.height;
      const context = scratch.getContext('2d');
      context.drawImage(image, 0, 0);
      const want = context.getImageData(0, 0, image.width, image.height).data;
      const got = pc.getContext('2d').getImageData(0, 0, pc.width, pc.height).data;
      let differing = 0;
      for (let i = 0; i < want.length; ++i) differing += want[i] !== got[i];
      return differing;
    }, png.toString('base64'));
    if (result !== null) return result;
    await new Promise((r) => setTimeout(r, 30));
  }
  return 'the cursor or the pointer never left the canvas';
}

// Waits for a download of that name to be complete in folder; resolves to its bytes.
async function downloaded(folder, name, timeoutMs = 20000) {
  const file = path.join(folder, name);
  for (const start = Date.now(); Date.now() - start < timeoutMs;) {
    if (fs.existsSync(file) && !fs.existsSync(file + '.crdownload')) return fs.readFileSync(file);
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error('no download of ' + name + ' in ' + folder);
}

module.exports = { serve, chromiumPath, launch, openPage, waitForFirstScreen, waitIdle, play,
  pagePoint, canvasDifference, downloaded };
