// The browser version in Debian's chromium, headless, served from build-web/ by a small server of
// the test's own: the form, Run starting the sound and the clock, the keys, the still hook, and
// a missing or damaged pack reported with the desktop's words (stills_test.mjs holds the stills
// to the desktop renderer's frames).
//   OSTRAVEL_WEB_DIR  the browser build (index.html, the program, datafile.dat)
//   OSTRAVEL_NATIVE   the desktop program, for the messages it gives for the same packs
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join } from 'node:path';
import puppeteer from 'puppeteer-core';

const webDir = process.env.OSTRAVEL_WEB_DIR;
const nativeProgram = process.env.OSTRAVEL_NATIVE;
const kPackSize = 6506845;
const kPatternMs = (16 * 60000) / 142;
const kWindowTitle = 'QRN-05: ostravel';
// The steps of the loading bar: one per texture, mesh and program the show makes.
const kLoadingSteps = 35;

// Packs the server hands out under /<variant>/datafile.dat; none for "missing".
const fullPack = readFileSync(join(webDir, 'datafile.dat'));
const packs = {
  show: fullPack,
  damaged: fullPack.subarray(0, 3000000),
  missing: null,
};

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
let server;
let origin;
let browser;

before(async () => {
  server = createServer((request, response) => {
    const [, variant, ...rest] = new URL(request.url, 'http://x').pathname.split('/');
    const name = rest.join('/') || 'index.html';
    if (!(variant in packs) || name.includes('..')) {
      response.writeHead(404).end();
      return;
    }
    let body = null;
    if (name === 'datafile.dat') {
      body = packs[variant];
    } else {
      try {
        body = readFileSync(join(webDir, name));
      } catch {
        body = null;
      }
    }
    if (!body) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[extname(name)] || 'application/octet-stream' });
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: [
      '--headless=new',
      '--use-angle=swiftshader',
      '--enable-unsafe-swiftshader',
      '--use-gl=angle',
      '--autoplay-policy=no-user-gesture-required',
      '--no-sandbox',
    ],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function openPage(path, viewport = { width: 800, height: 600 }) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.consoleLines = [];
  page.on('console', (message) => page.consoleLines.push(message.text()));
  page.on('pageerror', (error) => page.consoleLines.push('page error: ' + error.message));
  // The tests read screenshots back through the browser's own PNG decoder.
  await page.evaluateOnNewDocument(() => {
    window.decodePng = async (bytes) => {
      const bitmap = await createImageBitmap(new Blob([new Uint8Array(bytes)], { type: 'image/png' }));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      return { width: bitmap.width, height: bitmap.height, data: context.getImageData(0, 0, bitmap.width, bitmap.height).data };
    };
  });
  await page.goto(origin + path);
  return page;
}

// Waits until fn (run in the page) returns something truthy, and returns it.
async function waitFor(page, fn, what, timeoutMs = 60000, ...args) {
  try {
    const handle = await page.waitForFunction(fn, { timeout: timeoutMs, polling: 50 }, ...args);
    return handle.jsonValue();
  } catch (error) {
    throw new Error(`${what}: not within ${timeoutMs} ms\n${page.consoleLines.join('\n')}`);
  }
}


// Waits for the show's frames with the music playing: the frame time has left its start value.
async function waitForMusic(page) {
  await waitFor(page, () => Module.calledRun && Module._showFrameTime() > 0.02, 'the clock to start');
}

// The music position, the audio context's clock and the last frame's demo time, read together.
const readClocks = (page) =>
  page.evaluate(() => ({
    musicMs: Module._showMusicMs(),
    audioSeconds: ostravelPage.audioContext.currentTime,
    frameTime: Module._showFrameTime(),
  }));

// One pixel of the canvas as the page shows it, at a fraction of the canvas's height.
async function canvasPixel(page, heightFraction) {
  const box = await (await page.$('#canvas')).boundingBox();
  const shot = await page.screenshot({
    clip: { x: box.x + box.width / 2, y: box.y + box.height * heightFraction, width: 1, height: 1 },
    encoding: 'binary',
    type: 'png',
  });
  return page.evaluate(async (bytes) => Array.from((await decodePng(bytes)).data.slice(0, 4)), Array.from(shot));
}

// The part of the canvas, as the page shows it, with a channel above 24.
async function litFraction(page) {
  const box = await (await page.$('#canvas')).boundingBox();
  const shot = await page.screenshot({ clip: box, type: 'png' });
  return page.evaluate(async (bytes) => {
    const pixels = (await decodePng(bytes)).data;
    let lit = 0;
    for (let i = 0; i < pixels.length; i += 4) lit += Math.max(pixels[i], pixels[i + 1], pixels[i + 2]) > 24 ? 1 : 0;
    return lit / (pixels.length / 4);
  }, Array.from(shot));
}

// What the desktop program says about a pack: it checks the pack before any window, so without a
// display its message reaches standard error ("error: TEXT") and it exits.
function desktopMessage(pack) {
  const folder = mkdtempSync(join(tmpdir(), 'ostravel-pack-'));
  try {
    if (pack) writeFileSync(join(folder, 'datafile.dat'), pack);
    const environment = { ...process.env };
    delete environment.DISPLAY;
    delete environment.WAYLAND_DISPLAY;
    const run = spawnSync(nativeProgram, [], { cwd: folder, env: environment, encoding: 'utf8', timeout: 30000 });
    const line = run.stderr.split('\n').find((text) => text.startsWith('error: '));
    assert.ok(line, `the desktop program gave no error for this pack: ${run.stderr}`);
    return line.slice('error: '.length);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

test('the page opens the setup form with the dialog\'s choices and the logo', async () => {
  const page = await openPage('/show/');
  await waitFor(page, () => !document.getElementById('setup').hidden, 'the form');
  const form = await page.evaluate(() => ({
    caption: document.getElementById('setup-caption').textContent,
    shapes: Array.from(document.querySelectorAll('#setup-shapes label')).map((label) => label.textContent.trim()),
    checkedShape: document.querySelector('#setup-shapes input:checked').value,
    fullscreen: document.getElementById('setup-fullscreen').checked,
    loop: document.getElementById('setup-loop').checked,
    antiAlias: document.getElementById('setup-antialias').checked,
    buttons: Array.from(document.querySelectorAll('#setup button')).map((button) => button.textContent),
    canvas: document.getElementById('canvas') !== null,
    messages: document.getElementById('messages').childElementCount,
    logoLit: (() => {
      const logo = document.getElementById('setup-logo');
      const pixels = logo.getContext('2d').getImageData(0, 0, logo.width, logo.height).data;
      let lit = 0;
      for (let i = 0; i < pixels.length; i += 4) lit += pixels[i] > 128 ? 1 : 0;
      return { width: logo.width, height: logo.height, lit };
    })(),
  }));
  assert.equal(form.caption, 'Vaskorine');
  assert.deepEqual(form.shapes, ['4:3', '16:10', '16:9']);
  assert.equal(form.checkedShape, '0');
  assert.deepEqual([form.fullscreen, form.loop, form.antiAlias], [true, false, false]);
  assert.deepEqual(form.buttons, ['Exit', 'Run']);
  assert.equal(form.canvas, false, 'no canvas before Run');
  assert.equal(form.messages, 0);
  // The white lettering on black: some pixels lit, most dark.
  assert.deepEqual([form.logoLit.width, form.logoLit.height], [320, 100]);
  assert.ok(form.logoLit.lit > 500 && form.logoLit.lit < 320 * 100 / 2, `lit logo pixels: ${form.logoLit.lit}`);
  await page.close();
});

test('Run loads the pack, starts the audio, and the clock advances with it', async () => {
  const page = await openPage('/show/');
  await waitFor(page, () => !document.getElementById('setup').hidden, 'the form');
  // 16:9 in the window, no full screen (a headless browser has no screen to fill).
  await page.click('#setup-fullscreen');
  await page.click('#setup-shapes label:nth-child(3) input');
  await page.click('#setup-antialias');
  await page.click('#setup-run');
  await waitForMusic(page);
  // The context was made as chosen: WebGL 2 with alpha and depth, anti-aliased.
  const attributes = await page.evaluate(() => {
    const context = document.getElementById('canvas').getContext('webgl2');
    return context && context.getContextAttributes();
  });
  assert.ok(attributes, 'a WebGL 2 context on the canvas');
  assert.deepEqual([attributes.alpha, attributes.depth, attributes.antialias], [true, true, true]);

  // The loading bar took a step for every resource the show makes, as on the desktop.
  assert.equal(await page.evaluate(() => Module._showLoadingSteps()), kLoadingSteps);
  assert.equal(await page.evaluate(() => ostravelPage.audioContext.state), 'running');
  assert.equal(await page.title(), kWindowTitle);

  // The music position follows the audio context: over two seconds both advance alike, and the
  // frames' demo time is the music position in patterns.
  const first = await readClocks(page);
  await sleep(2000);
  const second = await readClocks(page);
  const musicAdvance = second.musicMs - first.musicMs;
  const audioAdvance = (second.audioSeconds - first.audioSeconds) * 1000;
  assert.ok(audioAdvance > 1500, `the audio clock moved ${audioAdvance} ms`);
  assert.ok(Math.abs(musicAdvance - audioAdvance) < 40, `music ${musicAdvance} ms, audio ${audioAdvance} ms`);
  const frameMs = second.frameTime * kPatternMs;
  assert.ok(Math.abs(frameMs - second.musicMs) < 250, `frame at ${frameMs} ms, music at ${second.musicMs} ms`);

  // The canvas is a 16:9 screen filling the window's width; the picture fills it, no bars.
  const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  assert.deepEqual(size, [800, 450]);
  // Half a pattern in, the opening has risen out of black: a tenth of the picture is lit on the
  // desktop, and a few hundredths here would do to show the show is drawn.
  await waitFor(page, () => Module._showFrameTime() > 0.5, 'half a pattern');
  const lit = await litFraction(page);
  assert.ok(lit > 0.03, `lit part of the picture: ${lit}`);
  await page.close();
});

test('a still from the address: no form, the time held as Pause holds it', async () => {
  const page = await openPage('/show/?t=5.3&freeze');
  await waitFor(page, () => Module.calledRun && Module._showFrameTime() > 5, 'the still');
  assert.equal(await page.evaluate(() => document.getElementById('setup').hidden), true);
  const first = await readClocks(page);
  await sleep(1500);
  const second = await readClocks(page);
  assert.equal(second.frameTime, Math.fround(5.3));
  assert.equal(first.frameTime, second.frameTime);
  // The music is put back to the held point on every frame: it stays within a frame's span
  // (a tenth of a second, and a software-rendered frame or two) of it.
  const heldMs = Math.trunc((16 * Math.fround(5.3) * 60000) / 142);
  assert.ok(second.musicMs >= heldMs && second.musicMs < heldMs + 400, `music at ${second.musicMs} ms`);
  // A 4:3 screen letterboxes the 16:9 picture: black bars above and below.
  const bar = await canvasPixel(page, 0.05);
  assert.deepEqual(bar.slice(0, 3), [0, 0, 0]);
  await page.close();
});

test('the keys: Page Down jumps a pattern, Pause freezes, frozen steps are 1/256, Esc ends', async () => {
  const page = await openPage('/show/');
  await waitFor(page, () => !document.getElementById('setup').hidden, 'the form');
  // Full screen, as the form offers it: Run asks the browser, and the end gives the screen back.
  await page.click('#setup-run');
  await waitForMusic(page);
  assert.equal(await page.evaluate(() => document.fullscreenElement !== null), true, 'full screen');
  const antialias = await page.evaluate(
    () => document.getElementById('canvas').getContext('webgl2').getContextAttributes().antialias);
  assert.equal(antialias, false, 'no anti-aliasing unless chosen');

  const before = await readClocks(page);
  await page.keyboard.press('PageDown');
  await sleep(300);
  const jumped = await readClocks(page);
  const target = Math.floor(before.frameTime) + 1;
  assert.ok(jumped.frameTime >= target - 0.001 && jumped.frameTime < target + 0.2, `after Page Down ${jumped.frameTime}`);

  await page.keyboard.press('Pause');
  await sleep(300);
  const frozen = await readClocks(page);
  await sleep(700);
  assert.equal((await readClocks(page)).frameTime, frozen.frameTime, 'Pause holds the clock');
  for (let i = 0; i < 3; ++i) await page.keyboard.press('PageDown');
  await sleep(400);
  const stepped = (await readClocks(page)).frameTime;
  assert.ok(Math.abs(stepped - (frozen.frameTime + 3 / 256)) < 1e-5, `three steps: ${frozen.frameTime} -> ${stepped}`);

  await page.keyboard.press('Pause');
  await sleep(600);
  assert.ok((await readClocks(page)).frameTime > stepped, 'Pause again runs the clock on');

  await page.keyboard.press('Home');
  await sleep(300);
  assert.ok((await readClocks(page)).frameTime < 0.2, 'Home goes back to the start');

  await page.keyboard.press('Escape');
  await waitFor(page, () => document.getElementById('canvas') === null, 'the show to end');
  assert.equal(await page.evaluate(() => document.getElementById('note').textContent), 'The show has ended.');
  await waitFor(page, () => document.fullscreenElement === null, 'full screen to be left', 5000);
  await page.close();
});

// Presses Page Down until the clock stands in the last pattern (the music is 27.07 patterns long).
async function jumpToTheEnd(page) {
  for (let i = 0; i < 30 && (await readClocks(page)).frameTime < 27; ++i) {
    await page.keyboard.press('PageDown');
    await sleep(150);
  }
}

test('the music\'s end ends the show; with Loop it starts over', async () => {
  const once = await openPage('/show/');
  await waitFor(once, () => !document.getElementById('setup').hidden, 'the form');
  await once.click('#setup-fullscreen');
  await once.click('#setup-run');
  await waitForMusic(once);
  await jumpToTheEnd(once);
  await waitFor(once, () => document.getElementById('canvas') === null, 'the end of the show', 20000);
  assert.equal(await once.evaluate(() => document.getElementById('note').textContent), 'The show has ended.');
  await once.close();

  const looping = await openPage('/show/');
  await waitFor(looping, () => !document.getElementById('setup').hidden, 'the form');
  await looping.click('#setup-fullscreen');
  await looping.click('#setup-loop');
  await looping.click('#setup-run');
  await waitForMusic(looping);
  await jumpToTheEnd(looping);
  await waitFor(looping, () => Module._showFrameTime() < 1, 'the music to start over', 20000);
  assert.notEqual(await looping.evaluate(() => document.getElementById('canvas')), null);
  await looping.close();
});

test('Exit leaves without a window or sound', async () => {
  const page = await openPage('/show/');
  await waitFor(page, () => !document.getElementById('setup').hidden, 'the form');
  await page.click('#setup-exit');
  await sleep(1000);
  const state = await page.evaluate(() => ({
    form: document.getElementById('setup').hidden,
    canvas: document.getElementById('canvas') !== null,
    audio: ostravelPage.audioContext !== null,
    note: document.getElementById('note').textContent,
  }));
  assert.deepEqual(state, { form: true, canvas: false, audio: false, note: 'Left without running the show.' });
  await page.close();
});

test('a missing pack: the desktop\'s message on the page, and no form', async () => {
  const page = await openPage('/missing/');
  const text = await waitFor(page, () => document.querySelector('.message.error p')?.textContent, 'the message');
  assert.equal(text, desktopMessage(null));
  assert.equal(text, 'error opening datafile.dat');
  assert.equal(await page.evaluate(() => document.querySelector('.message.error h2').textContent), kWindowTitle);
  await sleep(500);
  assert.equal(await page.evaluate(() => document.getElementById('setup').hidden), true);
  await page.close();
});

test('a damaged pack: the desktop\'s message on the page, and no form', async () => {
  const page = await openPage('/damaged/');
  const text = await waitFor(page, () => document.querySelector('.message.error p')?.textContent, 'the message');
  assert.equal(text, desktopMessage(packs.damaged));
  assert.match(text, new RegExp(`^datafile.dat is 3000000 bytes long, not ${kPackSize}:`));
  assert.equal(await page.evaluate(() => document.querySelector('.message.error h2').textContent), kWindowTitle);
  await page.close();
});

test('the address\'s FUCK_TRESK makes a failure continuable, as the variable does on the desktop', async () => {
  const page = await openPage('/missing/?FUCK_TRESK');
  const text = await waitFor(page, () => document.querySelector('.message.error p')?.textContent, 'the message');
  assert.equal(text, 'error opening datafile.dat');
  // The program goes on past the failed check, to the form.
  await waitFor(page, () => !document.getElementById('setup').hidden, 'the form after the message');
  await page.close();
});
