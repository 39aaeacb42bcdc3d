// The page's side of GYROLUX's web device (devices/web_device.cpp): the canvas, the queue of
// keyboard and pointer events the program takes at its next input request, the working folder
// (kept in the browser's IndexedDB across reloads), the files going in and out, and the 3D
// panel of the solid with its download.
(() => {
'use strict';

// The program's current folder: saved files land here, Profile-Read finds files here by name.
const WorkFolder = '/home/gyrolux';
// Where the page's file system holds the help file and the example profile.
const DataFolder = '/usr/share/gyrolux';
const ExampleProfile = 'VASE.PRF';

const canvas = document.getElementById('pc');
// Opaque: the browser need not blend the screen with the page behind it.
const context = canvas.getContext('2d', { alpha: false });
const statusLine = document.getElementById('status');

// PC key codes of the special keys, as the window device gives them (scan code high, character
// low). Typed characters go to the program as Unicode and are mapped there.
const KeyCodes = {
  Enter: 0x1C0D, Escape: 0x011B, Backspace: 0x0E08, Tab: 0x0F09, Delete: 0x5300,
  Insert: 0x5200, ArrowUp: 0x4800, ArrowDown: 0x5000, ArrowLeft: 0x4B00, ArrowRight: 0x4D00,
  Home: 0x4700, End: 0x4F00, PageUp: 0x4900, PageDown: 0x5100,
};
for (let n = 1; n <= 10; ++n) KeyCodes['F' + n] = 0x3B00 + ((n - 1) << 8);
const ShiftTab = 0x0F00;

// The kinds of event, as web_device.cpp numbers them.
const Kind = { KeyCode: 1, Character: 2, CtrlLetter: 3, PointerMove: 4, Button: 5, Panel: 6 };

let ended = false;
let firstScreenMs = null;

function say(text) { statusLine.textContent = text; }

// ---------------------------------------------------------------------------------------------
// The event queue and the program's wait for it.
// ---------------------------------------------------------------------------------------------

const events = [];
let wake = null;

function queue(kind, a, b) {
  if (ended) return;
  events.push([kind, a, b || 0]);
  if (wake) wake();
}

// A promise that resolves at the next queued event, or after timeoutMs when that is >= 0. The
// program shows its screen before it waits: the first wait is the first screen's time.
function nextEvent(timeoutMs) {
  if (firstScreenMs === null) firstScreenMs = performance.now();
  return new Promise((resolve) => {
    let timer = null;
    wake = () => {
      wake = null;
      if (timer !== null) clearTimeout(timer);
      resolve();
    };
    if (timeoutMs >= 0) timer = setTimeout(wake, timeoutMs);
  });
}

function keyDown(e) {
  // The typing field takes the soft keyboard's characters (see typedIntoField); other fields of
  // the page keep their keys.
  const inField = e.target === typing;
  if ((e.target instanceof HTMLInputElement && !inField) || e.metaKey) return;
  // AltGr types characters (and reports Ctrl and Alt with them on some systems); other Alt and
  // Meta combinations are the browser's and the system's.
  const altGraph = e.getModifierState('AltGraph');
  if (e.altKey && !altGraph) return;
  // A key of a word the soft keyboard is still composing is the keyboard's own.
  if (inField && (e.isComposing || e.keyCode === 229)) return;
  let kind = 0, code = 0;
  if (e.key in KeyCodes) {
    kind = Kind.KeyCode;
    code = e.key === 'Tab' && e.shiftKey ? ShiftTab : KeyCodes[e.key];
  } else if (e.ctrlKey && !altGraph && /^[a-z]$/i.test(e.key)) {
    kind = Kind.CtrlLetter;
    code = e.key.toLowerCase().charCodeAt(0);
  } else if ((!e.ctrlKey || altGraph) && [...e.key].length === 1) {
    // In the typing field a character arrives with the field's input event, as a soft
    // keyboard's characters do, so that it comes once whichever keyboard typed it.
    if (inField) return;
    kind = Kind.Character;
    code = e.key.codePointAt(0);
  }
  if (kind === 0) return;
  // A key such as Enter ends the word in the field: what follows goes where the key took it.
  if (inField) emptyField();
  // F1 (browser help), Tab (focus), Backspace, the arrows and Space (scrolling) and the rest
  // belong to the program while it runs.
  e.preventDefault();
  queue(kind, code);
}

// ---------------------------------------------------------------------------------------------
// The soft keyboard of phones and tablets, which the system shows only for a focused text field:
// the Keyboard button focuses one, and what the keyboard does to the field's text goes to the
// program as keys. Keyboards that compose a word rewrite it as they go, so the field keeps its
// text while a word is composed, and each change is sent as Backspaces for the characters taken
// away and the characters added.
// ---------------------------------------------------------------------------------------------

const typing = document.getElementById('typing');
const keyboardButton = document.getElementById('keyboard');
let typed = [];  // the field's characters that the program has been sent

// Sends what changed in the field since the last call; once no word is being composed, the
// field starts afresh, so that a keyboard's corrections never reach back into text that the
// program has already taken.
function typedIntoField(e) {
  const now = [...typing.value];
  let same = 0;
  while (same < typed.length && same < now.length && typed[same] === now[same]) ++same;
  for (let i = same; i < typed.length; ++i) queue(Kind.KeyCode, KeyCodes.Backspace);
  for (const c of now.slice(same)) queue(Kind.Character, c.codePointAt(0));
  typed = now;
  if (!e.isComposing || e.type === 'compositionend') emptyField();
}

function emptyField() {
  typing.value = '';
  typed = [];
}

function toggleKeyboard() {
  if (document.activeElement === typing) {
    typing.blur();
  } else {
    emptyField();
    typing.focus();
  }
}

// The pixel of the PC screen under a pointer event, kept on the screen.
function screenPixel(e) {
  const r = canvas.getBoundingClientRect();
  const x = Math.floor((e.clientX - r.left) * canvas.width / r.width);
  const y = Math.floor((e.clientY - r.top) * canvas.height / r.height);
  return [Math.min(Math.max(x, 0), canvas.width - 1), Math.min(Math.max(y, 0), canvas.height - 1)];
}

function pointer(e) {
  const [x, y] = screenPixel(e);
  queue(Kind.PointerMove, x, y);
  if (e.type === 'pointermove') return;
  const button = e.button === 0 ? 0 : e.button === 2 ? 1 : -1;
  if (button < 0) return;
  e.preventDefault();
  if (e.type === 'pointerdown') canvas.setPointerCapture(e.pointerId);
  queue(Kind.Button, button, e.type === 'pointerdown' ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// The canvas: the PC screen at its own resolution, as large as the window allows. Every screen
// shows at the scale of the largest, 640 x 480, so that a change of mode keeps the pixels'
// size; a smaller one stands centred in that box. The scale is a whole number of device pixels
// per PC pixel where that fills at least MinFill of the room, and otherwise the largest that
// fits; either way the browser scales without smoothing. In portrait the screen spans the width
// and the bar stands under it; in landscape the bar stands beside the screen or under it,
// whichever leaves the larger screen.
// ---------------------------------------------------------------------------------------------

const LargestScreen = { width: 640, height: 480 };
const MinFill = 0.8;
const screenBox = document.getElementById('screen');
const bar = document.getElementById('bar');

// Puts the bar under the screen ('below') or beside it ('beside'); returns the room that leaves
// the screen in a window of width x height, in CSS pixels, with the whole bar in view.
function arrange(arrangement, width, height) {
  document.body.classList.toggle('below', arrangement === 'below');
  document.body.classList.toggle('beside', arrangement === 'beside');
  // scrollHeight: the bar's own height, even while the screen above squeezes it.
  return arrangement === 'below' ? [width, height - bar.scrollHeight] : [width - bar.offsetWidth, height];
}

// The device pixels per PC pixel of the largest screen that fits the room.
function largestScale(room, dpr) {
  return Math.min(room[0] * dpr / LargestScreen.width, room[1] * dpr / LargestScreen.height);
}

// The scale the screen gets in the room: the largest whole number that fills enough of it, or
// else the largest that fits.
function fittedScale(room, dpr) {
  const largest = largestScale(room, dpr);
  const whole = Math.floor(largest);
  return Math.max(whole >= 1 && whole >= MinFill * largest ? whole : largest, 1e-3);
}

function layout() {
  const dpr = window.devicePixelRatio || 1;
  const width = document.documentElement.clientWidth, height = document.documentElement.clientHeight;
  // The 3D panel takes no room from the screen: it is left out while the screen is fitted, and
  // then fills what is left (fitPanel).
  panelCanvas.classList.add('hidden');
  bar.style.width = '';
  let room;
  if (width <= height) {
    // Upright, the screen spans the width and the bar takes what is left under it, scrolling
    // when that is too little (as when a soft keyboard is open).
    arrange('below', width, height);
    room = [width, height];
  } else {
    const below = arrange('below', width, height), beside = arrange('beside', width, height);
    room = largestScale(beside, dpr) > largestScale(below, dpr) ? beside : arrange('below', width, height);
  }
  const scale = fittedScale(room, dpr);
  screenBox.style.width = (LargestScreen.width * scale / dpr) + 'px';
  screenBox.style.height = (LargestScreen.height * scale / dpr) + 'px';
  canvas.style.width = (canvas.width * scale / dpr) + 'px';
  canvas.style.height = (canvas.height * scale / dpr) + 'px';
  // The canvas starts on a device pixel, so that a whole-number scale gives every PC pixel the
  // same square of device pixels.
  const box = screenBox.getBoundingClientRect();
  const at = (start, free) => (Math.round((start + free / 2) * dpr) - start * dpr) / dpr;
  canvas.style.left = at(box.left, (LargestScreen.width - canvas.width) * scale / dpr) + 'px';
  canvas.style.top = at(box.top, (LargestScreen.height - canvas.height) * scale / dpr) + 'px';
  fitPanel(width, height, dpr);
}

// ---------------------------------------------------------------------------------------------
// The 3D panel: the program's renderer draws the solid into a canvas of its own, in the room
// the screen leaves: beside the bar the bar widens to fill the window's width and the panel
// takes the height under the bar's other lines; under the screen it takes the height left
// below them. Drag turns the solid, pinch and the wheel zoom, a double click resets; each
// change wakes the program, which draws the panel anew.
// ---------------------------------------------------------------------------------------------

const panelCanvas = document.getElementById('panel');
const panelContext = panelCanvas.getContext('2d', { alpha: false });
// A panel smaller than this (CSS pixels) either way is not shown.
const PanelLeast = 120;
// Degrees a pixel of drag turns the solid, and the zoom of a wheel notch, as in the window.
const DegreesPerPixel = 0.4, ZoomPerNotch = 1.12;
let panelSize = [0, 0];  // the canvas in device pixels, [0, 0] while hidden

function fitPanel(width, height, dpr) {
  const box = screenBox.getBoundingClientRect();
  const beside = document.body.classList.contains('beside');
  if (beside) bar.style.width = Math.floor(width - box.width) + 'px';
  const style = getComputedStyle(bar);
  const across = bar.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  // The canvas's margins, and a pixel against rounding.
  const free = (beside ? height : height - box.height) - bar.offsetHeight - 9;
  const w = Math.floor(across), h = Math.floor(free);
  const size = w >= PanelLeast && h >= PanelLeast ? [w, h] : null;
  panelCanvas.classList.toggle('hidden', size === null);
  // Device pixels, at most two a CSS pixel: the renderer's time grows with the area.
  const density = Math.min(dpr, 2);
  const next = size ? [Math.round(w * density), Math.round(h * density)] : [0, 0];
  if (size) {
    panelCanvas.style.width = w + 'px';
    panelCanvas.style.height = h + 'px';
  }
  if (next[0] !== panelSize[0] || next[1] !== panelSize[1]) {
    panelSize = next;
    queue(Kind.Panel);
  }
}

function panelShow(rgba, width, height) {
  if (panelCanvas.width !== width || panelCanvas.height !== height) {
    panelCanvas.width = width;
    panelCanvas.height = height;
  }
  const pixels = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length);
  panelContext.putImageData(new ImageData(pixels, width, height), 0, 0);
}

// Calls the program's panel function and wakes the program to draw the change.
function turnPanel(name, ...args) {
  const f = window.Module['_gyrolux_panel_' + name];
  if (!f || ended) return;
  f(...args);
  queue(Kind.Panel);
}

const touching = new Map();  // pointer id: [x, y] of each pointer down on the panel
let spread = 0;              // the distance between two pointers down, for a pinch
// The last press on the panel alone, for a double click or a double tap, which resets it.
let lastPress = { ms: -1e9, x: 0, y: 0 };
const DoublePressMs = 400, DoublePressPixels = 16;

function pointerSpread() {
  if (touching.size !== 2) return 0;
  const [a, b] = [...touching.values()];
  return Math.hypot(a[0] - b[0], a[1] - b[1]);
}

function panelPointer(e) {
  if (e.type === 'pointerdown') {
    e.preventDefault();
    panelCanvas.setPointerCapture(e.pointerId);
    touching.set(e.pointerId, [e.clientX, e.clientY]);
    spread = pointerSpread();
    if (touching.size === 1) {
      const near = Math.hypot(e.clientX - lastPress.x, e.clientY - lastPress.y) <= DoublePressPixels;
      if (e.timeStamp - lastPress.ms <= DoublePressMs && near) {
        turnPanel('reset');
        lastPress = { ms: -1e9, x: 0, y: 0 };
      } else {
        lastPress = { ms: e.timeStamp, x: e.clientX, y: e.clientY };
      }
    }
    return;
  }
  if (!touching.has(e.pointerId)) return;
  if (e.type !== 'pointermove') {
    touching.delete(e.pointerId);
    spread = pointerSpread();
    return;
  }
  const [x, y] = touching.get(e.pointerId);
  touching.set(e.pointerId, [e.clientX, e.clientY]);
  if (touching.size === 1) {
    // Dragging right turns the solid to the right: the eye goes left round it.
    if (e.clientX !== x || e.clientY !== y) turnPanel('orbit', -(e.clientX - x) * DegreesPerPixel, (e.clientY - y) * DegreesPerPixel);
  } else if (touching.size === 2) {
    const now = pointerSpread();
    if (spread > 0 && now > 0 && now !== spread) turnPanel('zoom', now / spread);
    spread = now;
  }
}

// Writes the solid in the chosen format into the page's temporary folder; the program's save
// hands it to fileSaved, which offers it as a download.
function downloadSolid() {
  if (!window.Module._gyrolux_panel_save || ended) return;
  // Named after the profile the solid is made from: VASE.PRF gives VASE.stl.
  const extension = document.getElementById('format').value;
  const name = UTF8ToString(window.Module._gyrolux_panel_name()) + '.' + extension;
  // Called directly, not through ccall, which while the program waits for an event would hand
  // back a promise of the program's own wait.
  const bytes = new TextEncoder().encode(DownloadFolder + '/' + name + '\0');
  const at = window.Module._malloc(bytes.length);
  window.Module.HEAPU8.set(bytes, at);
  const result = UTF8ToString(window.Module._gyrolux_panel_save(at));
  window.Module._free(at);
  say(result[0] === '1' ? name + ': ' + result.substring(1) + '; offered as a download.'
                        : 'No download: ' + result.substring(1) + '.');
}

// Lays the page out again at the next frame, once, however many changes come before it.
let layoutPending = false;
function relayout() {
  if (layoutPending) return;
  layoutPending = true;
  requestAnimationFrame(() => {
    layoutPending = false;
    layout();
  });
}

// Puts the PC screen's picture on the canvas; only the rectangle changed = [x, y, w, h] is new.
function show(rgba, width, height, changed, graphics) {
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
    layout();
  }
  canvas.classList.toggle('graphics', graphics !== 0);
  const pixels = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length);
  context.putImageData(new ImageData(pixels, width, height), 0, 0, ...changed);
}

// ---------------------------------------------------------------------------------------------
// The working folder and the files going in and out.
// ---------------------------------------------------------------------------------------------

// Writes the working folder to IndexedDB, one write after another.
let saving = Promise.resolve();
function persist() {
  saving = saving.then(() => new Promise((done) => FS.syncfs(false, (error) => {
    if (error) console.warn('gyrolux: the working folder could not be kept:', error);
    done();
  })));
  return saving;
}

function baseName(path) { return path.substring(path.lastIndexOf('/') + 1); }

function offerDownload(name, bytes) {
  const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// Where the solid's downloads are written: not the working folder, which keeps the user's files.
const DownloadFolder = '/tmp';

function fileSaved(path) {
  const name = baseName(path);
  if (path.startsWith(DownloadFolder + '/')) {
    offerDownload(name, FS.readFile(path));
    FS.unlink(path);
    return;
  }
  try {
    offerDownload(name, FS.readFile(path));
    say(name + ' saved in the working folder and offered as a download.');
  } catch (error) {
    say(name + ' is saved in the working folder, but it could not be offered as a download.');
  }
  persist();
}

// Puts files from the picker or a drop into the program's current folder.
async function receive(files) {
  const names = [];
  for (const file of files) {
    const name = baseName(file.name);
    if (name === '' || name === '.' || name === '..') continue;
    FS.writeFile(FS.cwd() + '/' + name, new Uint8Array(await file.arrayBuffer()));
    names.push(name);
  }
  if (names.length === 0) return;
  await persist();
  say(names.join(', ') + (names.length > 1 ? ' are' : ' is') +
      ' in the working folder: Profile-Read reads it by that name, in any case.');
}

function placeExample() {
  const target = WorkFolder + '/' + ExampleProfile;
  if (!FS.analyzePath(target).exists) {
    FS.writeFile(target, FS.readFile(DataFolder + '/' + ExampleProfile));
  }
}

async function clearFolder() {
  if (!confirm('Remove every file in the working folder? The example profile comes back.')) return;
  for (const name of FS.readdir(WorkFolder)) {
    const path = WorkFolder + '/' + name;
    if (FS.isFile(FS.stat(path).mode)) FS.unlink(path);
  }
  placeExample();
  await persist();
  say('The working folder is cleared.');
}

// ---------------------------------------------------------------------------------------------
// The program.
// ---------------------------------------------------------------------------------------------

window.Module = {
  page: {
    takeEvent: () => events.shift(),
    nextEvent,
    show,
    fileSaved,
    panelSize: () => panelSize,
    panelShow,
    ended: (status) => {
      ended = true;
      say('GYROLUX has ended' + (status === 0 ? '' : ' (status ' + status + ')') +
          '. Reload the page to start it again.');
    },
  },
  preRun: [() => {
    FS.mkdirTree(WorkFolder);
    FS.mount(IDBFS, {}, WorkFolder);
    FS.chdir(WorkFolder);
    addRunDependency('working-folder');
    FS.syncfs(true, (error) => {
      if (error) console.warn('gyrolux: the kept working folder could not be read:', error);
      removeRunDependency('working-folder');
    });
  }],
  // Every file of the page's file system is there now, the working folder's too.
  onRuntimeInitialized: placeExample,
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
};

// For the tests: the text screen as replay snapshots give it, and when the first screen showed
// (milliseconds after the start of loading).
window.gyrolux = {
  textLines: () => UTF8ToString(window.Module._gyrolux_text_lines()),
  overlayShown: () => window.Module._gyrolux_overlay_shown() !== 0,
  // The panel's revision as last drawn on its canvas (0 before the first picture).
  panelDrawn: () => window.Module._gyrolux_panel_drawn(),
  firstScreenMs: () => firstScreenMs,
  // The program has taken every event and waits for the next one.
  idle: () => wake !== null && events.length === 0,
  ended: () => ended,
};

window.addEventListener('keydown', keyDown);
for (const type of ['pointerdown', 'pointerup', 'pointermove']) canvas.addEventListener(type, pointer);
canvas.addEventListener('contextmenu', (e) => e.preventDefault());
for (const type of ['pointerdown', 'pointermove', 'pointerup', 'pointercancel']) panelCanvas.addEventListener(type, panelPointer);
panelCanvas.addEventListener('wheel', (e) => {
  e.preventDefault();
  if (e.deltaY !== 0) turnPanel('zoom', Math.pow(ZoomPerNotch, -Math.sign(e.deltaY)));
}, { passive: false });
panelCanvas.addEventListener('contextmenu', (e) => e.preventDefault());
document.getElementById('download').addEventListener('click', downloadSolid);
for (const button of document.querySelectorAll('#keys button[data-key]')) {
  // pointerdown, so that the focus (and with it a soft keyboard) stays where it is and a touch
  // needs no second tap.
  button.addEventListener('pointerdown', (e) => {
    e.preventDefault();
    queue(Kind.KeyCode, KeyCodes[button.dataset.key]);
  });
}
// The focus stays where it is on pointerdown; the click, which a touch gives too, may then focus
// the field: systems show their keyboard only for a focus that a tap or a click gave.
keyboardButton.addEventListener('pointerdown', (e) => e.preventDefault());
keyboardButton.addEventListener('click', toggleKeyboard);
typing.addEventListener('input', typedIntoField);
typing.addEventListener('compositionend', typedIntoField);
typing.addEventListener('focus', () => keyboardButton.setAttribute('aria-pressed', 'true'));
typing.addEventListener('blur', () => {
  keyboardButton.setAttribute('aria-pressed', 'false');
  emptyField();
});
document.getElementById('open').addEventListener('change', (e) => {
  receive(e.target.files).finally(() => { e.target.value = ''; });
});
document.getElementById('clear').addEventListener('click', clearFolder);
document.addEventListener('dragover', (e) => {
  e.preventDefault();
  document.body.classList.add('drop');
});
document.addEventListener('dragleave', () => document.body.classList.remove('drop'));
document.addEventListener('drop', (e) => {
  e.preventDefault();
  document.body.classList.remove('drop');
  receive(e.dataTransfer.files);
});
window.addEventListener('beforeunload', (e) => {
  if (ended || !window.Module._gyrolux_has_work || window.Module._gyrolux_has_work() === 0) return;
  e.preventDefault();
  e.returnValue = '';
});
// Quit ends the program with emscripten's ExitStatus, thrown through the page's last event: that
// is the program's normal end, not an error.
const isExit = (error) => error && error.name === 'ExitStatus';
window.addEventListener('error', (e) => { if (isExit(e.error)) e.preventDefault(); });
window.addEventListener('unhandledrejection', (e) => { if (isExit(e.reason)) e.preventDefault(); });
// A resize, a turn of the phone, the soft keyboard taking room and the bar's lines wrapping
// anew all refit the screen.
window.addEventListener('resize', relayout);
window.addEventListener('orientationchange', relayout);
new ResizeObserver(relayout).observe(bar);
layout();
})();
