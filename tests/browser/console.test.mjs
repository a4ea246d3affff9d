// The console host in Debian's Chromium, as scripts/run starts it: the sample snap-in registered
// in a fresh state folder, `webdesk --run mconsole`, and an administrator's mouse. Adds the
// snap-in through File > Add/Remove Snap-in, expands and selects nodes, chooses from a context
// menu, changes a node's properties, follows the taskpad's tasks (one opens a new browser tab),
// drags one folder onto another and saves the console file; then closes the console.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startDesktop, stopDesktop, launchBrowser, consoleWindow, stepsAfterEachOther } from './support.mjs';

const { WEBDESK, MCONSOLE, SAMPLE_SNAPIN } = process.env;
const OUT_DIR = process.env.OUT_DIR || tmpdir();
const SAMPLE_CLSID = '{6C3F1A20-3B7E-4D51-9E0A-5A7D2C100001}';
const VENDOR = 'https://example.org/vendor';

const scratch = mkdtempSync(join(tmpdir(), 'console-browser-'));
const consoleFile = join(scratch, 'lab.msc');
const pageErrors = [];
let desk;
let context;
let page;

const shot = (name) => page.screenshot({ path: join(OUT_DIR, `console-${name}.png`) });
const sheet = () => page.locator('.window.kind-propertysheet');
// The page is opened in before(); the helpers look it up as they run.
const { mainWindow, tree, node, statusBar, menuItem, dragNode, expectRows, chooseFromMenuBar,
        chooseFromContextMenu } = consoleWindow(() => page);
const step = stepsAfterEachOther(shot);

before(async () => {
  assert.ok(WEBDESK && MCONSOLE && SAMPLE_SNAPIN, 'WEBDESK, MCONSOLE and SAMPLE_SNAPIN name the programs');
  // As scripts/run registers the snap-in: its own registration entry point, in this state folder.
  execFileSync(MCONSOLE, ['--register', SAMPLE_SNAPIN], {
    env: { ...process.env, NIMBA_HOME: join(scratch, 'home') },
    stdio: ['ignore', 'inherit', 'inherit'],
  });
  desk = await startDesktop(WEBDESK, MCONSOLE, [], scratch);
  // The new tab must open as it would for a user: after a click, with the popup blocker on.
  ({ context, page } = await launchBrowser(scratch, { width: 1280, height: 900 }, pageErrors, { popupBlocker: true }));
  page.setDefaultTimeout(10000);
  // The web is out of reach here: the vendor's page is played by the test.
  await context.route('https://example.org/**', (route) =>
    route.fulfill({ status: 200, contentType: 'text/html', body: '<title>Vendor</title><h1>The vendor page</h1>' }));
});

after(async () => {
  if (context) await context.close().catch(() => {});
  await stopDesktop(desk);
  rmSync(scratch, { recursive: true, force: true });
});

step('the sample snap-in is added through File > Add/Remove Snap-in', async () => {
  await page.goto(desk.address);
  await mainWindow().getByText('Console1 - Console', { exact: true }).waitFor({ timeout: 15000 });

  await chooseFromMenuBar('File', 'Add/Remove Snap-in...');
  const dialog = page.locator('.window').filter({ hasText: 'Available stand-alone snap-ins:' });
  await dialog.locator('.listview .row', { hasText: 'Sample Snap-in' }).click();
  await dialog.getByText('A small snap-in that exercises every console interface', { exact: false }).waitFor({ timeout: 5000 });
  await dialog.getByRole('button', { name: 'Add', exact: true }).click();

  // The snap-in's own wizard asks for its label.
  const wizard = sheet().filter({ hasText: 'Label:' });
  await wizard.locator('input.edit[type=text]').click();
  await page.keyboard.type('Lab');
  await wizard.getByRole('button', { name: 'Finish', exact: true }).click();
  await wizard.waitFor({ state: 'detached', timeout: 5000 });
  await dialog.locator('.listbox .item', { hasText: 'Sample Snap-in' }).waitFor({ timeout: 5000 });
  await shot('add-remove');
  await dialog.getByRole('button', { name: 'OK', exact: true }).click();
  await dialog.waitFor({ state: 'detached', timeout: 5000 });
  await node('Sample Root [Lab]').waitFor({ timeout: 5000 });
});

step('nodes expand and show their items; a context menu command runs', async () => {
  await tree().locator('.node', { has: page.getByText('Sample Root [Lab]', { exact: true }) }).locator('.expander').click();
  for (const child of ['Folder A', 'Folder B', 'Web Page', 'Tasks', 'Failing']) await node(child).waitFor({ timeout: 5000 });

  await node('Folder A').click();
  await expectRows(['alpha', 'beta']);
  await mainWindow().getByText('Folder A items', { exact: true }).waitFor();

  await node('Folder A').click({ button: 'right' });
  const item = menuItem('Add Item');
  await item.waitFor({ timeout: 5000 });
  assert.ok(await menuItem('Grayed Item').evaluate((e) => e.classList.contains('grayed')));
  await shot('context-menu');
  await item.click();
  await expectRows(['alpha', 'beta', 'item 3']);
  // The item's help text is for while it is highlighted: gone with the menu.
  assert.equal(await mainWindow().locator('.ctl[data-id="103"]').textContent(), '');
});

