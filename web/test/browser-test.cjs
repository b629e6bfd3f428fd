// The web edition in a real browser (headless Chromium driven by puppeteer-core): the title shows,
// a tap on Start opens LevelOne and starts the sound, a tap starts play, a tap catches an egg, the
// pause button and a hidden tab bring up the pause card (which has no Quit), every button is
// finger-sized, and after a reload the title finds the progress kept; a second tab waits behind
// its card until "Play here" hands it the newest save. Then the same page in a desktop-sized
// window, played with the mouse, fullscreen on one click, after an update of the site, which must
// download only what changed, and once more offline. A page whose browser asks for Spanish, then
// German, shows German. A first visit on the slow phone profile is measured against its budgets,
// and its Start waits for the first level's files.
//
// The game's own `state` answers come through the page's test hook (window.nestovoQuery). Every
// touch and click is a real input event (Input.dispatchTouchEvent, Input.dispatchMouseEvent), and
// the page is read without a user gesture (puppeteer's page.evaluate counts as one, which would
// let the sound start without any touch).
//
// Usage: node web/test/browser-test.cjs URL [SCREENSHOT_DIR]
// With NESTOVO_WEB_SITE_LINK (the symbolic link the server serves), NESTOVO_WEB_UPDATED_SITE (a
// copy of the site with one file changed) and NESTOVO_WEB_SERVER_LOG (the server's request log),
// the update is tried too (scripts/test-web sets them).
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

// Runs `fn(...args)` in the page and gives back its (JSON) value, without the user gesture
// page.evaluate lends every call: the browser must see the player's own touches only.
const sessions = new WeakMap();
async function read(page, fn, ...args) {
  if (!sessions.has(page)) sessions.set(page, await page.createCDPSession());
  const answer = await sessions.get(page).send('Runtime.evaluate', {
    expression: '(' + fn.toString() + ')(...' + JSON.stringify(args) + ')',
    returnByValue: true, awaitPromise: true, userGesture: false,
  });
  if (answer.exceptionDetails) throw new Error('in the page: ' + answer.exceptionDetails.text + ' ' +
    JSON.stringify(answer.exceptionDetails.exception && answer.exceptionDetails.exception.description));
  return answer.result.value;
}

async function query(page, line) {
  return read(page, (l) => (window.nestovoQuery ? window.nestovoQuery(l) : null), line);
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
  return read(page, (pixel) => {
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    return { x: box.left + pixel[0] * box.width / canvas.width, y: box.top + pixel[1] * box.height / canvas.height };
  }, where.pixel);
}

// A finger's tap as the phone's touch screen reports it: touchstart, then touchend.
async function tap(page, point) {
  if (!sessions.has(page)) sessions.set(page, await page.createCDPSession());
  const session = sessions.get(page);
  const finger = { x: point.x, y: point.y, radiusX: 4, radiusY: 4, force: 1, id: 0 };
  await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [finger] });
  await sleep(60);
  await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

async function press(page, point, touch) {
  if (touch) await tap(page, point);
  else await page.mouse.click(point.x, point.y);
}

// The state of the game's audio context ('suspended', 'running'), or null before it exists.
async function audioState(page) {
  return read(page, () => {
    const sdl = window.Module && Module.SDL2;
    return sdl && sdl.audioContext ? sdl.audioContext.state : null;
  });
}

