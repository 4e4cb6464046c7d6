// The browser version in Debian's chromium, headless, served from build-web/ by a small server of
// the test's own: the download's progress, the form, Run starting the sound and the clock, the
// keys, the still hook and the ends of the clock, a missing, refused, cut or damaged pack reported
// with the desktop's words and what happened (stills_test.mjs holds the stills to the desktop
// renderer's frames). Nothing here is bounded by the wall clock: the clocks are compared at the
// same moment, and waits count the frames the page has drawn.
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
import { watchPage } from './page_watch.mjs';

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
  refused: null,
  cut: fullPack,
};
// How the server answers for the pack: "refused" with 403, "cut" announces the whole pack and
// breaks off after its first megabyte.
const kCutBytes = 1 << 20;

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
    if (name === 'datafile.dat' && variant === 'refused') {
      response.writeHead(403, 'Forbidden').end();
      return;
    }
    if (name === 'datafile.dat' && variant === 'cut') {
      response.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': fullPack.length });
      response.write(fullPack.subarray(0, kCutBytes), () => setTimeout(() => response.destroy(), 100));
      return;
    }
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
    response.writeHead(200, { 'Content-Type': types[extname(name)] || 'application/octet-stream', 'Content-Length': body.length });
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

// prepare(page, session), when given, runs before the page is loaded, with a DevTools session.
async function openPage(path, viewport = { width: 800, height: 600 }, prepare = null) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  if (prepare) await prepare(page, await page.target().createCDPSession());
  await watchPage(page);
  await page.goto(origin + path);
  return page;
}

// Waits until fn (run in the page) returns something truthy, and returns it.
async function waitFor(page, fn, what, timeoutMs = 120000, ...args) {
  try {
    const handle = await page.waitForFunction(fn, { timeout: timeoutMs, polling: 50 }, ...args);
    return handle.jsonValue();
  } catch (error) {
    throw new Error(`${what}: not within ${timeoutMs} ms\n${page.consoleLines.join('\n')}`);
  }
}


// Waits until the page has drawn `count` more frames than now, however long they take.
async function waitForFrames(page, count, what = 'frames') {
  const from = await page.evaluate(() => ostravelPage.framesDrawn);
  await waitFor(page, (until) => ostravelPage.framesDrawn >= until, `${count} ${what}`, 120000, from + count);
}

// Waits for the show's frames with the music playing: the frame time has left its start value.
async function waitForMusic(page) {
  await waitFor(page, () => Module.calledRun && Module._showFrameTime() > 0.02, 'the clock to start');
}

// The last frame's demo time and the audio context's time when it read the music, then the music
// position and the audio context's time now: all read at one moment.
const readClocks = (page) =>
  page.evaluate(() => {
    const frameTime = Module._showFrameTime();
    const frameAudioSeconds = ostravelPage.frameAudioSeconds;
    const musicMs = Module._showMusicMs();
    return {
      frameTime,
      frameAudioSeconds,
      musicMs,
      audioSeconds: ostravelPage.audioReadSeconds,
      soundStartedAt: ostravelPage.soundStartedAt,
      framesDrawn: ostravelPage.framesDrawn,
    };
  });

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

  // The music position follows the audio context: over a second and a half of the audio clock
  // both advance alike, and a frame's demo time is the music position, in patterns, when the frame
  // read it (the music read now, less what the audio clock has run since).
  const first = await readClocks(page);
  await waitFor(page, (from) => ostravelPage.audioContext.currentTime > from + 1.5, 'the audio clock', 60000,
    first.audioSeconds);
  await waitForFrames(page, 2);
  const second = await readClocks(page);
  const musicAdvance = second.musicMs - first.musicMs;
  const audioAdvance = (second.audioSeconds - first.audioSeconds) * 1000;
  assert.ok(audioAdvance > 1500, `the audio clock moved ${audioAdvance} ms`);
  assert.ok(Math.abs(musicAdvance - audioAdvance) < 3, `music ${musicAdvance} ms, audio ${audioAdvance} ms`);
  const frameMs = second.frameTime * kPatternMs;
  const musicAtFrame = second.musicMs - (second.audioSeconds - second.frameAudioSeconds) * 1000;
  assert.ok(Math.abs(frameMs - musicAtFrame) < 3, `frame at ${frameMs} ms, music then at ${musicAtFrame} ms`);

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

