// A benchmark, not a test: the page's frames per second in each scene, in Debian's chromium
// (headless, software WebGL through SwiftShader), with the picture at 1280 x 720 (a 4:3 screen of
// 1280 x 960, the default shape, letterboxes the 16:9 picture to that size). Each scene is
// started from the address (?t=PATTERNS) and its frames are counted for a few seconds of music.
//   node frame_rate_bench.mjs BUILD_WEB_DIR [SECONDS]
import { createServer } from 'node:http';
import { readFileSync } from 'node:fs';
import { extname, join } from 'node:path';
import puppeteer from 'puppeteer-core';

const webDir = process.argv[2];
const seconds = Number(process.argv[3] || 8);
const scenes = [
  ['opening', 1.5],
  ['planet', 7.3],
  ['hollow world', 15.6],
  ['finale', 21.3],
];

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const server = createServer((request, response) => {
  const path = new URL(request.url, 'http://x').pathname;
  const name = path === '/' ? 'index.html' : path.slice(1);
  try {
    const body = readFileSync(join(webDir, name.replaceAll('..', '')));
    response.writeHead(200, { 'Content-Type': types[extname(name)] || 'application/octet-stream' });
    response.end(body);
  } catch {
    response.writeHead(404).end();
  }
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--use-gl=angle',
    '--autoplay-policy=no-user-gesture-required', '--no-sandbox'],
});

console.log(`scene          start   frames  seconds  frames/s  (picture 1280 x 720)`);
for (const [name, start] of scenes) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 960 });
  await page.goto(`http://127.0.0.1:${server.address().port}/?t=${start}`);
  await page.waitForFunction((t) => window.Module && Module.calledRun && Module._showFrameTime() >= t,
    { timeout: 180000, polling: 50 }, start);
  // Settle past the first frames, then count animation frames (one show frame each) against
  // the page's clock.
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const result = await page.evaluate((span) => new Promise((resolve) => {
    let frames = 0;
    const first = performance.now();
    const firstTime = Module._showFrameTime();
    const count = () => {
      frames += 1;
      if (performance.now() - first < span * 1000) requestAnimationFrame(count);
      else resolve({ frames, seconds: (performance.now() - first) / 1000, from: firstTime, to: Module._showFrameTime() });
    };
    requestAnimationFrame(count);
  }), seconds);
  console.log(`${name.padEnd(14)} ${start.toFixed(1).padStart(5)}  ${String(result.frames).padStart(7)}  ` +
    `${result.seconds.toFixed(1).padStart(7)}  ${(result.frames / result.seconds).toFixed(1).padStart(8)}` +
    `  (demo time ${result.from.toFixed(2)} to ${result.to.toFixed(2)})`);
  await page.close();
}
await browser.close();
server.close();