// Taps the visible node `name` and waits for the game to agree with `settled(state)`.
async function tapUntil(page, name, what, settled, touch = true) {
  const at = await until('the node ' + name, 10, () => pagePoint(page, name));
  await press(page, at, touch);
  return until(what, 10, async () => {
    const state = await query(page, 'state');
    return state && settled(state) ? state : null;
  });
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

// The start card of the level on screen (the start label and the lines under it, as the game
// reports them), once its words are all there.
async function startCard(page) {
  return until('the start card', 40, async () => {
    const state = await query(page, 'state');
    const prompt = state && state.prompt;
    return prompt && prompt.level && prompt.goal && prompt.action ? prompt : null;
  });
}

// The start card says which level, what it asks and what a touch or click does.
function checkStartCard(prompt, action) {
  if (prompt.action !== action) throw new Error('the start card says ' + JSON.stringify(prompt.action) + ', not ' + action);
  if (!prompt.level.trim()) throw new Error('the start card names no level: ' + JSON.stringify(prompt));
  if (prompt.goal.trim().split(/\s+/).length < 3) throw new Error('the start card\'s goal is not in words: ' + JSON.stringify(prompt));
}

// Start is tapped (unless that was done already), LevelOne opens and its start label starts play.
// `onCard(prompt)` sees the start card before the touch that starts play.
async function startLevel(page, touch, tapStart = true, onCard = null) {
  if (tapStart) {
    const start = await waitForTitle(page);
    await sleep(500);
    await press(page, start, touch);
  }
  await sceneIs(page, 'LevelOne', 30);
  if (onCard) await onCard(await startCard(page));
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

// The German text of `english`, from the translations the site was built with.
function german(english) {
  const po = fs.readFileSync(path.join(__dirname, '..', '..', 'resources', 'locale', 'de.po'), 'utf8');
  const entry = po.match(new RegExp('msgid "' + english + '"\\nmsgstr "([^"]*)"'));
  if (!entry) throw new Error('de.po has no ' + english);
  return entry[1];
}

// The server's request lines ("GET /nestovo.js?v=... HTTP/1.1") from `from` bytes into its log.
function requestsSince(log, from) {
  const text = fs.readFileSync(log, 'utf8').slice(from);
  return text.split('\n').map((line) => (line.match(/"GET ([^ ]+) HTTP/) || [])[1]).filter(Boolean);
}

function timesNote(times) {
  const since = (step) => (times[step] - times.downloaded).toFixed(0) + ' ms';
  return 'from the full bar to the title ' + since('title') + ' (the game\'s scripts at ' + since('scripts') +
    ', the program and its files ready at ' + since('runtime') + ')';
}

// Taps hovering eggs until the journal holds `count` entries.
async function catchByTap(page, count, seconds) {
  return until(count + ' eggs caught', seconds, async () => {
    const state = await query(page, 'state');
    if (state && state.journal && state.journal.length >= count) return state;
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
}

// A page of its own browser context: no saves, settings or offline worker of the other pages.
async function freshPage(browser, viewport) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.on('console', (message) => consoleLines.push(message.text()));
  page.on('pageerror', (error) => consoleLines.push('page error: ' + error.message));
  await page.setViewport(viewport);
  return page;
}

const landscapePhone = { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

const SETTINGS_BUTTONS = ['VolumeDown', 'VolumeUp', 'MusicVolumeDown', 'MusicVolumeUp', 'TextSize', 'ReducedMotion',
  'Relaxed', 'SettingsDone'];

// Relaxed mode, set on the title's settings card with real taps, as a player sets it; with `insets`
// the card's buttons are checked finger-sized and clear of them first.
async function relaxThroughSettings(page, on = true, insets = null) {
  await waitForTitle(page);
  await sleep(500);
  await press(page, await until('the settings button', 10, () => pagePoint(page, 'TitleSettings')), true);
  const relaxed = await until('the settings card', 10, () => pagePoint(page, 'Relaxed'));
  if (insets) {
    await sleep(300);
    await checkFingerSizes(page, 'landscape settings card', SETTINGS_BUTTONS, 48, insets);
  }
  await press(page, relaxed, true);
  await until('relaxed mode ' + (on ? 'on' : 'off'), 10, async () => {
    const answer = await query(page, 'settings');
    return answer && answer.settings && (answer.settings.relaxed === 'on') === on;
  });
  await sleep(300);
  await screenshot(page, 'landscape-settings');
  await press(page, await pagePoint(page, 'SettingsDone'), true);
  await until('the settings card to close', 10, async () => !(await pagePoint(page, 'Relaxed')));
}

// A key as the keyboard sends it (a real key event, not a call into the page).
async function key(page, name) {
  await page.keyboard.press(name);
  await sleep(80);
}

// Two scene points within a few points of each other (the ring is drawn around its sprite).
function near(a, b) { return a && b && Math.abs(a[0] - b[0]) < 12 && Math.abs(a[1] - b[1]) < 12; }

// Tab until the focus ring is on the hovering egg (not a decoy), then Space catches it.
async function catchWithKeyboard(page, seconds) {
  return until('an egg caught with the keyboard', seconds, async () => {
    const state = await query(page, 'state');
    if (state && state.journal && state.journal.length > 0) return state;
    const egg = await query(page, 'where Egg');
    if (!egg || egg.error) return null;
    for (let turn = 0; turn < 6; turn++) {
      await key(page, 'Tab');
      const ring = await query(page, 'where FocusRing');
      const now = await query(page, 'where Egg');
      if (ring && !ring.error && now && !now.error && near(ring.at, now.at)) {
        await screenshot(page, 'landscape-keyboard-focus');
        await key(page, 'Space');
        await sleep(300);
        return null;
      }
    }
    return null;
  });
}

// A landscape phone page, relaxed mode set on the settings card, LevelOne played with the keys:
// Space starts play, the arrows turn the tower and zoom, Tab chooses the hovering egg and Space
// catches it.
// A landscape phone's notch and rounded corners (CSS pixels), as the page sees them through
// env(safe-area-inset-*).
const LANDSCAPE_INSETS = { top: 0, right: 47, bottom: 21, left: 47 };

async function keyboardChecks(browser) {
  const page = await freshPage(browser, landscapePhone);
  try {
    const emulation = await page.createCDPSession();
    await emulation.send('Emulation.setSafeAreaInsetsOverride', { insets: LANDSCAPE_INSETS });
    await page.goto(url, { waitUntil: 'load' });
    await check('landscape phone: the corner buttons are 48 CSS px or more, 8 or more apart, clear of the insets', async () => {
      await waitForTitle(page);
      await sleep(3000);
      await checkFingerSizes(page, 'landscape title', ['Speaker', 'PauseButton', 'TitleSettings', 'AccessPoint'], 48, LANDSCAPE_INSETS);
      await screenshot(page, 'landscape-insets');
    });
    await check('landscape phone: the settings card\'s buttons are 48 CSS px or more, 8 or more apart, clear of the insets; relaxed mode is set on it with taps',
      () => relaxThroughSettings(page, true, LANDSCAPE_INSETS));
    await check('landscape phone: the start card says relaxed mode is on; Space starts play', async () => {
      await press(page, await waitForTitle(page), true);
      await sceneIs(page, 'LevelOne', 30);
      checkStartCard(await startCard(page), 'Tap to start');
      await until('the relaxed-mode note on the start card', 40, () => pagePoint(page, 'RelaxedNote'));
      await until('play to start by the keyboard', 40, async () => {
        await key(page, 'Space');
        await sleep(300);
        const state = await query(page, 'state');
        return state && state.loopStarted;
      });
    });
    await check('landscape phone: the arrows turn the tower and zoom', async () => {
      const before = await query(page, 'state');
      await key(page, 'ArrowLeft');
      await key(page, 'ArrowLeft');
      const turned = await until('the tower to turn', 10, async () => {
        const state = await query(page, 'state');
        return state && state.rotation !== before.rotation ? state : null;
      });
      // The level starts at its closest zoom: Down draws back.
      await key(page, 'ArrowDown');
      await key(page, 'ArrowDown');
      await until('the view to zoom', 10, async () => {
        const state = await query(page, 'state');
        return state && JSON.stringify(state.viewport.visible) !== JSON.stringify(turned.viewport.visible);
      });
    });
    await check('landscape phone: the pause card\'s buttons are 48 CSS px or more, 8 or more apart, clear of the insets', async () => {
      await tapUntil(page, 'PauseButton', 'the game to pause', (state) => state.paused);
      await sleep(500);
      await screenshot(page, 'landscape-paused');
      await checkFingerSizes(page, 'landscape pause card', ['Resume', 'Mute', 'Fullscreen', 'Settings', 'Speaker'], 48, LANDSCAPE_INSETS);
      await tapUntil(page, 'Resume', 'the game to resume', (state) => !state.paused);
    });
    await check('landscape phone: Tab chooses the hovering egg and Space catches it', async () => {
      const caught = await catchWithKeyboard(page, 150);
      note('caught with the keyboard: journal ' + JSON.stringify(caught.journal));
      await sleep(1000);
      await screenshot(page, 'landscape-keyboard');
    });
  } finally {
    await page.browserContext().close();
  }
}

// A phone page that plays for a shared board served beside it (scripts/serve-web --board): it
// joins, catches two eggs (a score needs two journal entries), reports its first score (day 10)
// while the board cannot be reached (it waits in the queue) and sends it once the board can be
// (the board replays the page's recording before it accepts); the rank shows in `state`. Left to
// itself the game then ends (the game-end page), and the dashboard shows the verified rank.
async function boardChecks(browser) {
  const page = await freshPage(browser, { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  // The board's requests straight to the network, where the test can cut them off.
  await page.setBypassServiceWorker(true);
  const network = await page.createCDPSession();
  let offline = false;
  network.on('Fetch.requestPaused', (event) => {
    const answer = offline ? network.send('Fetch.failRequest', { requestId: event.requestId, errorReason: 'InternetDisconnected' })
                           : network.send('Fetch.continueRequest', { requestId: event.requestId });
    answer.catch(() => {});
  });
  await network.send('Fetch.enable', { patterns: [{ urlPattern: '*/v1/*' }] });
  const board = async () => {
    const state = await query(page, 'state');
    return state && state.board ? state : null;
  };
  try {
    await page.goto(url + '?board=/&boardName=Wren', { waitUntil: 'load' });
    await check('board: the page joins the board it was given', async () => {
      await waitForTitle(page);
      await until('the board to know the player', 90, async () => {
        const state = await board();
        return state && state.board.player === 'Wren' && state.board.reachable;
      });
    });
    await check('board: the page plays and catches two eggs (a score needs two journal entries)', async () => {
      await startLevel(page, true);
      const two = await catchByTap(page, 2, 200);
      note('board page: journal ' + JSON.stringify(two.journal) + ' on day ' + two.days);
      // From here the board cannot be reached: the score of day 10 must wait in the queue.
      offline = true;
    });
    await check('board: a score reported while the board cannot be reached waits in the queue', async () => {
      const waiting = await until('a score in the queue', 300, async () => {
        const state = await board();
        return state && state.gameCenter.scores.length > 0 && state.board.queued > 0 && !state.board.reachable ? state : null;
      });
      note('offline: scores ' + JSON.stringify(waiting.gameCenter.scores) + ', ' + waiting.board.queued + ' queued, day ' + waiting.days);
    });
    await check('board: back online, the board verifies the queued score and the rank shows', async () => {
      offline = false;
      await network.send('Fetch.disable');
      const ranked = await until('a verified rank', 240, async () => {
        const state = await board();
        return state && state.board.queued === 0 && state.board.rank !== null && state.board.verified ? state : null;
      });
      note('board: ' + JSON.stringify(ranked.board));
      const top = ranked.board.top;
      if (!top.length || top[0].name !== 'Wren' || !top[0].verified) throw new Error('the top ten: ' + JSON.stringify(top));
      const best = Math.max(...ranked.gameCenter.scores);
      if (ranked.board.best !== best) throw new Error('the board keeps ' + ranked.board.best + ', the game reported ' + best);
    });
    await check('the game-end page says "Game over", the eggs caught and what a touch does', async () => {
      const ended = await until('the game to end', 300, async () => {
        const state = await query(page, 'state');
        return state && state.gameEnd ? state : null;
      });
      const end = ended.gameEnd;
      note('game-end page: ' + JSON.stringify(end));
      if (end.title !== 'Game over') throw new Error('the page is titled ' + JSON.stringify(end.title));
      if (end.caught !== 2) throw new Error('two eggs were caught, the page says ' + end.caught);
      if (!end.lines.some((line) => line.includes(String(end.caught)))) throw new Error('no line says how many eggs: ' + JSON.stringify(end.lines));
      if (!end.lines.some((line) => /\btap\b/i.test(line))) throw new Error('no line says what a tap does: ' + JSON.stringify(end.lines));
      if (ended.prompt && ended.prompt.action) throw new Error('the start words show over the journal: ' + JSON.stringify(ended.prompt));
      await sleep(1500);
      await screenshot(page, 'phone-game-end');
    });
    await check('board: the dashboard shows the top ten and the rank, marked verified', async () => {
      await press(page, await until('the access point', 20, () => pagePoint(page, 'AccessPoint')), true);
      const rank = await until('the rank on the dashboard', 10, async () => {
        const line = await query(page, 'node BoardRank');
        return line && !line.error && line.alpha > 0 && /Wren/.test(line.text) ? line.text : null;
      });
      const first = await query(page, 'node Board-1');
      note('dashboard: ' + JSON.stringify(rank) + '; ' + JSON.stringify(first && first.text));
      if (!/rank 1\b/.test(rank) || !/verified/.test(rank)) throw new Error('the dashboard says ' + JSON.stringify(rank));
      if (!first || !/Wren/.test(first.text) || !/verified/.test(first.text)) throw new Error('the first line: ' + JSON.stringify(first));
      await sleep(500);
      await screenshot(page, 'phone-board');
    });
  } finally {
    await page.browserContext().close();
  }
}

// The page point (CSS pixels) of the middle of an element of the page itself.
async function elementPoint(page, selector) {
  return read(page, (s) => {
    const element = document.querySelector(s);
    if (!element || element.hidden || element.closest('[hidden]')) return null;
    const box = element.getBoundingClientRect();
    return box.width > 0 ? { x: box.left + box.width / 2, y: box.top + box.height / 2 } : null;
  }, selector);
}

async function elsewhereCard(page) {
  return read(page, () => {
    const card = document.getElementById('elsewhere');
    return card && !card.hidden ? document.getElementById('elsewhere-title').textContent : null;
  });
}

// The player comes back to a tab (a tab in the background draws no frames); the pause card it
// shows on its return is answered.
async function backToFront(page) {
  await page.bringToFront();
  await sleep(600);
  const state = await query(page, 'state');
  if (state && state.paused) await tapUntil(page, 'Resume', 'the game to resume', (now) => !now.paused);
}

// Two tabs of one browser: the second finds the game open in the first and says so; a setting
// changed in the first meanwhile is its newest save; "Play here" in the second hands the saved
// documents over (the first writes its newest save, then stops behind the same card), and the
// second starts with everything the first had. A third tab then finds the second one playing.
async function twoTabChecks(browser, first, caught) {
  const second = await browser.newPage();
  second.on('console', (message) => consoleLines.push(message.text()));
  second.on('pageerror', (error) => consoleLines.push('page error: ' + error.message));
  await second.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  try {
    await check('a second tab shows "Nestovo is open in another tab" and does not start the game', async () => {
      await second.goto(url, { waitUntil: 'load' });
      const title = await until('the second tab\'s card', 20, () => elsewhereCard(second));
      if (title !== 'Nestovo is open in another tab') throw new Error('the card says ' + JSON.stringify(title));
      await until('the second tab to download the game', 60, () => read(second, () => !!window.Module));
      await sleep(1500);
      const state = await query(second, 'state');
      if (state && !state.error) throw new Error('the second tab runs the game: ' + JSON.stringify(state).slice(0, 200));
      await screenshot(second, 'phone-second-tab');
    });
    await check('the first tab plays on: relaxed mode set there after the second tab opened', async () => {
      await backToFront(first);
      await relaxThroughSettings(first);
      await until('the setting to reach the browser storage', 20, () => read(first, () => !Module.nestovoStoring()));
    });
    await check('"Play here" hands the game over: the first tab stops behind the card, the second has its newest save', async () => {
      await second.bringToFront();
      await tap(second, await until('the Play here button', 10, () => elementPoint(second, '#play-here')));
      await until('the first tab\'s card', 20, () => elsewhereCard(first));
      await waitForTitle(second);
      const settings = await query(second, 'settings');
      if (settings.settings.relaxed !== 'on') throw new Error('the second tab lost the first one\'s newest setting: ' + JSON.stringify(settings));
      const state = await query(second, 'state');
      if (!state.journal || state.journal.length < caught.journal.length)
        throw new Error('the second tab\'s journal: ' + JSON.stringify(state.journal));
      const stores = await read(first, () => Module.nestovoStores);
      await sleep(1000);
      if ((await read(first, () => Module.nestovoStores)) !== stores) throw new Error('the first tab still writes');
    });
    await check('a third tab finds the second one playing', async () => {
      const third = await browser.newPage();
      try {
        await third.goto(url, { waitUntil: 'load' });
        await until('the third tab\'s card', 20, () => elsewhereCard(third));
      } finally {
        await third.close();
      }
    });
    // Back to normal mode for the pages after this one, set where the game now plays.
    await backToFront(second);
    await relaxThroughSettings(second, false);
    await until('the setting to reach the browser storage', 20, () => read(second, () => !Module.nestovoStoring()));
  } finally {
    await first.close();  // done with: its frames would only slow the pages after it
    await second.close();
  }
}

// The boxes (CSS pixels of the page) of the visible buttons among `names`, from the game's own
// frames of them.
async function buttonBoxes(page, names) {
  const boxes = {};
  for (const name of names) {
    const where = await query(page, 'where ' + name);
    if (!where || where.error || !where.box) continue;
    boxes[name] = await read(page, (b) => {
      const canvas = document.getElementById('canvas');
      const r = canvas.getBoundingClientRect();
      const sx = r.width / canvas.width, sy = r.height / canvas.height;
      return { left: r.left + b[0] * sx, top: r.top + b[1] * sy, right: r.left + b[2] * sx, bottom: r.top + b[3] * sy };
    }, where.box);
  }
  return boxes;
}

// Every button of `names` shows, at least `least` CSS pixels each way, and 8 or more from each
// other one; the page's width and height hold them (less any safe-area `insets`).
async function checkFingerSizes(page, what, names, least = 48, insets = {}) {
  const boxes = await buttonBoxes(page, names);
  const view = await read(page, () => ({ width: innerWidth, height: innerHeight }));
  const sizes = [];
  for (const name of names) {
    const box = boxes[name];
    if (!box) throw new Error(what + ': no ' + name);
    const width = box.right - box.left, height = box.bottom - box.top;
    sizes.push(name + ' ' + width.toFixed(0) + '×' + height.toFixed(0));
    if (width < least - 0.5 || height < least - 0.5) throw new Error(what + ': ' + name + ' is ' + width.toFixed(1) + ' × ' + height.toFixed(1) + ' CSS px');
    if (box.left < (insets.left || 0) - 0.5 || box.right > view.width - (insets.right || 0) + 0.5 ||
        box.top < (insets.top || 0) - 0.5 || box.bottom > view.height - (insets.bottom || 0) + 0.5)
      throw new Error(what + ': ' + name + ' reaches into the edge: ' + JSON.stringify(box) + ' of ' + JSON.stringify(view));
  }
  for (let i = 0; i < names.length; i++) {
    for (let j = i + 1; j < names.length; j++) {
      const a = boxes[names[i]], b = boxes[names[j]];
      const gap = Math.max(a.left - b.right, b.left - a.right, a.top - b.bottom, b.top - a.bottom);
      if (gap < 8 - 0.5) throw new Error(what + ': ' + names[i] + ' and ' + names[j] + ' are ' + gap.toFixed(1) + ' CSS px apart');
    }
  }
  note(what + ': ' + sizes.join(', ') + ' CSS px');
}

// The first visit on a slow phone (the mobile profile of web performance audits: 1.6 Mbit/s down,
// 750 kbit/s up, 150 ms round trip, the processor 4 times slower), in a browser context of its
// own (nothing kept from before): the bytes transferred before the title answers `state`, and the
// time it takes, printed beside their budgets. The loading page is photographed on the way, and
// the later levels' data must follow once the title is up.
const BUDGET_BYTES = 1.5e6;
const BUDGET_SECONDS = 10;
async function slowPhoneChecks(browser) {
  const page = await freshPage(browser, { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  const session = await page.createCDPSession();
  await session.send('Network.enable');
  await session.send('Network.emulateNetworkConditions', {
    offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8,
  });
  await session.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  // Bytes from the network: an answer from the offline worker's cache downloads nothing.
  let transferred = 0;
  const fromWorker = new Set();
  session.on('Network.responseReceived', (event) => { if (event.response.fromServiceWorker) fromWorker.add(event.requestId); });
  session.on('Network.loadingFinished', (event) => { if (!fromWorker.has(event.requestId)) transferred += event.encodedDataLength; });
  // The first level's files are held back until the test lets them go: Start is surely tapped
  // before they are in.
  let heldLevel = null;
  let letLevelGo = false;
  session.on('Fetch.requestPaused', (event) => {
    if (letLevelGo) session.send('Fetch.continueRequest', { requestId: event.requestId }).catch(() => {});
    else heldLevel = event.requestId;
  });
  await session.send('Fetch.enable', { patterns: [{ urlPattern: '*nestovo-level.data*' }] });
  try {
    await check('slow phone: the first visit reaches the title', async () => {
      const start = Date.now();
      await page.goto(url, { waitUntil: 'domcontentloaded' });
      await sleep(2500);
      await screenshot(page, 'phone-loading-slow');
      const status = await read(page, () => document.getElementById('status').textContent);
      if (!/\d+ %$/.test(status)) throw new Error('the loading page shows no progress figure: ' + JSON.stringify(status));
      await sceneIs(page, 'GameScene', 120);
      const seconds = (Date.now() - start) / 1000;
      const bytes = transferred;
      note('slow phone: ' + (bytes / 1e6).toFixed(2) + ' MB before the title (budget ' + (BUDGET_BYTES / 1e6).toFixed(1) +
           ' MB), title after ' + seconds.toFixed(1) + ' s (budget ' + BUDGET_SECONDS + ' s)');
      if (shots) {
        fs.writeFileSync(path.join(shots, 'slow-phone.json'), JSON.stringify({ bytes, seconds }) + '\n');
      }
      // What the site transferred before the split (6.6 to 7 MB): the first part must stay well below.
      if (bytes > 3e6) throw new Error((bytes / 1e6).toFixed(2) + ' MB before the title');
    });
    await check('slow phone: Start waits with "Loading…" until the first level\'s files are in, then opens it whole', async () => {
      const from = consoleLines.length;
      const start = await until('the start button', 30, () => pagePoint(page, 'Start'));
      const early = await read(page, () => !!(window.nestovoTimes && window.nestovoTimes.level));
      if (early) throw new Error('the first level\'s files were in before the title\'s start button: nothing to wait for');
      await tap(page, start);
      let wait = null;
      try {
        wait = await until('the note on the title', 5, () => read(page, () => {
          const note = document.getElementById('wait');
          return note && !note.hidden ? note.textContent : null;
        }));
      } catch (error) {
        const times = await read(page, () => window.nestovoTimes);
        throw new Error('no note while the level loads (the steps so far: ' + JSON.stringify(times) + ')');
      }
      await sleep(1000);
      if (wait !== 'Loading…') throw new Error('the title says ' + JSON.stringify(wait) + ' while the level loads');
      const state = await query(page, 'state');
      if (state.scene !== 'GameScene') throw new Error('the level opened before its files: ' + state.scene);
      if (!heldLevel) throw new Error('the page never asked for the first level\'s files');
      letLevelGo = true;
      await session.send('Fetch.continueRequest', { requestId: heldLevel });
      await until('the first level\'s files', 90, () => read(page, () => !!(window.nestovoTimes && window.nestovoTimes.level)));
      await until('the note to go', 5, () => read(page, () => document.getElementById('wait').hidden));
      await tap(page, await pagePoint(page, 'Start'));
      await sceneIs(page, 'LevelOne', 60);
      await startCard(page);
      const missing = consoleLines.slice(from).filter((line) => /Image not found|Sound not found/.test(line));
      if (missing.length) throw new Error('the level opened without ' + missing.join('; '));
    });
    await check('slow phone: the later levels\' data follows once the title is up', async () => {
      await session.send('Emulation.setCPUThrottlingRate', { rate: 1 });
      await session.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
      await until('the later levels\' data', 60, () => read(page, () => !!(window.nestovoTimes && window.nestovoTimes.later)));
      const later = await read(page, () => {
        try { return FS.stat('/bundle/images/backdrop-winter.png').size; } catch (e) { return 0; }
      });
      if (!(later > 0)) throw new Error('a later level\'s backdrop is not among the game\'s files');
    });
    await check('slow phone: a repeat visit downloads next to nothing', async () => {
      await until('the offline worker', 30, () => read(page, () => navigator.serviceWorker && navigator.serviceWorker.controller !== null));
      await sleep(1000);  // the worker's own first fetches are over
      transferred = 0;
      await page.reload({ waitUntil: 'load' });
      await sceneIs(page, 'GameScene', 60);
      note('slow phone: a repeat visit transferred ' + transferred + ' bytes');
      if (shots) fs.writeFileSync(path.join(shots, 'repeat-visit.json'), JSON.stringify({ bytes: transferred }) + '\n');
      if (transferred > 20000) throw new Error(transferred + ' bytes');
    });
  } finally {
    await page.browserContext().close();
  }
}

async function main() {
  if (!url) throw new Error('usage: browser-test.cjs URL [SCREENSHOT_DIR]');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'nestovo-browser-'));
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    // The autoplay rule of a phone's browser: sound only after the player's own gesture.
    args: ['--no-sandbox', '--disable-dev-shm-usage', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--ignore-gpu-blocklist', '--autoplay-policy=document-user-activation-required'],
  });
  try {
    const page = await browser.newPage();
    page.on('console', (message) => consoleLines.push(message.text()));
    page.on('pageerror', (error) => consoleLines.push('page error: ' + error.message));
    // A phone: three device pixels to the CSS pixel, touch only.
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    const network = await page.createCDPSession();
    await network.send('Network.enable');
    let transferred = 0;
    network.on('Network.loadingFinished', (event) => { transferred += event.encodedDataLength; });

    // Which event each request to start the audio came in: a strict browser (Safari) starts it
    // only from the player's own gesture, and the start of a touch is not one.
    await page.evaluateOnNewDocument(() => {
      window.nestovoResumes = [];
      const resume = AudioContext.prototype.resume;
      AudioContext.prototype.resume = function () {
        window.nestovoResumes.push(window.event ? window.event.type : null);
        return resume.apply(this, arguments);
      };
    });
    const loadStart = Date.now();
    await page.goto(url, { waitUntil: 'load' });
    await check('the title appears on a phone-sized page', async () => {
      await waitForTitle(page);
      const times = await until('the title\'s first frame', 10, () =>
        read(page, () => (window.nestovoTimes && window.nestovoTimes.title ? window.nestovoTimes : null)));
      note('first load: ' + (transferred / 1e6).toFixed(2) + ' MB transferred, title after ' +
           ((Date.now() - loadStart) / 1000).toFixed(1) + ' s; ' + timesNote(times));
      const steps = consoleLines.find((line) => line.startsWith('Startup:'));
      if (steps) note('the game\'s own start: ' + steps);
      const firstFrames = await read(page, () => Module.nestovoFrameTimes.slice(0, 3).map((t) => Math.round(t)));
      note('the frame loop\'s first passes after the title: ' + firstFrames.join(', ') + ' ms');
      await sleep(4000);  // the start button's dots finish drawing
      await screenshot(page, 'phone-title');
    });
    await check('portrait phone: the title\'s corner buttons are 48 CSS px or more, 8 or more apart', () =>
      checkFingerSizes(page, 'portrait title', ['Speaker', 'PauseButton', 'TitleSettings', 'AccessPoint']));
    await check('the first load transfers at most 8 MB', async () => {
      if (transferred > 8e6) throw new Error((transferred / 1e6).toFixed(2) + ' MB');
    });

    await check('the canvas draws at most 2 pixels to the CSS pixel on a 3× phone screen', async () => {
      const ratio = await read(page, () => {
        const canvas = document.getElementById('canvas');
        return canvas.width / canvas.getBoundingClientRect().width;
      });
      if (Math.abs(ratio - 2) > 0.01) throw new Error('canvas pixels per CSS pixel: ' + ratio);
    });

    await check('the sound waits for the player and starts with the first tap', async () => {
      const before = await read(page, () => ({
        active: navigator.userActivation ? navigator.userActivation.hasBeenActive : null,
      }));
      if (before.active !== false) throw new Error('the page counts a gesture before any tap: ' + JSON.stringify(before));
      const audio = await until('the game\'s audio', 20, () => audioState(page));
      if (audio !== 'suspended') throw new Error('the audio is ' + audio + ' before any tap');
      // The first tap of the player: Start on the title.
      const start = await waitForTitle(page);
      await sleep(500);
      await press(page, start, true);
      await until('the audio to run after the first tap', 10, async () => (await audioState(page)) === 'running');
      const asked = await read(page, () => window.nestovoResumes);
      if (!asked.includes('touchend')) throw new Error('the audio was asked to start only in ' + JSON.stringify(asked));
    });

    await check('Start opened LevelOne; its start card names the level, the goal and "Tap to start"; a tap starts play', () =>
      startLevel(page, true, false, async (prompt) => {
        checkStartCard(prompt, 'Tap to start');
        note('start card: ' + JSON.stringify(prompt));
        await until('the start label to show', 40, async () => {
          const label = await query(page, 'node PerchMaximum');
          return label && label.alpha === 1;
        });
        await sleep(500);
        await screenshot(page, 'phone-start-card');
      }));

    let caught;
    await check('a tap on a hovering egg catches it', async () => {
      caught = await catchByTap(page, 1, 150);
      note('caught: journal ' + JSON.stringify(caught.journal) + ', ' + caught.birds.length + ' birds');
    });

    await check('frame time in headless Chromium', async () => {
      await read(page, () => { Module.nestovoFrameTimes.length = 0; });
      const start = Date.now();
      await sleep(4000);
      const times = await read(page, () => Module.nestovoFrameTimes.slice());
      const seconds = (Date.now() - start) / 1000;
      if (times.length === 0) throw new Error('no frames ran');
      const sorted = times.slice().sort((a, b) => a - b);
      const mean = times.reduce((a, b) => a + b, 0) / times.length;
      note('frames: ' + (times.length / seconds).toFixed(1) + ' per second; frame time mean ' + mean.toFixed(2) +
           ' ms, median ' + sorted[Math.floor(sorted.length / 2)].toFixed(2) + ' ms, 95th percentile ' +
           sorted[Math.floor(sorted.length * 0.95)].toFixed(2) + ' ms');
      await screenshot(page, 'phone-level');
    });

    await check('the pause button pauses a touch-only game; the card has no Quit', async () => {
      await tapUntil(page, 'PauseButton', 'the game to pause', (state) => state.paused);
      if (await pagePoint(page, 'PauseButton')) throw new Error('the pause button stays over the card');
      if (await pagePoint(page, 'Quit')) throw new Error('the page\'s pause card offers Quit');
      await sleep(500);
      await screenshot(page, 'phone-paused');
      await checkFingerSizes(page, 'portrait pause card', ['Resume', 'Mute', 'Fullscreen', 'Settings', 'Speaker']);
      // A touch-only phone's reminder says what a finger does, not which keys to press.
      const finger = await query(page, 'where Controls-0');
      if (!finger || finger.error) throw new Error('no touch help on the pause card: ' + JSON.stringify(finger));
      for (const line of [2, 3, 4, 5, 6, 7]) {
        const keys = await query(page, 'where Controls-' + line);
        if (keys && !keys.error) throw new Error('a touch-only phone\'s pause card lists keys: ' + JSON.stringify((await query(page, 'node Controls-' + line)).text));
      }
      // The settings card's buttons too (checked in landscape where relaxed mode is set).
      await press(page, await until('the pause card\'s Settings', 10, () => pagePoint(page, 'Settings')), true);
      await until('the settings card', 10, () => pagePoint(page, 'VolumeDown'));
      await sleep(300);
      await checkFingerSizes(page, 'portrait settings card', SETTINGS_BUTTONS);
      await press(page, await pagePoint(page, 'SettingsDone'), true);
      await until('the settings card to close', 10, async () => !(await pagePoint(page, 'VolumeDown')));
      await tapUntil(page, 'Resume', 'the game to resume', (state) => !state.paused);
    });

    await check('a tab that comes back from hidden shows the pause card', async () => {
      // What the browser does when the player switches tabs or goes to the home screen.
      await read(page, () => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
        document.dispatchEvent(new Event('visibilitychange'));
        return new Promise((resolve) => setTimeout(() => {
          delete document.hidden;
          delete document.visibilityState;
          document.dispatchEvent(new Event('visibilitychange'));
          resolve();
        }, 300));
      });
      await until('the pause card', 10, async () => {
        const state = await query(page, 'state');
        return state && state.paused && (await pagePoint(page, 'Resume'));
      });
      await tapUntil(page, 'Resume', 'the game to resume', (state) => !state.paused);
    });

    await check('after a reload the title finds the progress kept', async () => {
      await until('the save to reach the browser storage', 20, () =>
        read(page, () => Module.nestovoStores > 0 && !Module.nestovoStoring()));
      await page.reload({ waitUntil: 'load' });
      await waitForTitle(page);
      const state = await query(page, 'state');
      if (!state.journal || state.journal.length < caught.journal.length)
        throw new Error('journal after the reload: ' + JSON.stringify(state.journal));
      if (state.currentScene !== 'LevelOne') throw new Error('current scene after the reload: ' + state.currentScene);
    });

    await twoTabChecks(browser, page, caught);

    const desktop = await browser.newPage();
    desktop.on('console', (message) => consoleLines.push(message.text()));
    await desktop.setViewport({ width: 1280, height: 800, deviceScaleFactor: 1 });
    await check('a desktop-sized page plays with the mouse', async () => {
      await desktop.goto(url, { waitUntil: 'load' });
      await waitForTitle(desktop);
      if (await pagePoint(desktop, 'PauseButton')) throw new Error('a pause button where Esc and P pause');
      await sleep(4000);
      await screenshot(desktop, 'desktop-title');
      await startLevel(desktop, false, true, async (prompt) => checkStartCard(prompt, 'Click to start'));
      await sleep(6000);
      await screenshot(desktop, 'desktop-level');
    });
    await check('one click on the pause card\'s Fullscreen makes the page fullscreen; one more leaves it', async () => {
      await key(desktop, 'Escape');
      await until('the pause card', 10, async () => (await query(desktop, 'state')).paused);
      for (const wanted of [true, false]) {
        const at = await until('the Fullscreen button', 10, () => pagePoint(desktop, 'Fullscreen'));
        await desktop.mouse.click(at.x, at.y);
        await until('fullscreen ' + (wanted ? 'on' : 'off') + ' after one click', 5, () =>
          read(desktop, (w) => !!document.fullscreenElement === w, wanted));
        await sleep(700);
      }
      await tapUntil(desktop, 'Resume', 'the game to resume', (state) => !state.paused, false);
    });

    const link = process.env.NESTOVO_WEB_SITE_LINK;
    const updated = process.env.NESTOVO_WEB_UPDATED_SITE;
    const log = process.env.NESTOVO_WEB_SERVER_LOG;
    if (link && updated && log) {
      await check('an update of the site downloads only what changed', async () => {
        const version = fs.readFileSync(path.join(updated, 'loader.js'), 'utf8').match(/SITE_VERSION = '([0-9a-f]+)'/)[1];
        const before = await read(desktop, () => window.nestovoSiteVersion);
        if (before === version) throw new Error('the updated site has the same version ' + version);
        const from = fs.statSync(log).size;
        const swap = link + '.new';
        fs.rmSync(swap, { force: true });
        fs.symlinkSync(path.resolve(updated), swap);
        fs.renameSync(swap, link);
        // The first reload finds the new worker, which fetches the changed files and takes over;
        // a reload after that runs the new version.
        await until('the new version to run', 90, async () => {
          await desktop.reload({ waitUntil: 'load' });
          await waitForTitle(desktop);
          return (await read(desktop, () => window.nestovoSiteVersion)) === version;
        });
        const asked = requestsSince(log, from);
        const large = asked.filter((request) => /^\/nestovo(-level|-later)?\.(wasm|data)\b/.test(request));
        if (large.length) throw new Error('downloaded again: ' + large.join(', '));
        if (!asked.some((request) => request.startsWith('/nestovo.js?v='))) throw new Error('the changed nestovo.js was not fetched: ' + asked.join(', '));
        note('the update fetched ' + asked.join(', '));
      });
    } else {
      note('skipped: the update (NESTOVO_WEB_SITE_LINK, NESTOVO_WEB_UPDATED_SITE and NESTOVO_WEB_SERVER_LOG unset)');
    }

    await check('a browser asking for Spanish, then German, shows German', async () => {
      // A browser context of its own: the game plays in the desktop page's.
      const polyglot = await (await browser.createBrowserContext()).newPage();
      polyglot.on('console', (message) => consoleLines.push(message.text()));
      const session = await polyglot.createCDPSession();
      await session.send('Emulation.setUserAgentOverride', { userAgent: await browser.userAgent(), acceptLanguage: 'es-ES,de' });
      await polyglot.setViewport({ width: 800, height: 600, deviceScaleFactor: 1 });
      await polyglot.goto(url, { waitUntil: 'load' });
      await sceneIs(polyglot, 'GameScene', 90);
      const title = await query(polyglot, 'node PauseTitle');
      if (!title || title.text !== german('Paused')) throw new Error('the pause card says ' + JSON.stringify(title && title.text));
      const page = await read(polyglot, () => ({ lang: document.documentElement.lang, card: document.getElementById('elsewhere-title').textContent }));
      if (page.lang !== 'de' || page.card !== 'Nestovo ist in einem anderen Tab geöffnet') throw new Error('the page itself: ' + JSON.stringify(page));
      await polyglot.browserContext().close();
    });
    // Last: the browser's offline emulation stays on for the page's service worker afterwards.
    await check('offline, the page still starts the game', async () => {
      await until('the offline worker', 30, () =>
        read(desktop, () => navigator.serviceWorker && navigator.serviceWorker.controller !== null));
      await desktop.setOfflineMode(true);
      await desktop.reload({ waitUntil: 'load' });
      await waitForTitle(desktop);
      await desktop.setOfflineMode(false);
    });
    await desktop.close();

    // Pages of their own browser storage (the offline emulation above stays with the first one's
    // worker), one at a time: each plays for minutes in real time.
    await slowPhoneChecks(browser);
    await keyboardChecks(browser);
    if (process.env.NESTOVO_WEB_BOARD === '1') await boardChecks(browser);
    else note('skipped: the board (NESTOVO_WEB_BOARD unset)');

    await check('no page drew a missing picture or missed a sound (the data parts hold every file)', async () => {
      const missing = consoleLines.filter((line) => /Image not found|Sound not found|Sound could not be read/.test(line));
      if (missing.length) throw new Error(Array.from(new Set(missing)).join('; '));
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