// The first sample at or after a demo time, as a seek or a frozen clock puts the music there, and
// its millisecond.
const kFramesPerPattern = (44100 * 60 * 16) / 142;
const heldMsOf = (t) => Math.floor((Math.ceil(Math.fround(t) * kFramesPerPattern) * 1000) / 44100);

test('a still from the address: no form, the time held as Pause holds it', async () => {
  const page = await openPage('/show/?t=5.3&freeze');
  await waitFor(page, () => Module.calledRun && Module._showFrameTime() > 5, 'the still');
  assert.equal(await page.evaluate(() => document.getElementById('setup').hidden), true);
  const first = await readClocks(page);
  await waitForFrames(page, 5, 'frozen frames');
  const second = await readClocks(page);
  assert.equal(second.frameTime, Math.fround(5.3));
  assert.equal(first.frameTime, second.frameTime);
  // The music is put back to the held point on every frame: it has played on only for what the
  // audio clock has run since the last frame started it there.
  const sinceMs = (second.audioSeconds - second.soundStartedAt) * 1000;
  assert.ok(Math.abs(second.musicMs - heldMsOf(5.3) - sinceMs) < 3,
    `music at ${second.musicMs} ms, held at ${heldMsOf(5.3)} ms, ${sinceMs} ms since`);
  // A 4:3 screen letterboxes the 16:9 picture: black bars above and below.
  const bar = await canvasPixel(page, 0.05);
  assert.deepEqual(bar.slice(0, 3), [0, 0, 0]);
  await page.close();
});

// The length of the music in patterns, from the pack's soundtrack as the page decodes it.
const kMusicPatterns = 27.07;

test('the ends of the clock: past the end the show ends, a frozen still never ends, and a still at 0 holds', async () => {
  // Asked for past the music's end, the show ends as at the music's end.
  for (const t of ['27.2', '1e9']) {
    const page = await openPage(`/show/?t=${t}`);
    await waitFor(page, () => Module.calledRun && document.getElementById('note').textContent !== '',
      `the end of the show from ${t}`, 120000);
    assert.equal(await page.evaluate(() => document.getElementById('note').textContent), 'The show has ended.');
    assert.equal(await page.evaluate(() => document.getElementById('canvas')), null);
    await page.close();
  }
  // Held just before the end the music reaches its end between two frozen frames; held past it,
  // the music stands at its end: neither ends the show, for as long as the audio clock runs.
  for (const t of [kMusicPatterns - 0.01, 28]) {
    const page = await openPage(`/show/?t=${t}&freeze`);
    await waitFor(page, (held) => Module.calledRun && Module._showFrameTime() === held, `the still at ${t}`,
      120000, Math.fround(t));
    const from = await page.evaluate(() => ostravelPage.audioContext.currentTime);
    await waitFor(page, (start) => ostravelPage.audioContext.currentTime > start + 1.5, 'the audio clock', 60000, from);
    await waitForFrames(page, 8, 'frozen frames');
    const state = await page.evaluate(() => ({
      note: document.getElementById('note').textContent,
      canvas: document.getElementById('canvas') !== null,
      frameTime: Module._showFrameTime(),
    }));
    assert.deepEqual(state, { note: '', canvas: true, frameTime: Math.fround(t) }, `held at ${t}`);
    await page.close();
  }
  // Held at 0: the start of the show, not run from there.
  const start = await openPage('/show/?t=0&freeze');
  await waitFor(start, () => Module.calledRun && ostravelPage.framesDrawn > 0, 'the still at 0', 120000);
  const from = await start.evaluate(() => ostravelPage.audioContext.currentTime);
  await waitFor(start, (at) => ostravelPage.audioContext.currentTime > at + 1, 'the audio clock', 60000, from);
  await waitForFrames(start, 5, 'frozen frames');
  const clocks = await readClocks(start);
  assert.equal(clocks.frameTime, 0);
  assert.ok(clocks.musicMs - (clocks.audioSeconds - clocks.soundStartedAt) * 1000 < 3, `music at ${clocks.musicMs} ms`);
  await start.close();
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

  // Page Down lands on the next pattern's start; the frame after it shows that start and what the
  // music has played since.
  const before = await readClocks(page);
  await page.keyboard.press('PageDown');
  await waitForFrames(page, 2);
  const jumped = await readClocks(page);
  const target = Math.floor(before.frameTime) + 1;
  const playedSince = (jumped.frameAudioSeconds - before.audioSeconds) * 1000 / kPatternMs;
  assert.ok(jumped.frameTime >= target && jumped.frameTime <= target + playedSince + 1e-4,
    `after Page Down ${jumped.frameTime}, ${playedSince} patterns played since`);

  await page.keyboard.press('Pause');
  await waitForFrames(page, 2);
  const frozen = await readClocks(page);
  await waitForFrames(page, 3);
  assert.equal((await readClocks(page)).frameTime, frozen.frameTime, 'Pause holds the clock');
  for (let i = 0; i < 3; ++i) await page.keyboard.press('PageDown');
  await waitForFrames(page, 2);
  const stepped = (await readClocks(page)).frameTime;
  assert.ok(Math.abs(stepped - (frozen.frameTime + 3 / 256)) < 1e-5, `three steps: ${frozen.frameTime} -> ${stepped}`);

  await page.keyboard.press('Pause');
  await waitFor(page, (held) => Module._showFrameTime() > held, 'Pause again to run the clock on', 60000, stepped);

  await page.keyboard.press('Home');
  await waitFor(page, () => Module._showFrameTime() < 0.2, 'Home to go back to the start', 60000);

  await page.keyboard.press('Escape');
  await waitFor(page, () => document.getElementById('canvas') === null, 'the show to end');
  assert.equal(await page.evaluate(() => document.getElementById('note').textContent), 'The show has ended.');
  await waitFor(page, () => document.fullscreenElement === null, 'full screen to be left', 120000);
  await page.close();
});

