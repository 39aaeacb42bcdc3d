// Measures the browser build in headless Chromium: how long after the start of loading the first
// screen shows, and the processor time an idle page costs in each waiting state (the menu bar,
// the profile editor, the wireframe viewer) above an empty page, summed over every process of
// the browser. A measurement, not a test: it prints figures and fails only when it cannot run.
// Usage: node measure.js WEB_BUILD_DIR [SECONDS]   (puppeteer-core from WEB_BUILD_DIR/test-tools)
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const web = require('./browser.js');

const [webBuild, secondsArg] = process.argv.slice(2);
const seconds = Number(secondsArg || 10);
const puppeteer = require(path.resolve(webBuild, 'test-tools/node_modules/puppeteer-core'));
const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK']).toString());

// Processor ticks (user + system) of a process and all its descendants.
function treeTicks(pid) {
  let ticks = 0;
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = fs.readFileSync('/proc/' + entry + '/stat', 'utf8');
    } catch (e) {
      continue;
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const parent = Number(fields[1]);
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push([Number(entry), Number(fields[11]) + Number(fields[12])]);
  }
  const walk = (p, own) => {
    ticks += own;
    for (const [child, t] of children.get(p) || []) walk(child, t);
  };
  const self = fs.readFileSync('/proc/' + pid + '/stat', 'utf8');
  const f = self.slice(self.lastIndexOf(')') + 2).split(' ');
  walk(pid, Number(f[11]) + Number(f[12]));
  return ticks;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Percent of one core the browser uses over the given seconds.
async function coreShare(browser, span) {
  const pid = browser.process().pid;
  const start = treeTicks(pid);
  await sleep(span * 1000);
  return (treeTicks(pid) - start) / ticksPerSecond / span * 100;
}

(async () => {
  const served = await web.serve(path.resolve(webBuild, 'site'));
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'gyrolux-measure-'));

  const firstScreens = [];
  for (let i = 0; i < 5; ++i) {
    const browser = await web.launch(puppeteer);
    const page = await web.openPage(browser, served.url, downloads);
    firstScreens.push(await page.evaluate(() => window.gyrolux.firstScreenMs()));
    await browser.close();
  }
  firstScreens.sort((a, b) => a - b);
  console.log('first screen after the start of loading, 5 fresh browsers: ' +
    firstScreens.map((t) => t.toFixed(0)).join(', ') + ' ms');

  const states = [
    ['the empty page', null],
    ['the menu bar', ['key Space']],
    ['the profile editor', ['key Space', 'key p', 'key d', 'move 200 200']],
    ['the wireframe viewer', ['key Space', 'key p', 'key r', 'type VASE.PRF', 'key Enter',
      'key Esc', 'key s', 'key r']],
  ];
  let empty = 0;
  for (const [name, lines] of states) {
    const browser = await web.launch(puppeteer);
    const context = await browser.createBrowserContext();
    let page;
    if (lines === null) {
      page = await context.newPage();
      await page.goto('about:blank');
    } else {
      page = await web.openPage(browser, served.url, downloads);
      for (const line of lines) await web.play(page, line);
    }
    const report = (what, share) => console.log(what + ': ' + share.toFixed(2) + '% of a core' +
      (lines === null ? '' : ', ' + (share - empty).toFixed(2) + '% above the empty page'));
    await sleep(500);  // the last drawing settles
    if (name === 'the menu bar') {
      // The text cursor blinks for 10 s after the last key, then stays on.
      report(name + ' while the cursor blinks', await coreShare(browser, 9));
      await sleep(1000);
    }
    const share = await coreShare(browser, seconds);
    if (lines === null) empty = share;
    report(name, share);
    await browser.close();
  }
  served.server.close();
  fs.rmSync(downloads, { recursive: true, force: true });
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
