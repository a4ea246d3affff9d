// The snap-in on the demo domain in Debian's Chromium, set up as scripts/run does: a fresh state
// folder, `nimba-demo --home`, the snap-in and the Group Policy object's module registered,
// `webdesk --run mconsole`. An administrator's mouse adds the snap-in, browses the whole tree,
// creates and links GPOs, orders links and sets their options on an OU's Group Policy page,
// removes a link, deletes a GPO linked in three places and drops one GPO link on another.
// After each step the test reads both the browser and what the directory and SYSVOL hold.
import { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startDesktop, stopDesktop, launchBrowser, consoleWindow, stepsAfterEachOther, until, showEntry,
         searchEntries } from './support.mjs';

const { WEBDESK, MCONSOLE, VEVUZAD, GROUPPOLICY, REGMODULE, NIMBA_DEMO, NIMBA_DIR } = process.env;
const OUT_DIR = process.env.OUT_DIR || tmpdir();

const ROOT = 'NIMBA 2000 QRV Administrator [dc1.corp.example]';
const DOMAIN = 'corp.example';
const DOMAIN_DN = 'DC=corp,DC=example';
const POLICIES = `CN=Policies,CN=System,${DOMAIN_DN}`;
const GPO = {
  baseline: '{5A1C3E27-8B4D-4F02-9C61-3E7D2B8A0F14}',
  headquarters: '{8D2F6B90-1C3A-4E75-A0B4-6F9E2C1D7A35}',
  engineering: '{2B9D4F61-7E08-4A3C-B5D2-8C1F0E6A9B47}',
  kiosk: '{9F3B2C74-0A6E-4F19-B8D3-5C2E1A7F4D06}',
};
const ENGINEERING_DN = `OU=Engineering,OU=Headquarters,${DOMAIN_DN}`;
const NEW_GPO = 'Lab Machines';

const scratch = mkdtempSync(join(tmpdir(), 'vevuzad-browser-'));
const home = join(scratch, 'home');
const pageErrors = [];
let desk;
let context;
let page;
let newGpo = '';  // the GUID of the GPO the test creates

const shot = (name) => page.screenshot({ path: join(OUT_DIR, `vevuzad-${name}.png`) });
const step = stepsAfterEachOther(shot);
const { mainWindow, tree, node, statusBar, menuItem, dragNode, expectRows, chooseFromMenuBar,
        chooseFromContextMenu, expand, expandAll, expectTree, childrenOf } = consoleWindow(() => page);
const sheet = () => page.locator('.window.kind-propertysheet');
const dialog = (text) => page.locator('.window').filter({ hasText: text });
const control = (win, id) => win.locator(`.ctl[data-id="${id}"]`);
const button = (win, name) => win.getByRole('button', { name, exact: true });
const checked = (win, id) => control(win, id).locator('input').isChecked();
const click = (win, id) => control(win, id).locator('input').click();

// --- What the directory and SYSVOL hold ---

const entry = (dn) => showEntry(NIMBA_DIR, home, dn);
const gPLink = (dn) => (entry(dn)?.gplink || ['<absent>'])[0];
const gPOptions = (dn) => (entry(dn)?.gpoptions || ['<absent>'])[0];
const gpoDn = (guid) => `CN=${guid},${POLICIES}`;
const link = (guid, option) => `[LDAP://CN=${guid},${POLICIES};${option}]`;
const gpoFolder = (guid) => join(home, 'sysvol', DOMAIN, 'Policies', guid);
const version = (guid) => Number(entry(gpoDn(guid)).versionnumber[0]);

// Every file and folder below 'folder', relative to it, with the files' bytes (base64).
function filesBelow(folder) {
  if (!existsSync(folder)) return ['<none>'];
  const out = [];
  const walk = (dir, prefix) => {
    for (const name of readdirSync(dir).sort()) {
      const path = join(dir, name);
      if (statSync(path).isDirectory()) {
        out.push(`${prefix}${name}/`);
        walk(path, `${prefix}${name}/`);
      } else {
        out.push(`${prefix}${name} = ${readFileSync(path).toString('base64')}`);
      }
    }
  };
  walk(folder, '');
  return out;
}

