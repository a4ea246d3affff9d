// What the browser tests share: the web desktop started with one program in a scratch state
// folder, Debian's Chromium on its address, and ending both; the console's main window worked
// with the mouse; steps that build on each other; what the embedded directory holds.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

// Starts `webdesk --port 0 --run PROGRAM ARGS...` with NIMBA_HOME in 'scratch'; resolves when
// it prints its address. The returned object has the process, its exit (a promise of the code),
// the address and the port.
export function startDesktop(webdesk, program, args, scratch) {
  const proc = spawn(webdesk, ['--port', '0', '--run', program, ...args], {
    env: { ...process.env, NIMBA_HOME: join(scratch, 'home'), XDG_RUNTIME_DIR: '' },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const exit = new Promise((resolve) => proc.on('exit', (code, signal) => resolve(signal ? 128 : code)));
  return new Promise((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => reject(new Error(`webdesk printed no address: ${out}`)), 15000);
    proc.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/open (http:\/\/127\.0\.0\.1:(\d+)\/\?key=[0-9a-f]+)/);
      if (m) {
        clearTimeout(timer);
        resolve({ proc, exit, address: m[1], port: Number(m[2]) });
      }
    });
  });
}

// Asks the desktop for a new address (SIGUSR1), as a user does for another browser: the key of
// an address admits one browser. Resolves with the address.
export function newAddress(desk) {
  return new Promise((resolve, reject) => {
    let out = '';
    const listen = (d) => {
      out += d;
      const m = out.match(/open (http:\/\/127\.0\.0\.1:\d+\/\?key=[0-9a-f]+)/);
      if (!m) return;
      clearTimeout(timer);
      desk.proc.stdout.off('data', listen);
      resolve(m[1]);
    };
    const timer = setTimeout(() => {
      desk.proc.stdout.off('data', listen);
      reject(new Error(`webdesk printed no new address: ${out}`));
    }, 5000);
    desk.proc.stdout.on('data', listen);
    desk.proc.kill('SIGUSR1');
  });
}

// Ends the desktop (SIGTERM, then SIGKILL after five seconds) unless it has ended.
export async function stopDesktop(desk) {
  if (!desk) return;
  const { proc, exit } = desk;
  if (proc.exitCode === null && proc.signalCode === null) {
    proc.kill('SIGTERM');
    const ended = await Promise.race([exit, new Promise((r) => setTimeout(() => r(false), 5000))]);
    if (ended === false) proc.kill('SIGKILL');
  }
  // The desktop's programs inherit its output; do not wait for them to close it.
  proc.stdout.destroy();
}

