// The web desktop in Debian's Chromium: starts `webdesk --run sample_client`, opens the printed
// address, works the sample dialog as a user would, and checks that strangers are refused.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import http from 'node:http';
import { startDesktop, stopDesktop, launchBrowser, newAddress } from './support.mjs';

const WEBDESK = process.env.WEBDESK;
const SAMPLE_CLIENT = process.env.SAMPLE_CLIENT;
const OUT_DIR = process.env.OUT_DIR || tmpdir();

let desk;          // the webdesk process: proc, exit, address, port
let deskExit;      // resolves with its exit code
let address;       // http://127.0.0.1:PORT/?key=...
let port;
let context;       // the browser
let page;
const pageErrors = [];
const scratch = mkdtempSync(join(tmpdir(), 'webdesk-browser-'));

// A raw request, so that Host and Origin can be anything.
function request(path, { method = 'GET', headers = {}, body } = {}) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port, path, method, headers }, (res) => {
      let data = '';
      res.on('data', (d) => { data += d; });
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: data }));
    });
    req.on('error', reject);
    req.setTimeout(5000, () => req.destroy(new Error('timed out')));
    if (body) req.write(body);
    req.end();
  });
}

before(async () => {
  assert.ok(WEBDESK && SAMPLE_CLIENT, 'WEBDESK and SAMPLE_CLIENT name the programs');
  desk = await startDesktop(WEBDESK, SAMPLE_CLIENT, [], scratch);
  ({ exit: deskExit, address, port } = desk);
  ({ context, page } = await launchBrowser(scratch, { width: 1100, height: 720 }, pageErrors));
});

after(async () => {
  if (context) await context.close().catch(() => {});
  await stopDesktop(desk);
  rmSync(scratch, { recursive: true, force: true });
});

test('strangers are refused', async () => {
  const key = new URL(address).searchParams.get('key');
  assert.ok(key.length >= 32, '128 bits of key or more');
  assert.equal((await request('/')).status, 403, 'no key, no cookie');
  assert.equal((await request('/events')).status, 403);
  assert.equal((await request('/?key=' + '0'.repeat(key.length))).status, 403, 'a wrong key');

  const admitted = await request(`/?key=${key}`);
  assert.equal(admitted.status, 303);
  const cookie = admitted.headers['set-cookie'][0].split(';')[0];
  assert.equal((await request('/', { headers: { Cookie: cookie } })).status, 200);
  // The key admits one browser; the browser below gets an address of its own.
  assert.equal((await request(`/?key=${key}`)).status, 403, 'a used key');
  address = await newAddress(desk);

  // With the cookie, but from another name or another site.
  const foreign = [
    { Cookie: cookie, Host: `rebound.example:${port}` },
    { Cookie: cookie, Host: `127.0.0.1:${port + 1}` },
    { Cookie: cookie, Origin: 'http://evil.example' },
    { Cookie: cookie, 'Sec-Fetch-Site': 'cross-site' },
  ];
  for (const headers of foreign) {
    assert.equal((await request('/', { headers })).status, 403, JSON.stringify(headers));
  }
  const post = await request('/input', {
    method: 'POST',
    headers: { Cookie: cookie, Origin: 'http://evil.example', 'Content-Type': 'application/json' },
    body: JSON.stringify({ events: [{ client: 1, event: { kind: 'close', handle: 65536 } }] }),
  });
  assert.equal(post.status, 403);
});