step('a node is renamed on its property sheet', async () => {
  await chooseFromContextMenu('Folder B', 'Properties');
  const general = sheet().filter({ hasText: 'Name:' });
  const name = general.locator('input.edit[type=text]');
  await name.waitFor({ timeout: 5000 });
  assert.equal(await name.inputValue(), 'Folder B');
  await name.fill('Folder C');
  await shot('properties');
  await general.getByRole('button', { name: 'OK', exact: true }).click();
  await general.waitFor({ state: 'detached', timeout: 5000 });
  await node('Folder C').waitFor({ timeout: 5000 });
  assert.equal(await node('Folder B').count(), 0);
});

step('the taskpad runs a command task and opens a link task in a new tab', async () => {
  await node('Tasks').click();
  const pad = page.frameLocator('.window.kind-frame .webview iframe');
  const task = (text) => pad.locator('a', { hasText: text });
  await pad.getByText('Sample Tasks', { exact: true }).waitFor({ timeout: 5000 });
  await task('Add an item').click();
  await statusBar('Adds an item to Folder A').waitFor({ timeout: 5000 });

  const opened = context.waitForEvent('page', { timeout: 10000 });
  opened.catch(() => {});  // awaited below, after the click
  await task('Vendor <site>').click();
  const tab = await opened;
  await tab.waitForLoadState();
  assert.equal(tab.url(), VENDOR);
  await tab.getByText('The vendor page').waitFor({ timeout: 5000 });
  assert.equal(await tab.evaluate(() => window.opener), null, 'the new tab cannot reach the desktop');
  assert.equal(await tab.evaluate(() => document.referrer), '', 'nor learn its address');
  await tab.close();
  await statusBar(`Opened ${VENDOR} in a new browser tab.`).waitFor({ timeout: 5000 });
  assert.equal(await page.locator('#taskbar .opened a').getAttribute('href'), VENDOR);
  await shot('taskpad');

  // A link task that names its own task link goes nowhere, and nothing hangs.
  await task('Itself').click();
  await statusBar('The task "Itself" links to no page.').waitFor({ timeout: 5000 });
});

step('dragging a folder onto another pastes its items there', async () => {
  await dragNode('Folder A', 'Folder C', {
    beforeRelease: async () => {
      await page.locator('.drag-ghost', { hasText: 'Folder A' }).waitFor({ timeout: 5000 });
      assert.ok(await node('Folder C').evaluate((e) => e.classList.contains('drop-target')), 'the target is marked');
      await shot('drag');
    },
  });
  await statusBar('Dropped "Folder A" on "Folder C".').waitFor({ timeout: 5000 });
  assert.equal(await page.locator('.drag-ghost').count(), 0);

  await node('Folder C').click();
  await expectRows(['alpha', 'beta', 'item 3', 'item 4']);
  await node('Folder A').click();
  await expectRows([]);
  await shot('after-drop');

  // Dropped on a node that takes no drops: nothing moves, the status bar says why.
  await dragNode('Folder C', 'Web Page');
  await statusBar('"Folder C" cannot be dropped on "Web Page".').waitFor({ timeout: 5000 });
  await node('Folder C').click();
  await expectRows(['alpha', 'beta', 'item 3', 'item 4']);
});

step('the console is saved to a file and closed', async () => {
  await chooseFromMenuBar('File', 'Save As...');
  const ask = page.locator('.window').filter({ hasText: 'File name:' });
  await ask.locator('input.edit[type=text]').fill(consoleFile);
  await ask.getByRole('button', { name: 'OK', exact: true }).click();
  await mainWindow().getByText('lab - Console', { exact: true }).waitFor({ timeout: 5000 });
  await shot('saved');

  const saved = JSON.parse(readFileSync(consoleFile, 'utf8'));
  assert.equal(saved.format, 'nimba-console');
  assert.equal(saved.snapins.length, 1);
  assert.equal(saved.snapins[0].clsid.toUpperCase(), SAMPLE_CLSID);
  assert.equal(saved.snapins[0].name, 'Sample Snap-in');
  const stream = Buffer.from(saved.snapins[0].stream, 'base64');
  assert.ok(stream.includes(Buffer.from('Lab', 'utf16le')), "the snap-in's own state: its label");

  // Nothing left to save: Exit ends the console without a question, and the desktop with it.
  await chooseFromMenuBar('File', 'Exit');
  const code = await Promise.race([desk.exit, new Promise((r) => setTimeout(() => r('still running'), 10000))]);
  assert.equal(code, 0);
  await page.getByText('The desktop has ended.').waitFor({ timeout: 5000 });
  assert.deepEqual(pageErrors, [], 'the page had no script errors');
});
