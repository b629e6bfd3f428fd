// The web edition in a real browser (headless Chromium driven by puppeteer-core): the title shows,
// a tap on Start opens LevelOne, a tap starts play, a tap catches an egg, and after a reload the
// title finds the progress kept. Then the same page in a desktop-sized window, played with the
// mouse, and once more offline. The game's own `state` answers come through the page's test hook
// (window.nestovoQuery); every touch and click is a real input event on the canvas.
//
// Usage: node web/test/browser-test.cjs URL [SCREENSHOT_DIR]
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const url = process.argv[2];
const shots = process.argv[3] || '';
const chromium = process.env.NESTOVO_CHROMIUM || '/usr/bin/chromium';
const consoleLines = [];
const failures = [];
let passed = 0;

function note(text) { console.log('browser-test: ' + text); }
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function check(name, body) {
  try {
    await body();
    passed++;
    note('ok    ' + name);
  } catch (error) {
    failures.push(name);
    note('FAIL  ' + name + ': ' + (error && error.message ? error.message : error));
    throw error;
  }
}

async function query(page, line) {
  return page.evaluate((l) => (window.nestovoQuery ? window.nestovoQuery(l) : null), line);
}

// Polls `probe` until it gives something other than null/false, or fails after `seconds`.
async function until(what, seconds, probe) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const found = await probe();
    if (found) return found;
    if (Date.now() > end) throw new Error('waited ' + seconds + ' s for ' + what);
    await sleep(150);
  }
}

async function sceneIs(page, name, seconds) {
  let last = null;
  try {
    return await until('the scene ' + name, seconds, async () => {
      last = await query(page, 'state');
      return last && last.scene === name ? last : null;
    });
  } catch (error) {
    // What the game was doing instead says more than the wait itself.
    throw new Error(error.message + '; the game answered ' + JSON.stringify(last));
  }
}

// The page point (CSS pixels) of a node, from where the game itself would touch it.
async function pagePoint(page, name) {
  const where = await query(page, 'where ' + name);
  if (!where || where.error) return null;
  return page.evaluate((pixel) => {
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    return { x: box.left + pixel[0] * box.width / canvas.width, y: box.top + pixel[1] * box.height / canvas.height };
  }, where.pixel);
}

async function press(page, point, touch) {
  if (touch) await page.touchscreen.tap(point.x, point.y);
  else await page.mouse.click(point.x, point.y);
}

async function screenshot(page, name) {
  if (!shots) return;
  fs.mkdirSync(shots, { recursive: true });
  await page.screenshot({ path: path.join(shots, name + '.png') });
}

async function waitForTitle(page) {
  await sceneIs(page, 'GameScene', 90);
  // The start button appears at the end of the title's opening animation.
  return until('the start button', 30, () => pagePoint(page, 'Start'));
}

// Start is tapped, LevelOne opens and its start label starts play.
async function startLevel(page, touch) {
  const start = await waitForTitle(page);
  await sleep(500);
  await press(page, start, touch);
  await sceneIs(page, 'LevelOne', 30);
  await until('play to start', 40, async () => {
    const label = await query(page, 'node PerchMaximum');
    if (!label || label.error || label.alpha !== 1) return null;
    const at = await pagePoint(page, 'PerchMaximum');
    if (at) await press(page, at, touch);
    await sleep(400);
    const state = await query(page, 'state');
    return state && state.loopStarted;
  });
}

