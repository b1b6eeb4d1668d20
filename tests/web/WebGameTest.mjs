// The browser build, played in headless Chromium as a phone would play it: real
// touch taps through the first-run menu and the tutorial into the level, a
// frame checked for the level's colours, the bot playing level 1 to a win, and a
// reload that finds the saved level.
//
//   node --experimental-websocket tests/web/WebGameTest.mjs PAGE_DIR [REPORT_DIR]
//
// Serves PAGE_DIR (build/web/page) on a free local port. Exits non-zero, with the
// page's console, when anything fails. Writes the frames and a timing report to
// REPORT_DIR when given.
import { createServer } from 'node:http';
import { readFileSync, existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { extname, join, normalize } from 'node:path';
import { inflateSync } from 'node:zlib';
import { Browser } from './Browser.mjs';

const [pageDir, reportDir] = process.argv.slice(2);
if (!pageDir || !existsSync(join(pageDir, 'index.html'))) {
  console.error('usage: WebGameTest.mjs PAGE_DIR [REPORT_DIR]   (PAGE_DIR holds the built index.html)');
  process.exit(2);
}
if (reportDir) mkdirSync(reportDir, { recursive: true });

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
const server = createServer((req, res) => {
  const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^([/\\])+/, '');
  const file = join(pageDir, path || 'index.html');
  if (!file.startsWith(normalize(pageDir)) || !existsSync(file)) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' }).end(readFileSync(file));
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}/`;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const width = 360, height = 640;
const report = [];
let browser;
let failed = false;

function check(condition, what) {
  if (!condition) throw new Error(what);
  console.log('ok: ' + what);
}

// The PNG's pixel at (x, y) as [r, g, b]: enough of a reader for Chromium's
// 8-bit RGB(A) screenshots.
function pixelsOf(png) {
  let at = 8, width = 0, height = 0, channels = 4;
  const data = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const type = png.toString('ascii', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const out = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; ++x) {
      const v = raw[y * (stride + 1) + 1 + x];
      const a = x >= channels ? out[y * stride + x - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? out[(y - 1) * stride + x - channels] : 0;
      let p = v;
      if (filter === 1) p = v + a;
      else if (filter === 2) p = v + b;
      else if (filter === 3) p = v + ((a + b) >> 1);
      else if (filter === 4) {
        const e = a + b - c, pa = Math.abs(e - a), pb = Math.abs(e - b), pc = Math.abs(e - c);
        p = v + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
      }
      out[y * stride + x] = p & 255;
    }
  }
  return { width, height, at: (x, y) => [0, 1, 2].map((i) => out[y * stride + x * channels + i]) };
}

async function frame(name) {
  const file = join(reportDir || '/tmp', `web-${name}.png`);
  await browser.screenshot(file);
  return pixelsOf(readFileSync(file));
}

const consoleHas = (text) => browser.console.some((line) => line.includes(text));

try {
  browser = await Browser.launch({ width, height });

  // A first visit: the first-run menu, its play, the tutorial's two pages, the level.
  const opened = Date.now();
  await browser.open(origin);
  await browser.waitFor('document.getElementById("loading").style.display === "none"', 60000);
  report.push(`start to the first frame: ${Date.now() - opened} ms`);
  check(consoleHas('USER LOADED: Currency: 500 Playtime: 0 Level: 1'), 'a new player starts on level 1');
  // The menu's play, then the tutorial's next on each of its two pages: each an
  // orange button low on the screen, tapped once it is there.
  const button = { x: width / 2, y: Math.round(height * 0.82) };
  const orange = ([r, g, b]) => r > 200 && g > 110 && g < 210 && b < 90;
  let menu;
  for (const step of ['first-run', 'tutorial-1', 'tutorial-2']) {
    const shown = Date.now() + 30000;
    let shot = await frame(step);
    while (!orange(shot.at(button.x, button.y)) && Date.now() < shown) {
      await sleep(300);
      shot = await frame(step);
    }
    check(orange(shot.at(button.x, button.y)), `the ${step} screen shows its button`);
    if (!menu) menu = shot;
    await sleep(400);  // buttons take taps once they have appeared
    await browser.tap(button.x, button.y);
    await sleep(800);
  }
  const until = Date.now() + 30000;
  while (!consoleHas('Level palette:') && Date.now() < until) await sleep(200);
  check(consoleHas('Level palette:'), 'taps through the first-run menu and the tutorial reach the level');
  await sleep(3000);
  const level = await frame('level');
  // The menu is one dark flat colour; the level has sky and lit ground, and they differ.
  const sky = level.at(width / 2, Math.round(height * 0.1));
  const ground = level.at(width / 2, Math.round(height * 0.9));
  check(menu.at(5, 5).join() !== sky.join() || menu.at(5, height - 5).join() !== ground.join(),
    'the level is drawn where the menu was');
  check(sky.join() !== ground.join(), 'the level frame shows a sky above a ground');

  // The frame rate here, against the native build's.
  const fps = await browser.evaluate(`new Promise((resolve) => {
    let n = 0; const t0 = performance.now();
    function tick() { ++n; if (performance.now() - t0 < 3000) requestAnimationFrame(tick); else resolve(n / ((performance.now() - t0) / 1000)); }
    requestAnimationFrame(tick);
  })`);
  report.push(`frames per second in the level (headless Chromium, software WebGL2, ${width}x${height}): ${fps.toFixed(1)}`);

  // The bot plays level 1 to a win through the same input a finger gives.
  browser.console.length = 0;
  await browser.open(origin + '?args=' + encodeURIComponent('--bot --seed 1 --scene LevelScene'));
  const played = Date.now() + 240000;
  // A win saves the level's coins on top of the 500 a new player has; the bot
  // then takes the victory panel's next level, which saves level 2.
  const saves = () => browser.console.filter((l) => l.startsWith('USER SAVED: '));
  const coinsOf = (line) => Number(/Currency: (\d+)/.exec(line)[1]);
  const won = () => saves().some((l) => coinsOf(l) > 500);
  while (!won() && !consoleHas('The game stopped') && Date.now() < played) await sleep(500);
  check(won(), 'the bot wins level 1 in the browser and the win is saved');
  const next = Date.now() + 30000;
  while (!saves().some((l) => /Level: 2$/.test(l)) && Date.now() < next) await sleep(500);
  await sleep(1500);  // the flush to the browser's storage
  const saved = saves().at(-1).replace('USER SAVED: ', '');

  // A reload finds what was saved last: the coins and, once the bot moved on, the level.
  browser.console.length = 0;
  await browser.reload();
  await browser.waitFor('document.getElementById("loading").style.display === "none"', 60000);
  const loaded = browser.console.find((l) => l.startsWith('USER LOADED: ')) || '';
  const levelOf = (line) => /Level: (\d+)/.exec(line)?.[1];
  check(coinsOf(loaded) === coinsOf(saved) && levelOf(loaded) === levelOf(saved),
    `a reload finds the saved profile (saved "${saved}", loaded "${loaded.replace('USER LOADED: ', '')}")`);
} catch (e) {
  failed = true;
  console.error('FAILED: ' + e.message);
  if (browser) console.error('the page said:\n' + browser.console.join('\n'));
} finally {
  if (browser) await browser.close();
  server.close();
  for (const line of report) console.log(line);
  if (reportDir) writeFileSync(join(reportDir, 'web-report.txt'), report.join('\n') + '\n');
}
process.exit(failed ? 1 : 0);