test('the sample dialog works in the browser', async () => {
  await page.goto(address);
  assert.ok(!page.url().includes('key='), 'the key left the address bar');

  // The dialog, found by what it shows.
  const dialog = page.locator('.window').filter({ hasText: 'Webdesk Sample' }).filter({ hasText: 'Name:' });
  await dialog.waitFor({ state: 'visible', timeout: 15000 });
  for (const text of ['Greeting', 'Colours:', 'Policies', 'report.htm', 'corp.example']) {
    await dialog.getByText(text, { exact: true }).first().waitFor();
  }

  const name = dialog.locator('input.edit[type=text]').first();
  await name.click();
  await page.keyboard.type('Ada Lovelace');
  // A password is sent when the field is left, then the field keeps only bullets.
  const password = dialog.locator('input.edit[type=password]');
  await password.click();
  await page.keyboard.type('s3cret!');
  await dialog.getByRole('checkbox', { name: 'Shout' }).click();
  await dialog.getByText('7 characters').waitFor({ timeout: 5000 });
  assert.equal(await password.inputValue(), '');
  assert.equal(await password.getAttribute('placeholder'), '\u2022'.repeat(7));
  assert.ok(!(await page.content()).includes('s3cret'), 'the password is nowhere in the page');
  assert.ok(await dialog.getByRole('checkbox', { name: 'Shout' }).isChecked(), 'the client ticked it');

  await dialog.getByRole('button', { name: 'Greet' }).click();
  const box = page.locator('.window.kind-messagebox').filter({ hasText: 'HELLO, ADA LOVELACE!' });
  await box.waitFor({ state: 'visible', timeout: 5000 });
  assert.ok(await box.locator('svg[aria-label=information]').count(), 'with its icon');
  assert.ok(await dialog.evaluate((el) => el.classList.contains('blocked')), 'the owner is dimmed');
  await page.screenshot({ path: join(OUT_DIR, 'webdesk-message-box.png') });

  await box.getByRole('button', { name: 'OK' }).click();
  await box.waitFor({ state: 'detached', timeout: 5000 });
  assert.ok(!(await dialog.evaluate((el) => el.classList.contains('blocked'))));

  // The property sheet: tabs switch pages.
  await dialog.getByRole('button', { name: 'Properties...' }).click();
  const sheet = page.locator('.window.kind-propertysheet');
  await sheet.getByText('Settings of this sample.').waitFor({ timeout: 5000 });
  await sheet.locator('.tab .t', { hasText: 'About' }).click();
  await sheet.getByText('A client of the web desktop.').waitFor({ timeout: 5000 });
  await page.screenshot({ path: join(OUT_DIR, 'webdesk-property-sheet.png') });
  await page.keyboard.press('Escape');
  await sheet.waitFor({ state: 'detached', timeout: 5000 });

  // A report in a web view: the client's HTML in a sandboxed frame, its styles shown, its
  // scripts not run, its links reported to the client.
  await dialog.getByRole('button', { name: 'Report...' }).click();
  const report = page.locator('.window').filter({ hasText: 'Sample Report' });
  await report.waitFor({ timeout: 5000 });
  const frame = page.frameLocator('.webview iframe');
  const heading = frame.getByText('Sample report');
  await heading.waitFor({ timeout: 5000 });
  assert.equal(await heading.evaluate((h) => getComputedStyle(h).color), 'rgb(42, 85, 168)');
  await frame.getByText('Ada Lovelace').waitFor();
  assert.notEqual(await heading.evaluate(() => document.title), 'script ran', "the content's script stayed off");
  await frame.getByText('Details').click();
  await report.getByText('Link: details.htm').waitFor({ timeout: 5000 });
  await page.screenshot({ path: join(OUT_DIR, 'webdesk-report.png') });
  await report.getByRole('button', { name: 'OK' }).click();
  await report.waitFor({ state: 'detached', timeout: 5000 });

  // Lists answer clicks through the client.
  await dialog.locator('.listbox .item', { hasText: 'Blue' }).click();
  await dialog.locator('.listbox .item.selected', { hasText: 'Blue' }).waitFor({ timeout: 5000 });
  await dialog.locator('.treeview .label', { hasText: 'Sales' }).click();
  await dialog.locator('.treeview .label.selected', { hasText: 'Sales' }).waitFor({ timeout: 5000 });
  await dialog.locator('.treeview .expander').nth(1).click();
  await dialog.locator('.treeview .label', { hasText: 'Europe' }).waitFor({ timeout: 5000 });

  // A reloaded page sees the windows as they are.
  await page.reload();
  await dialog.waitFor({ state: 'visible', timeout: 10000 });
  assert.equal(await dialog.locator('input.edit[type=text]').first().inputValue(), 'Ada Lovelace');
  await dialog.locator('.listbox .item.selected', { hasText: 'Blue' }).waitFor({ timeout: 5000 });
  await page.screenshot({ path: join(OUT_DIR, 'webdesk-sample.png') });
});

test('time from a click to the window updated on screen', async () => {
  const rounds = 40;
  // Per click: until the changed label is in the page, and until the frame that shows it.
  const samples = await page.evaluate(async (n) => {
    const label = () => [...document.querySelectorAll('.kind-static')].find((e) => e.textContent.startsWith('Clicks:'));
    const button = [...document.querySelectorAll('button.push')].find((b) => b.textContent === 'Count');
    const out = [];
    for (let i = 0; i < n; i++) {
      const before = label().textContent;
      const sample = await new Promise((resolve) => {
        const start = performance.now();
        const observer = new MutationObserver(() => {
          if (label().textContent === before) return;
          observer.disconnect();
          const dom = performance.now() - start;
          requestAnimationFrame(() => setTimeout(() => resolve({ dom, screen: performance.now() - start }), 0));
        });
        observer.observe(document.getElementById('desktop'), { subtree: true, childList: true, characterData: true });
        button.click();
      });
      out.push(sample);
    }
    return out;
  }, rounds);
  const stats = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const pick = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
    return { medianMs: +pick(0.5).toFixed(2), p90Ms: +pick(0.9).toFixed(2), maxMs: +sorted[sorted.length - 1].toFixed(2) };
  };
  const result = { rounds, toPage: stats(samples.map((s) => s.dom)), toScreen: stats(samples.map((s) => s.screen)) };
  writeFileSync(join(OUT_DIR, 'webdesk-click-latency.json'), JSON.stringify(result, null, 2) + '\n');
  console.log(`click to updated page: median ${result.toPage.medianMs} ms, p90 ${result.toPage.p90Ms} ms; ` +
              `to the frame showing it: median ${result.toScreen.medianMs} ms, p90 ${result.toScreen.p90Ms} ms ` +
              `(${rounds} clicks)`);
  assert.equal(await page.getByText(`Clicks: ${rounds}`).count(), 1);
});

test('closing the dialog ends the client and the desktop', async () => {
  const dialog = page.locator('.window').filter({ hasText: 'Webdesk Sample' });
  await dialog.getByRole('button', { name: 'Close' }).click();
  const code = await Promise.race([deskExit, new Promise((r) => setTimeout(() => r('still running'), 10000))]);
  assert.equal(code, 0);
  await page.getByText('The desktop has ended.').waitFor({ timeout: 5000 });
  assert.deepEqual(pageErrors, [], 'the page had no script errors');
});
