// Stills of the browser version held to the desktop renderer's frames of the same times, through
// both ways Chromium draws WebGL 2 here: SwiftShader, and ANGLE's OpenGL back end on the system's
// OpenGL (Mesa's llvmpipe), the path Chrome on Linux takes with a GPU. The two differ in what a
// driver may do with a shader's precision, which the desktop never sees.
//   OSTRAVEL_WEB_DIR  the browser build (index.html, the program, datafile.dat)
//   OSTRAVEL_RENDER   the desktop's offline renderer, for the frames the stills are held against
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join } from 'node:path';
import puppeteer from 'puppeteer-core';
import { watchPage } from './page_watch.mjs';

const webDir = process.env.OSTRAVEL_WEB_DIR;
const nativeRenderer = process.env.OSTRAVEL_RENDER;

// The least likeness a still must have to the desktop's frame. Rasterisers that round otherwise
// leave 31 to 46 dB; stripes or outlines the desktop does not draw take a still to 23 to 29.
const kMinimumPsnr = 30;

// The back ends, each with the chromium switches that select it and the renderer it must report.
const backEnds = {
  swiftshader: {
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--use-gl=angle'],
    renderer: /SwiftShader/,
  },
  'ANGLE OpenGL': {
    args: ['--use-angle=gl-egl', '--use-gl=angle', '--ignore-gpu-blocklist', '--enable-gpu'],
    renderer: /OpenGL/,
  },
};

// The times: the planet from orbit (7.3) and close over land and water (9.5), the hollow world
// (15.6) and its cubes inside the planet (16.8), the finale (21.3).
const kTimes = [7.3, 9.5, 15.6, 16.8, 21.3];

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
let server;
let origin;

before(async () => {
  server = createServer((request, response) => {
    const name = new URL(request.url, 'http://x').pathname.slice(1) || 'index.html';
    let body = null;
    if (!name.includes('..')) {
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
});

after(() => {
  if (server) server.close();
});

// The page draws one frame of the show for each animation frame.
const kSettlingFrames = 4;

// The desktop renderer's frames, made once for both back ends.
const desktopFrames = new Map();

// The frame the desktop's renderer draws at demo time t on the still's screen: 4:3, 640 x 480,
// the 16:9 picture 640 x 360 between the bars.
function desktopFrame(t) {
  if (desktopFrames.has(t)) return desktopFrames.get(t);
  const folder = mkdtempSync(join(tmpdir(), 'ostravel-frame-'));
  try {
    const file = join(folder, 'frame.png');
    const run = spawnSync(
      nativeRenderer,
      ['--time', String(t), '--size', '640x480', '--shape', '4:3', '--quiet', '--out', file],
      { cwd: webDir, encoding: 'utf8', timeout: 120000 });
    assert.equal(run.status, 0, `the desktop renderer failed: ${run.stderr}`);
    desktopFrames.set(t, readFileSync(file));
    return desktopFrames.get(t);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// Opens the page frozen at demo time t on a 640 x 480 screen; the page gets a PNG decoder, the
// browser's own, for the comparison.
async function openStill(browser, t) {
  const page = await browser.newPage();
  await page.setViewport({ width: 640, height: 480 });
  await watchPage(page);
  await page.goto(`${origin}/?t=${t}&freeze`);
  try {
    await page.waitForFunction((held) => window.Module && Module.calledRun && Module._showFrameTime() === held,
      { timeout: 120000, polling: 50 }, Math.fround(t));
  } catch {
    throw new Error(`the still at ${t}: not within 120 s\n${page.consoleLines.join('\n')}`);
  }
  return page;
}

// The peak signal-to-noise ratio of the picture band (rows 60 to 419) of two 640 x 480 PNG files,
// over red, green and blue, decoded by the browser.
function bandPsnr(page, pngA, pngB) {
  return page.evaluate(async (a, b) => {
    const [first, second] = [await decodePng(a), await decodePng(b)];
    if (first.width !== 640 || first.height !== 480 || second.width !== 640 || second.height !== 480)
      return { error: `sizes ${first.width}x${first.height} and ${second.width}x${second.height}` };
    let squares = 0;
    let count = 0;
    for (let i = 60 * 640 * 4; i < 420 * 640 * 4; i += 4) {
      for (let c = 0; c < 3; ++c) {
        const d = first.data[i + c] - second.data[i + c];
        squares += d * d;
        count += 1;
      }
    }
    return { mse: squares / count };
  }, Array.from(pngA), Array.from(pngB)).then((result) => (result.error ? result
    // Worked out here: an Infinity from identical pictures would come out of the page as null.
    : { psnr: result.mse === 0 ? Infinity : 10 * Math.log10((255 * 255) / result.mse) }));
}

for (const [name, backEnd] of Object.entries(backEnds)) {
  test(`stills through ${name} match the desktop renderer's frames`, async () => {
    const browser = await puppeteer.launch({
      executablePath: '/usr/bin/chromium',
      headless: true,
      args: ['--headless=new', ...backEnd.args, '--autoplay-policy=no-user-gesture-required', '--no-sandbox'],
    });
    try {
      const failures = [];
      for (const t of kTimes) {
        const page = await openStill(browser, t);
        if (t === kTimes[0]) {
          // The switches took: the context draws through the back end named.
          const renderer = await page.evaluate(() => {
            const context = document.getElementById('canvas').getContext('webgl2');
            const info = context.getExtension('WEBGL_debug_renderer_info');
            return context.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : context.RENDERER);
          });
          assert.match(renderer, backEnd.renderer, `the renderer: ${renderer}`);
        }
        // A few frames of the held time, so that nothing of the way there is left on the screen:
        // counted, not timed, for a busy machine draws them slower.
        await page.evaluate((wanted) => new Promise((resolve) => {
          let frames = 0;
          const count = () => (++frames >= wanted ? resolve() : requestAnimationFrame(count));
          requestAnimationFrame(count);
        }), kSettlingFrames);
        const box = await (await page.$('#canvas')).boundingBox();
        assert.deepEqual([box.width, box.height], [640, 480]);
        const shot = await page.screenshot({ clip: { x: box.x, y: box.y, width: 640, height: 480 }, type: 'png' });
        const result = await bandPsnr(page, shot, desktopFrame(t));
        assert.ok(!result.error, result.error);
        console.log(`${name} still at ${t}: ${result.psnr.toFixed(2)} dB against the desktop renderer`);
        if (result.psnr < kMinimumPsnr) failures.push(`${t}: ${result.psnr.toFixed(2)} dB`);
        await page.close();
      }
      // Every time is measured before the verdict, so that a failure reports all of them.
      assert.deepEqual(failures, [], `stills below ${kMinimumPsnr} dB`);
    } finally {
      await browser.close();
    }
  });
}