// Presses Page Down until a frame stands in the last pattern (the music is 27.07 patterns long),
// one press a frame: each waits for a frame past the pattern it jumps to, so that presses never run
// ahead of slow frames. Stops too at a frame back before one seen earlier (a looping music that has
// already started over, maybe while the last landing was being read: a press then would carry the
// show on from the start) or at the end of the show.
async function jumpToTheEnd(page) {
  let landed = 0;
  for (let i = 0; i < 30; ++i) {
    const { frameTime } = await readClocks(page);
    if (frameTime >= 27 || frameTime < landed) return;
    await page.keyboard.press('PageDown');
    const moved = await waitFor(page, (from) => {
      if (!document.getElementById('canvas')) return { ended: true };
      const now = Module._showFrameTime();
      return (now >= Math.floor(from) + 1 || now < from) && { ended: false, back: now < from, now };
    }, 'a frame after Page Down', 120000, frameTime);
    if (moved.ended || moved.back) return;
    landed = moved.now;
  }
}

test('the music\'s end ends the show; with Loop it starts over', async () => {
  const once = await openPage('/show/');
  await waitFor(once, () => !document.getElementById('setup').hidden, 'the form');
  await once.click('#setup-fullscreen');
  await once.click('#setup-run');
  await waitForMusic(once);
  await jumpToTheEnd(once);
  await waitFor(once, () => document.getElementById('canvas') === null, 'the end of the show', 120000);
  assert.equal(await once.evaluate(() => document.getElementById('note').textContent), 'The show has ended.');
  await once.close();

  const looping = await openPage('/show/');
  await waitFor(looping, () => !document.getElementById('setup').hidden, 'the form');
  await looping.click('#setup-fullscreen');
  await looping.click('#setup-loop');
  await looping.click('#setup-run');
  await waitForMusic(looping);
  await jumpToTheEnd(looping);
  await waitFor(looping, () => Module._showFrameTime() < 1, 'the music to start over', 120000);
  assert.equal(await looping.evaluate(() => document.getElementById('note').textContent), '');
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

// A pack the server does not give: the desktop's message for a missing pack, and on a line of its
// own what happened; no form.
test('a missing, refused or cut pack: the desktop\'s message and what happened, and no form', async () => {
  const cases = [
    { variant: 'missing', happened: 'the server answered 404 Not Found' },
    { variant: 'refused', happened: 'the server answered 403 Forbidden' },
    // What the page had read when the connection broke, at most what the server sent.
    { variant: 'cut', happened: new RegExp(`^incomplete download: \\d+ of ${kPackSize} bytes arrived$`) },
  ];
  for (const { variant, happened } of cases) {
    const page = await openPage(`/${variant}/`);
    const text = await waitFor(page, () => document.querySelector('.message.error p')?.textContent, `the message (${variant})`);
    const lines = text.split('\n');
    assert.equal(lines.length, 2, text);
    assert.equal(lines[0], desktopMessage(null));
    if (typeof happened === 'string') assert.equal(lines[1], happened);
    else assert.match(lines[1], happened);
    assert.ok(!(Number(lines[1].split(' ')[2]) > kCutBytes), lines[1]);
    assert.equal(text.split('\n')[0], 'error opening datafile.dat');
    assert.equal(await page.evaluate(() => document.querySelector('.message.error h2').textContent), kWindowTitle);
    assert.equal(await page.evaluate(() => document.getElementById('loading').hidden), true, 'the progress gone');
    await sleep(500);
    assert.equal(await page.evaluate(() => document.getElementById('setup').hidden), true);
    await page.close();
  }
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
  assert.equal(text.split('\n')[0], 'error opening datafile.dat');
  // The program goes on past the failed check, to the form.
  await waitFor(page, () => !document.getElementById('setup').hidden, 'the form after the message');
  await page.close();
});

// The form's shape follows the screen: the nearest of the three, as ratios.
test('the form preselects the shape nearest the screen\'s own', async () => {
  const screens = [
    { width: 1920, height: 1080, shape: '16:9' },
    { width: 1280, height: 800, shape: '16:10' },
    { width: 1024, height: 768, shape: '4:3' },
    { width: 2560, height: 1080, shape: '16:9' },
    { width: 1680, height: 1050, shape: '16:10' },
    { width: 1080, height: 1920, shape: '4:3' },
  ];
  for (const screenSize of screens) {
    const page = await openPage('/show/', { width: 800, height: 600 }, (_, session) =>
      session.send('Emulation.setDeviceMetricsOverride', {
        width: 800, height: 600, deviceScaleFactor: 1, mobile: false,
        screenWidth: screenSize.width, screenHeight: screenSize.height,
      }));
    await waitFor(page, () => !document.getElementById('setup').hidden, 'the form');
    const checked = await page.evaluate(() => document.querySelector('#setup-shapes input:checked').parentElement.textContent.trim());
    assert.equal(checked, screenSize.shape, `a ${screenSize.width} x ${screenSize.height} screen`);
    await page.close();
  }
});

// At 10 Mbit/s: the progress shows before the program runs, the WebAssembly and the pack come side
// by side, the bar moves, and the form takes its place when the program is ready.
test('the page shows its download from the start, the program and the pack side by side', async () => {
  const page = await openPage('/show/', { width: 800, height: 600 }, async (_, session) => {
    await session.send('Network.enable');
    await session.send('Network.emulateNetworkConditions', {
      offline: false, latency: 20, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8,
    });
  });
  const seen = await page.evaluate(() => ({
    progress: !document.getElementById('loading').hidden,
    form: !document.getElementById('setup').hidden,
  }));
  assert.deepEqual(seen, { progress: true, form: false });
  const midway = await waitFor(page, () => {
    const bar = document.getElementById('loading-bar');
    return bar.max > 1 && bar.value > 0 && bar.value < bar.max &&
      { value: bar.value, max: bar.max, text: document.getElementById('loading-text').textContent };
  }, 'the bar part of the way');
  assert.match(midway.text, /^Loading the show: \d+\.\d of \d+\.\d MB$/);
  await waitFor(page, () => !document.getElementById('setup').hidden, 'the form', 120000);
  const after = await page.evaluate(() => {
    const entry = (suffix) => performance.getEntriesByType('resource').find((e) => e.name.endsWith(suffix));
    const wasm = entry('.wasm'), pack = entry('/datafile.dat');
    const paint = performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint');
    return {
      progress: !document.getElementById('loading').hidden,
      packStart: pack.startTime, wasmStart: wasm.startTime, wasmEnd: wasm.responseEnd, packEnd: pack.responseEnd,
      firstPaint: paint ? paint.startTime : null,
      form: performance.now(),
    };
  });
  assert.equal(after.progress, false, 'the progress gives way to the form');
  assert.ok(after.packStart < after.wasmEnd && after.wasmStart < after.packEnd,
    `side by side: the program ${after.wasmStart}-${after.wasmEnd} ms, the pack ${after.packStart}-${after.packEnd} ms`);
  console.log(`at 10 Mbit/s: first paint with the progress at ${after.firstPaint} ms, the form at ${after.form} ms`);
  await page.close();
});