before(async () => {
  assert.ok(WEBDESK && MCONSOLE && VEVUZAD && GROUPPOLICY && REGMODULE && NIMBA_DEMO && NIMBA_DIR,
            'WEBDESK, MCONSOLE, VEVUZAD, GROUPPOLICY, REGMODULE, NIMBA_DEMO and NIMBA_DIR name the programs');
  // As scripts/run sets up a first start.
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

step('the snap-in is added and its Choose Domain page finished on corp.example', async () => {
  await page.goto(desk.address);
  await mainWindow().getByText('Console1 - Console', { exact: true }).waitFor({ timeout: 15000 });
  await chooseFromMenuBar('File', 'Add/Remove Snap-in...');
  const addRemove = dialog('Available stand-alone snap-ins:');
  await addRemove.locator('.listview .row', { hasText: 'NIMBA 2000 Administrator' }).click();
  await button(addRemove, 'Add').click();

  const wizard = sheet().filter({ hasText: 'Choose Domain:' });
  await wizard.waitFor({ timeout: 5000 });
  assert.equal(await wizard.locator('input.edit[type=text]').inputValue(), DOMAIN);
  await button(wizard, 'Finish').click();
  await wizard.waitFor({ state: 'detached', timeout: 5000 });
  await addRemove.locator('.listbox .item', { hasText: 'NIMBA 2000 Administrator' }).waitFor({ timeout: 5000 });
  await button(addRemove, 'OK').click();
  await addRemove.waitFor({ state: 'detached', timeout: 5000 });
  await node(ROOT).waitFor({ timeout: 5000 });
});

// The demo domain as the README draws it: the links of each container first (the last gPLink
// entry first), then its OUs in the directory's order (Domain Controllers, made with the domain,
// first); Lyon's link to a deleted GPO is not shown.
const GPO_NODE = ['Filters', 'Settings'];
const withChildren = (indent, name) => [indent + name, ...GPO_NODE.map((c) => `${indent}  ${c}`)];
const DEMO_TREE = [
  ROOT,
  `  ${DOMAIN}`,
  ...withChildren('    ', 'Default Domain Policy'),
  ...withChildren('    ', 'Corp Security Baseline'),
  '    Domain Controllers',
  ...withChildren('      ', 'Default Domain Controllers Policy'),
  '    Headquarters',
  ...withChildren('      ', 'Headquarters User Environment'),
  '      Sales',
  ...withChildren('        ', 'Sales Browser Settings'),
  '        Europe',
  '        North America',
  '      Engineering',
  ...withChildren('        ', 'Engineering Workstations'),
  '      Finance',
  '    Branch Offices',
  ...withChildren('      ', 'Branch Office Policy'),
  '      Lyon',
  '      Osaka',
  ...withChildren('        ', 'Branch Office Policy'),
  '    Servers',
  ...withChildren('      ', 'Corp Security Baseline'),
  '    Workstations',
  ...withChildren('      ', 'Corp Security Baseline'),
];

step('the whole tree shows the demo domain, each node with its image', async () => {
  await expandAll();
  await expectTree(DEMO_TREE);
  // Every node shows its picture (an image list entry drawn as a background).
  await page.waitForFunction(() => {
    const images = [...document.querySelectorAll('.window.kind-frame .treeview .node .img')];
    return images.length > 0 && images.every((i) => i.style.backgroundImage.startsWith('url('));
  }, null, { timeout: 5000 });
  assert.equal(await tree().locator('.node').count(), DEMO_TREE.length);

  await node('Branch Offices').click();
  await expectRows(['Branch Office Policy', 'Lyon', 'Osaka']);
  await shot('tree');
});

// The console's main window on a 1280 x 900 page: most of the page, whole on it; the root's long
// name whole in the scope pane; the splitter between the panes dragged with the mouse, and kept
// while the window is drawn anew; the description bar naming the node whose result pane shows.
step('the main window uses the page, its splitter moves, its description bar names the node', async () => {
  const win = await mainWindow().boundingBox();
  const viewport = page.viewportSize();
  assert.ok(win.width >= 0.85 * viewport.width, `the window is ${win.width} pixels wide`);
  assert.ok(win.x >= 0 && win.y >= 0 && win.x + win.width <= viewport.width && win.y + win.height <= viewport.height,
            `the window ${JSON.stringify(win)} is whole on the page`);
  const treeBox = () => tree().boundingBox();
  const rootLabel = await node(ROOT).boundingBox();
  assert.ok(rootLabel.x + rootLabel.width <= (await treeBox()).x + (await treeBox()).width, 'the root name is not cut');

  const title = mainWindow().locator('.ctl[data-id="105"]');
  assert.equal(await title.textContent(), 'Branch Offices');
  const list = mainWindow().locator('.listview');
  const [treeBefore, listBefore] = [await treeBox(), await list.boundingBox()];
  const bar = await mainWindow().locator('.splitter').boundingBox();
  await page.mouse.move(bar.x + bar.width / 2, bar.y + bar.height / 2);
  await page.mouse.down();
  await page.mouse.move(bar.x + bar.width / 2 + 120, bar.y + bar.height / 2, { steps: 5 });
  await page.mouse.up();
  const moved = async () => {
    const [t, l] = [await treeBox(), await list.boundingBox()];
    return Math.round(t.width - treeBefore.width) === 120 && Math.round(l.x - listBefore.x) === 120 &&
      Math.round(l.x + l.width) === Math.round(listBefore.x + listBefore.width);
  };
  assert.ok(await moved(), 'the tree is 120 pixels wider, the list as much narrower');
  // Another node: a new Action menu and description redraw the window; the split stays.
  await node('Servers').click();
  await until(async () => (await title.textContent()) === 'Servers', 'the bar names the new node');
  await until(moved, 'the split surviving the redraw');
  await shot('splitter');
});

const ENGINEERING = [ROOT, DOMAIN, 'Headquarters', 'Engineering'];

step('New > Group Policy on an OU creates a GPO and links it first', async () => {
  const linksBefore = gPLink(ENGINEERING_DN);
  await node(ENGINEERING).click();
  await expectRows(['Engineering Workstations']);
  await chooseFromContextMenu(ENGINEERING, 'New', 'Group Policy');
  const ask = dialog('Enter Policy Name:');
  await ask.locator('input.edit').click();
  await page.keyboard.type(NEW_GPO);
  await shot('new-gpo');
  await button(ask, 'OK').click();
  await ask.waitFor({ state: 'detached', timeout: 5000 });
  await node([...ENGINEERING, NEW_GPO]).waitFor({ timeout: 5000 });
  assert.deepEqual(await childrenOf(ENGINEERING), [NEW_GPO, 'Engineering Workstations']);
  await expectRows([NEW_GPO, 'Engineering Workstations']);

  const made = searchEntries(NIMBA_DIR, home, POLICIES, `(displayName=${NEW_GPO})`, 'cn');
  assert.equal(made.length, 1, 'one GPO of that name');
  newGpo = made[0].cn[0];
  assert.equal(gPLink(ENGINEERING_DN), linksBefore + link(newGpo, 0));
  assert.ok(existsSync(join(gpoFolder(newGpo), 'GPT.INI')), 'the GPO has its SYSVOL folder');
});

step('Link Group Policy links an existing GPO last', async () => {
  await chooseFromContextMenu(ENGINEERING, 'Link Group Policy');
  const pick = dialog('List of existing GPOs:');
  const items = pick.locator('.listbox .item');
  await items.first().waitFor({ timeout: 5000 });
  assert.deepEqual(await items.allTextContents(), [
    'Default Domain Policy', 'Default Domain Controllers Policy', 'Corp Security Baseline',
    'Headquarters User Environment', 'Sales Browser Settings', 'Engineering Workstations',
    'Branch Office Policy', 'Kiosk Lockdown (Pilot)', NEW_GPO]);
  assert.equal(await pick.locator('.titlebar .title').textContent(), 'Select Group Policy Object to Link');
  await items.filter({ hasText: 'Kiosk Lockdown (Pilot)' }).click();
  await pick.locator('.listbox .item.selected', { hasText: 'Kiosk Lockdown (Pilot)' }).waitFor({ timeout: 5000 });
  await shot('link-gpo');
  await button(pick, 'OK').click();
  await pick.waitFor({ state: 'detached', timeout: 5000 });
  await node([...ENGINEERING, 'Kiosk Lockdown (Pilot)']).waitFor({ timeout: 5000 });
  assert.deepEqual(await childrenOf(ENGINEERING), [NEW_GPO, 'Engineering Workstations', 'Kiosk Lockdown (Pilot)']);
  await expectRows([NEW_GPO, 'Engineering Workstations', 'Kiosk Lockdown (Pilot)']);

  assert.equal(gPLink(ENGINEERING_DN),
               link(GPO.engineering, 1) + link(newGpo, 0) + link(GPO.kiosk, 0));
});

step("the OU's Group Policy page orders links, sets their options and blocks inheritance", async () => {
  await chooseFromContextMenu(ENGINEERING, 'Properties');
  const page1 = sheet().filter({ hasText: 'Group Policy Object Links' });
  const rows = page1.locator('.listview .row');
  const rowNames = () => rows.evaluateAll((rs) => rs.map((r) => r.querySelector('.cell .text').textContent));
  await rows.first().waitFor({ timeout: 5000 });
  assert.deepEqual(await rowNames(), ['Kiosk Lockdown (Pilot)', NEW_GPO, 'Engineering Workstations']);
  assert.equal(await checked(page1, 276), false);

  // A row's options show once it is selected: Engineering Workstations is disabled.
  await rows.nth(2).click();
  await until(() => checked(page1, 273), 'Disabled shown checked');
  assert.equal(await checked(page1, 272), false);

  // Up twice: it leads the list.
  await button(page1, 'Up').click();
  await button(page1, 'Up').click();
  await until(async () => (await rowNames())[0] === 'Engineering Workstations', 'the row moved up twice');
  assert.deepEqual(await rowNames(), ['Engineering Workstations', 'Kiosk Lockdown (Pilot)', NEW_GPO]);

  // No Override on Kiosk Lockdown, Disabled on the new GPO, and Block Policy Inheritance.
  await rows.nth(1).click();
  await click(page1, 272);
  await until(() => checked(page1, 272), 'No Override checked');
  await rows.nth(2).click();
  await until(async () => !(await checked(page1, 272)), "the next row's options shown");
  await click(page1, 273);
  await click(page1, 276);
  await until(() => checked(page1, 276), 'Block Policy Inheritance checked');
  await shot('group-policy-page');
  await button(sheet(), 'OK').click();
  await sheet().waitFor({ state: 'detached', timeout: 5000 });

  // Written in reverse display order.
  assert.equal(gPLink(ENGINEERING_DN), link(newGpo, 1) + link(GPO.kiosk, 2) + link(GPO.engineering, 1));
  assert.equal(gPOptions(ENGINEERING_DN), '1');

  // The page opens again as it was left.
  await chooseFromContextMenu(ENGINEERING, 'Properties');
  await rows.first().waitFor({ timeout: 5000 });
  assert.deepEqual(await rowNames(), ['Engineering Workstations', 'Kiosk Lockdown (Pilot)', NEW_GPO]);
  assert.equal(await checked(page1, 276), true);
  await button(sheet(), 'Cancel').click();
  await sheet().waitFor({ state: 'detached', timeout: 5000 });
});

step('Delete... with the first choice removes only the link', async () => {
  await chooseFromContextMenu([...ENGINEERING, 'Kiosk Lockdown (Pilot)'], 'Delete...');
  const ask = dialog('What would you like to do with');
  await ask.getByText('What would you like to do with "Kiosk Lockdown (Pilot)"?', { exact: true }).waitFor({ timeout: 5000 });
  assert.equal(await checked(ask, 271), true);
  assert.equal(await checked(ask, 272), false);
  await shot('delete-link');
  await button(ask, 'OK').click();
  await ask.waitFor({ state: 'detached', timeout: 5000 });
  await node([...ENGINEERING, 'Kiosk Lockdown (Pilot)']).waitFor({ state: 'detached', timeout: 5000 });
  await node(ENGINEERING).click();
  await expectRows([NEW_GPO, 'Engineering Workstations']);

  assert.equal(gPLink(ENGINEERING_DN), link(newGpo, 1) + link(GPO.engineering, 1));
  assert.ok(entry(gpoDn(GPO.kiosk)), 'the GPO itself stays');
});

step('Delete... with the second choice deletes a GPO linked in three places; the tree is rebuilt', async () => {
  await chooseFromContextMenu([ROOT, DOMAIN, 'Corp Security Baseline'], 'Delete...');
  const ask = dialog('What would you like to do with');
  await click(ask, 272);
  await until(() => checked(ask, 272), 'the second choice taken');
  await button(ask, 'OK').click();

  const sure = page.locator('.window.kind-messagebox');
  await sure.getByText('Are you sure you wish to permanently delete "Corp Security Baseline"?', { exact: true }).waitFor({ timeout: 5000 });
  assert.equal(await sure.locator('.titlebar .title').textContent(), 'Delete Group Policy Object');
  await shot('delete-gpo');
  await button(sure, 'Yes').click();
  await sure.waitFor({ state: 'detached', timeout: 5000 });

  // The tree below the root is made anew, without the GPO.
  await expectTree([ROOT, `  ${DOMAIN}`]);
  await expand([ROOT, DOMAIN]);
  await expectTree([ROOT, `  ${DOMAIN}`, '    Default Domain Policy', '    Domain Controllers', '    Headquarters',
                    '    Branch Offices', '    Servers', '    Workstations']);
  await expand([ROOT, DOMAIN, 'Servers']);
  await expand([ROOT, DOMAIN, 'Workstations']);
  assert.equal(await node('Corp Security Baseline').count(), 0);
  // Delete...'s help text ("Removes this link...") went with its menu.
  assert.equal(await mainWindow().locator('.ctl[data-id="103"]').textContent(), '');
  await shot('after-delete');

  assert.equal(entry(gpoDn(GPO.baseline)), null, 'the GPO object is gone');
  assert.equal(existsSync(gpoFolder(GPO.baseline)), false, 'and its SYSVOL folder');
  for (const dn of [DOMAIN_DN, `OU=Servers,${DOMAIN_DN}`, `OU=Workstations,${DOMAIN_DN}`])
    assert.ok(!gPLink(dn).includes(GPO.baseline), `${dn} no longer links it`);
  assert.equal(gPLink(DOMAIN_DN), link('{31B2F340-016D-11D2-945F-00C04FB984F9}', 0));
});

step("dropping one GPO link on another replaces the target's settings folders", async () => {
  const hq = [ROOT, DOMAIN, 'Headquarters'];
  await expand(hq);
  await expand([...hq, 'Engineering']);
  const source = [...hq, 'Headquarters User Environment'];
  const target = [...hq, 'Engineering', NEW_GPO];
  const versionBefore = version(newGpo);
  assert.ok(!filesBelow(join(gpoFolder(newGpo), 'User')).includes('Scripts/'));

  await dragNode(source, target, {
    beforeRelease: async () => {
      await page.locator('.drag-ghost', { hasText: 'Headquarters User Environment' }).waitFor({ timeout: 5000 });
      await shot('drag');
    },
  });
  await statusBar(`Dropped "Headquarters User Environment" on "${NEW_GPO}".`).waitFor({ timeout: 5000 });

  for (const sub of ['Machine', 'User'])
    assert.deepEqual(filesBelow(join(gpoFolder(newGpo), sub)), filesBelow(join(gpoFolder(GPO.headquarters), sub)), sub);
  assert.ok(filesBelow(join(gpoFolder(newGpo), 'User')).includes('Scripts/'), 'the logon scripts came along');
  assert.ok(version(newGpo) > versionBefore, 'the version is raised');
  assert.deepEqual(pageErrors, [], 'the page had no script errors');
});