// Debian's Chromium, headless, with a profile in 'scratch'. Returns the context and its first
// page; script errors and console errors of the desktop's own page are collected in 'errors'
// (web views hold the clients' content, whose blocked scripts are reported there). With
// 'popupBlocker' the browser blocks tabs a page opens without the user's action, as a user's
// browser does (automation usually turns that off).
export async function launchBrowser(scratch, viewport, errors, { popupBlocker = false } = {}) {
  const context = await chromium.launchPersistentContext(join(scratch, 'profile'), {
    executablePath: '/usr/bin/chromium',
    headless: true,
    viewport,
    ignoreDefaultArgs: popupBlocker ? ['--disable-popup-blocking'] : [],
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  const page = context.pages()[0] || await context.newPage();
  page.on('pageerror', (e) => errors.push(`script error: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error' && !String(m.location().url).includes('/view/')) errors.push(`console: ${m.text()}`);
  });
  return { context, page };
}

// --- The console host's main window, as a mouse works it ---

// Locators and gestures for the console's main window on a page ('pageOf()' returns it, so
// that the helpers can be made before the browser is there). Tree nodes are named by their
// label, or by their path of labels from a top-level node (['Root', 'Folder A']) where the same
// label shows more than once.
export function consoleWindow(pageOf) {
  const mainWindow = () => pageOf().locator('.window.kind-frame');
  const tree = () => mainWindow().locator('.treeview');
  const node = (name) => {
    if (!Array.isArray(name)) return tree().locator('.label').getByText(name, { exact: true });
    const byLabel = (text) => `li[./div[contains(concat(' ', @class, ' '), ' node ')]` +
      `/span[contains(concat(' ', @class, ' '), ' label ') and .=${xpathText(text)}]]`;
    const li = name.map(byLabel).join('/ul/');
    return tree().locator(`xpath=./ul/${li}/div/span[contains(concat(' ', @class, ' '), ' label ')]`);
  };
  const resultRows = () => mainWindow().locator('.listview .row');
  const statusBar = (text) => mainWindow().locator('.kind-static').getByText(text, { exact: true });
  const menuItem = (text) => pageOf().locator('.menu').getByText(text, { exact: true });

  // The middle of a node's label. The tree is drawn anew on each change, so a label measured
  // just as it is replaced is measured again.
  async function centreOf(name) {
    for (let i = 0; i < 50; i++) {
      const box = await node(name).boundingBox().catch(() => null);
      if (box) return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
      await pageOf().waitForTimeout(20);
    }
    throw new Error(`the node ${name} is not on the screen`);
  }

  // Drags one node onto another with the mouse: pressed, moved in steps, released.
  async function dragNode(from, to, { beforeRelease } = {}) {
    const a = await centreOf(from);
    const b = await centreOf(to);
    await pageOf().mouse.move(a.x, a.y);
    await pageOf().mouse.down();
    await pageOf().mouse.move(b.x, b.y, { steps: 10 });
    if (beforeRelease) await beforeRelease();
    await pageOf().mouse.up();
  }

  async function rowTexts() {
    return resultRows().evaluateAll((rows) => rows.map((r) => r.querySelector('.cell .text').textContent));
  }

  // Until the result list shows exactly these first-column texts.
  async function expectRows(texts) {
    await pageOf().waitForFunction((want) => {
      const win = document.querySelector('.window.kind-frame');
      const got = [...win.querySelectorAll('.listview .row')].map((r) => r.querySelector('.cell .text').textContent);
      return JSON.stringify(got) === JSON.stringify(want);
    }, texts, { timeout: 5000 }).catch(async () => {
      assert.deepEqual(await rowTexts(), texts);
    });
  }

  async function chooseFromMenuBar(top, item) {
    await mainWindow().locator('.menubar .top', { hasText: top }).click();
    await menuItem(item).click();
  }

  // Right-click on a node, then the items of 'path' in turn (a submenu opens as the pointer
  // reaches its item).
  async function chooseFromContextMenu(name, ...path) {
    await node(name).click({ button: 'right' });
    for (const item of path.slice(0, -1)) await menuItem(item).hover();
    await menuItem(path[path.length - 1]).click();
  }

  // Opens a node's expander, unless it is open; until it shows its children (or, having none,
  // loses its expander).
  async function expand(name) {
    const row = node(name).locator('xpath=..');
    if ((await row.locator('.expander').textContent()) === '+') await row.locator('.expander').click();
    await row.locator('.expander.none, .expander:text-is("\u2212")').waitFor({ timeout: 5000 });
  }

  // Opens every closed expander of the tree, one after another, until none is left.
  async function expandAll() {
    const closed = tree().locator('.expander:not(.none):text-is("+")');
    for (let n = await closed.count(); n > 0; n = await closed.count()) {
      const row = closed.first().locator('xpath=..');
      const label = await row.locator('.label').getAttribute('data-item');
      await closed.first().click();
      await tree().locator(`.label[data-item="${label}"]`).locator('xpath=..')
        .locator('.expander.none, .expander:text-is("\u2212")').waitFor({ timeout: 5000 });
    }
  }

  // The labels of a node's children as they show.
  async function childrenOf(name) {
    return node(name).locator('xpath=../../ul/li/div/span[contains(concat(" ", @class, " "), " label ")]').allTextContents();
  }

  // The tree as it shows, one line per node, indented two blanks per level.
  async function treeLines() {
    return tree().evaluate((view) => {
      const lines = [];
      const walk = (ul, depth) => {
        for (const li of ul.children) {
          const label = li.querySelector(':scope > .node > .label');
          if (label) lines.push('  '.repeat(depth) + label.textContent);
          const sub = li.querySelector(':scope > ul');
          if (sub) walk(sub, depth + 1);
        }
      };
      const top = view.querySelector(':scope > ul');
      if (top) walk(top, 0);
      return lines;
    });
  }

  // Until the tree shows exactly these lines.
  async function expectTree(lines) {
    await until(async () => JSON.stringify(await treeLines()) === JSON.stringify(lines)).catch(async () => {
      assert.deepEqual(await treeLines(), lines);
    });
  }

  return { mainWindow, tree, node, resultRows, statusBar, menuItem, centreOf, dragNode, rowTexts,
           expectRows, chooseFromMenuBar, chooseFromContextMenu, expand, expandAll, childrenOf, treeLines,
           expectTree };
}

// Until 'condition()' holds; fails with 'what' after 'timeout' milliseconds. For what the page
// shows only once the client has answered the user's input.
export async function until(condition, what = 'the condition', timeout = 5000) {
  const end = Date.now() + timeout;
  while (!(await condition())) {
    if (Date.now() > end) throw new Error(`${what} did not come about within ${timeout} ms`);
    await new Promise((r) => setTimeout(r, 20));
  }
}

// A text as an XPath literal (concat() when it holds both kinds of quotes).
function xpathText(text) {
  if (!text.includes('"')) return `"${text}"`;
  if (!text.includes("'")) return `'${text}'`;
  return `concat(${text.split('"').map((part) => `"${part}"`).join(`, '"', `)})`;
}

// Test steps that build on each other: after a failure the rest are skipped, and the screen is
// kept by 'shot(name)'.
export function stepsAfterEachOther(shot) {
  let failed = false;
  return function step(name, fn) {
    test(name, async (t) => {
      if (failed) return t.skip('an earlier step failed');
      try {
        await fn();
      } catch (e) {
        failed = true;
        await shot(`failed-${name.split(' ').slice(0, 4).join('-')}`).catch(() => {});
        throw e;
      }
    });
  };
}

// --- What the embedded directory holds, through nimba-dir ---

// LDIF records as objects: lower-case attribute name -> list of values (folded lines joined,
// base64 values decoded as UTF-8), with 'dn' a plain string.
export function parseLdif(text) {
  const records = [];
  let record = null;
  const lines = text.split('\n').reduce((out, line) => {
    if (line.startsWith(' ') && out.length) out[out.length - 1] += line.slice(1);
    else out.push(line);
    return out;
  }, []);
  for (const line of lines) {
    if (!line.trim()) { record = null; continue; }
    const m = line.match(/^([A-Za-z0-9;-]+)(::?) ?(.*)$/);
    if (!m) continue;
    const name = m[1].toLowerCase();
    const value = m[2] === '::' ? Buffer.from(m[3], 'base64').toString('utf8') : m[3];
    if (name === 'dn') { record = { dn: value }; records.push(record); continue; }
    if (!record) continue;
    (record[name] ||= []).push(value);
  }
  return records;
}

// `nimba-dir --home HOME show DN` as a record, or null when the entry is not there.
export function showEntry(nimbaDir, home, dn) {
  try {
    const out = execFileSync(nimbaDir, ['--home', home, 'show', dn], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
    return parseLdif(out)[0] || null;
  } catch (e) {
    if (e.status === 1 && /no such object/i.test(String(e.stderr))) return null;
    throw e;
  }
}

// `nimba-dir --home HOME search BASE FILTER ATTR...` as records.
export function searchEntries(nimbaDir, home, base, filter, ...attributes) {
  const out = execFileSync(nimbaDir, ['--home', home, 'search', base, filter, ...attributes],
                           { encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit'] });
  return parseLdif(out);
}
