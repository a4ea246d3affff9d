// What the browser tests share: the web desktop started with one program in a scratch state
// folder, Debian's Chromium on its address, and ending both.
import { spawn } from 'node:child_process';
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