async function main() {
  if (!url) throw new Error('usage: browser-test.cjs URL [SCREENSHOT_DIR]');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'nestovo-browser-'));
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--disable-dev-shm-usage', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--ignore-gpu-blocklist'],
  });
  try {
    const page = await browser.newPage();
    page.on('console', (message) => consoleLines.push(message.text()));
    page.on('pageerror', (error) => consoleLines.push('page error: ' + error.message));
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    const network = await page.createCDPSession();
    await network.send('Network.enable');
    let transferred = 0;
    network.on('Network.loadingFinished', (event) => { transferred += event.encodedDataLength; });

    const loadStart = Date.now();
    await page.goto(url, { waitUntil: 'load' });
    await check('the title appears on a phone-sized page', async () => {
      await waitForTitle(page);
      note('first load: ' + (transferred / 1e6).toFixed(2) + ' MB transferred, title after ' +
           ((Date.now() - loadStart) / 1000).toFixed(1) + ' s');
      await sleep(4000);  // the start button's dots finish drawing
      await screenshot(page, 'phone-title');
    });
    await check('the first load transfers at most 8 MB', async () => {
      if (transferred > 8e6) throw new Error((transferred / 1e6).toFixed(2) + ' MB');
    });

    await check('a tap on Start opens LevelOne and a tap starts play', () => startLevel(page, true));

    let caught;
    await check('a tap on a hovering egg catches it', async () => {
      caught = await until('an egg caught', 150, async () => {
        const state = await query(page, 'state');
        if (state && state.journal && state.journal.length > 0) return state;
        const first = await pagePoint(page, 'Egg');
        if (!first) return null;
        await sleep(120);
        const second = await pagePoint(page, 'Egg');
        // Tapped once it hovers: the fling that brings it out is over.
        if (second && Math.abs(first.x - second.x) < 1 && Math.abs(first.y - second.y) < 1) {
          await press(page, second, true);
          await sleep(300);
        }
        return null;
      });
      note('caught: journal ' + JSON.stringify(caught.journal) + ', ' + caught.birds.length + ' birds');
    });

    await check('frame time in headless Chromium', async () => {
      await page.evaluate(() => { Module.nestovoFrameTimes.length = 0; });
      const start = Date.now();
      await sleep(4000);
      const times = await page.evaluate(() => Module.nestovoFrameTimes.slice());
      const seconds = (Date.now() - start) / 1000;
      if (times.length === 0) throw new Error('no frames ran');
      const sorted = times.slice().sort((a, b) => a - b);
      const mean = times.reduce((a, b) => a + b, 0) / times.length;
      note('frames: ' + (times.length / seconds).toFixed(1) + ' per second; frame time mean ' + mean.toFixed(2) +
           ' ms, median ' + sorted[Math.floor(sorted.length / 2)].toFixed(2) + ' ms, 95th percentile ' +
           sorted[Math.floor(sorted.length * 0.95)].toFixed(2) + ' ms');
      await screenshot(page, 'phone-level');
    });

    await check('after a reload the title finds the progress kept', async () => {
      await until('the save to reach the browser storage', 20, () =>
        page.evaluate(() => Module.nestovoStores > 0 && !Module.nestovoStoring()));
      await page.reload({ waitUntil: 'load' });
      await waitForTitle(page);
      const state = await query(page, 'state');
      if (!state.journal || state.journal.length < caught.journal.length)
        throw new Error('journal after the reload: ' + JSON.stringify(state.journal));
      if (state.currentScene !== 'LevelOne') throw new Error('current scene after the reload: ' + state.currentScene);
    });

    const desktop = await browser.newPage();
    desktop.on('console', (message) => consoleLines.push(message.text()));
    await desktop.setViewport({ width: 1280, height: 800, deviceScaleFactor: 1 });
    await check('a desktop-sized page plays with the mouse', async () => {
      await desktop.goto(url, { waitUntil: 'load' });
      await waitForTitle(desktop);
      await sleep(4000);
      await screenshot(desktop, 'desktop-title');
      await startLevel(desktop, false);
      await sleep(6000);
      await screenshot(desktop, 'desktop-level');
    });

    await check('offline, the page still starts the game', async () => {
      await until('the offline worker', 30, () =>
        desktop.evaluate(() => navigator.serviceWorker && navigator.serviceWorker.controller !== null));
      await desktop.setOfflineMode(true);
      await desktop.reload({ waitUntil: 'load' });
      await waitForTitle(desktop);
      await desktop.setOfflineMode(false);
    });
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().then(() => {
  console.log(passed + ' passed, ' + failures.length + ' failed');
}, (error) => {
  note('the page said, last:\n  ' + consoleLines.slice(-40).join('\n  '));
  if (!failures.length) note('error: ' + (error && error.stack ? error.stack : error));
  console.log(passed + ' passed, ' + Math.max(1, failures.length) + ' failed');
  process.exitCode = 1;
});
