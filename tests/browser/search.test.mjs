// Search Group Policy on the demo domain in Debian's Chromium, set up as scripts/run does: the
// domain node's context menu opens Search GPO; a registry criterion added through the Add Search
// Criteria dialog, Search Now, the animation while the search runs, the GPO found listed, and
// its property sheet opened from the result row.
import { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startDesktop, stopDesktop, launchBrowser, consoleWindow, stepsAfterEachOther, until } from './support.mjs';

const { WEBDESK, MCONSOLE, VEVUZAD, GROUPPOLICY, REGMODULE, NIMBA_DEMO } = process.env;
const OUT_DIR = process.env.OUT_DIR || tmpdir();

const ROOT = 'NIMBA 2000 QRV Administrator [dc1.corp.example]';
const DOMAIN = 'corp.example';
// Control ids of the two dialogs.
const ID = { searchFor: 250, regKey: 273, regName: 272, condition: 251, value: 252, criteria: 247, results: 255 };

const scratch = mkdtempSync(join(tmpdir(), 'vevuzad-search-browser-'));
const home = join(scratch, 'home');
const pageErrors = [];
let desk;
let context;
let page;

const shot = (name) => page.screenshot({ path: join(OUT_DIR, `search-${name}.png`) });
const step = stepsAfterEachOther(shot);
const { mainWindow, node, chooseFromMenuBar, chooseFromContextMenu, expand } = consoleWindow(() => page);
const sheet = () => page.locator('.window.kind-propertysheet');
const dialog = (title) => page.locator('.window').filter({ has: page.locator('.titlebar .title', { hasText: title }) });
const control = (win, id) => win.locator(`.ctl[data-id="${id}"]`);
const button = (win, name) => win.getByRole('button', { name, exact: true });
const rowTexts = (win, id) => control(win, id).locator('.row').evaluateAll(
  (rows) => rows.map((r) => [...r.querySelectorAll('.cell')].map((c) => c.textContent)));

before(async () => {
  assert.ok(WEBDESK && MCONSOLE && VEVUZAD && GROUPPOLICY && REGMODULE && NIMBA_DEMO,
            'WEBDESK, MCONSOLE, VEVUZAD, GROUPPOLICY, REGMODULE and NIMBA_DEMO name the programs');
  const quiet = { env: { ...process.env, NIMBA_HOME: home }, stdio: ['ignore', 'ignore', 'inherit'] };
  execFileSync(NIMBA_DEMO, ['--home', home], quiet);
  execFileSync(REGMODULE, [VEVUZAD, GROUPPOLICY], quiet);
  desk = await startDesktop(WEBDESK, MCONSOLE, [], scratch);
  ({ context, page } = await launchBrowser(scratch, { width: 1280, height: 900 }, pageErrors));
  page.setDefaultTimeout(10000);
});

after(async () => {
  if (context) await context.close().catch(() => {});
  await stopDesktop(desk);
  rmSync(scratch, { recursive: true, force: true });
});

step('the snap-in is added on corp.example', async () => {
  await page.goto(desk.address);
  await mainWindow().getByText('Console1 - Console', { exact: true }).waitFor({ timeout: 15000 });
  await chooseFromMenuBar('File', 'Add/Remove Snap-in...');
  const addRemove = page.locator('.window').filter({ hasText: 'Available stand-alone snap-ins:' });
  await addRemove.locator('.listview .row', { hasText: 'NIMBA 2000 Administrator' }).click();
  await button(addRemove, 'Add').click();
  const wizard = sheet().filter({ hasText: 'Choose Domain:' });
  await button(wizard, 'Finish').click();
  await wizard.waitFor({ state: 'detached', timeout: 5000 });
  await button(addRemove, 'OK').click();
  await addRemove.waitFor({ state: 'detached', timeout: 5000 });
  await node(ROOT).waitFor({ timeout: 5000 });
  await expand(ROOT);
  await node([ROOT, DOMAIN]).waitFor({ timeout: 5000 });
});

step('Search Group Policy finds the GPO that sets a registry value and opens its properties', async () => {
  await chooseFromContextMenu([ROOT, DOMAIN], 'Search Group Policy');
  const search = dialog('Search GPO');
  await search.waitFor({ timeout: 5000 });

  await button(search, 'Add Criteria').click();
  const add = dialog('Add Search Criteria');
  await control(add, ID.searchFor).selectOption({ label: 'Registry' });
  await until(async () => !(await control(add, ID.regKey).isDisabled()), 'the registry fields enabled');
  await control(add, ID.regKey).fill('*\\Explorer');
  await control(add, ID.regName).fill('NoRun');
  await control(add, ID.value).fill('1');
  await shot('criterion');
  await button(add, 'OK').click();
  await add.waitFor({ state: 'detached', timeout: 5000 });
  assert.deepEqual(await rowTexts(search, ID.criteria), [
    ['', '', '', '', '', '', ''],
    ['Registry', 'User', '*\\Explorer', 'NoRun', '==', '1', 'AND'],
  ]);

  await button(search, 'Search Now').click();
  const results = control(search, ID.results).locator('.row');
  await results.first().waitFor({ timeout: 15000 });
  assert.deepEqual(await results.allTextContents(), ['Kiosk Lockdown (Pilot)']);
  await until(async () => (await search.locator('.spinner').count()) === 0, 'the animation stopped');
  await shot('results');

  // Selected first: a row redrawn between the two clicks of a double-click loses the
  // double-click in the browser (a fault of the list view, left for its own fix).
  await results.first().click();
  await until(async () => (await results.first().getAttribute('class')).includes('selected'), 'the row selected');
  await results.first().dblclick();
  const properties = sheet().filter({ hasText: 'General' });
  await properties.waitFor({ timeout: 5000 });
  assert.equal(await properties.locator('.titlebar .title').first().textContent(), 'Group Policy Property');
  await button(properties, 'Cancel').click();
  await properties.waitFor({ state: 'detached', timeout: 5000 });
  await button(search, 'Close').click();
  await search.waitFor({ state: 'detached', timeout: 5000 });
  assert.deepEqual(pageErrors, []);
});
