// The web desktop's page: follows the desktop's event stream (a snapshot, then every change of
// every client's windows), draws the windows, and sends the user's input back.
import { renderControl, patchControl, sameWebView, commitPassword, lastPointer } from './controls.js';
import { setCaption, plainCaption } from './text.js';
import { messageIcon } from './icons.js';
import { sendInput } from './input.js';
import { openMenu, closeMenus, dismissMenus, renderMenuBar } from './menus.js';
import { openTab } from './tabs.js';
import { addSplitter } from './splitter.js';

const desktop = document.getElementById('desktop');
const statusEl = document.getElementById('status');
const tasksEl = document.getElementById('tasks');

// Dialog base units of the 8-point dialog font: 6 x 13 pixels per 4 x 8 units.
const BASE_X = 6, BASE_Y = 13;

// --- Model: what every client has shown ---

const clients = new Map();  // id -> { id, pid, program, busy, modal, active, nodes, tops }
const tops = new Map();     // "client:handle" -> { el, x, y } for each top-level window drawn
const elements = new Map(); // "client:handle" -> element of a control or page
const focusTargets = new Map();  // "client:handle" -> element that takes the focus
const accessKeys = new Map();    // "client:top" -> [{ key, handle, action }]
const splits = new Map();        // "client:frame" -> pixels the user moved its splitter by
let zTop = 10;
let cascade = 0;

const keyOf = (c, h) => `${c}:${h}`;

function client(id) {
  let c = clients.get(id);
  if (!c) {
    c = { id, pid: 0, program: '', busy: false, modal: [], active: 0, nodes: new Map(), tops: [] };
    clients.set(id, c);
  }
  return c;
}

function insertTree(c, win, parent) {
  if (!win || typeof win !== 'object' || typeof win.handle !== 'number') return;
  if (c.nodes.has(win.handle)) removeTree(c, win.handle);
  const data = { ...win };
  delete data.children;
  data.parent = parent;
  c.nodes.set(win.handle, { data, children: [], parent });
  if (parent) {
    const p = c.nodes.get(parent);
    if (p) p.children.push(win.handle);
  } else {
    c.tops.push(win.handle);
  }
  for (const child of Array.isArray(win.children) ? win.children : []) insertTree(c, child, win.handle);
}

function removeTree(c, h) {
  const node = c.nodes.get(h);
  if (!node) return;
  for (const child of [...node.children]) removeTree(c, child);
  c.nodes.delete(h);
  elements.delete(keyOf(c.id, h));
  focusTargets.delete(keyOf(c.id, h));
  if (node.parent) {
    const p = c.nodes.get(node.parent);
    if (p) p.children = p.children.filter((x) => x !== h);
  } else {
    c.tops = c.tops.filter((x) => x !== h);
  }
}

function topOf(c, h) {
  let node = c.nodes.get(h);
  let handle = h;
  while (node && node.parent) {
    handle = node.parent;
    node = c.nodes.get(handle);
  }
  return handle;
}

// --- Units ---

function unitsOf(data) {
  const size = data && data.font && typeof data.font.size === 'number' && data.font.size > 0 ? data.font.size : 8;
  const f = Math.min(Math.max(size / 8, 0.5), 3);
  return { sx: (BASE_X / 4) * f, sy: (BASE_Y / 8) * f, f };
}

function rectOf(data) {
  const r = data && data.rect && typeof data.rect === 'object' ? data.rect : {};
  const n = (v) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
  return { x: n(r.x), y: n(r.y), cx: n(r.cx), cy: n(r.cy) };
}

function place(el, r, u) {
  el.style.left = `${Math.round(r.x * u.sx)}px`;
  el.style.top = `${Math.round(r.y * u.sy)}px`;
  el.style.width = `${Math.max(0, Math.round(r.cx * u.sx))}px`;
  el.style.height = `${Math.max(0, Math.round(r.cy * u.sy))}px`;
}

// --- Controls and pages ---

function contextFor(c, top, h) {
  const list = accessKeys.get(keyOf(c.id, top)) || [];
  accessKeys.set(keyOf(c.id, top), list);
  return {
    client: c.id,
    handle: h,
    sx: 1.5, sy: 1.625,
    access(key, action) { if (key) list.push({ key, handle: h, action }); },
    focusable(el) { focusTargets.set(keyOf(c.id, h), el); },
  };
}

function drawControl(c, top, h, u) {
  const node = c.nodes.get(h);
  if (!node) return null;
  const ctx = contextFor(c, top, h);
  ctx.sx = u.sx;
  ctx.sy = u.sy;
  let el;
  try {
    el = renderControl(node.data, ctx);
  } catch (e) {
    console.warn('webdesk: a control could not be drawn', e);
    el = document.createElement('div');
    el.className = 'ctl unknown';
  }
  elements.set(keyOf(c.id, h), el);
  return el;
}

// Lays out a dialog's controls by their template rectangles.
function drawDialogBody(c, top, node, container, u) {
  for (const h of node.children) {
    const child = c.nodes.get(h);
    if (!child) continue;
    const el = drawControl(c, top, h, u);
    if (!el) continue;
    place(el, rectOf(child.data), u);
    // The combo box's rectangle includes its drop-down list.
    if (child.data.kind === 'combobox') el.style.height = '21px';
    container.append(el);
  }
}

function button(c, top, h, u) {
  const el = drawControl(c, top, h, u);
  if (el) el.classList.remove('ctl');
  return el;
}

function drawMessageBox(c, h, node, body) {
  const data = node.data;
  const box = document.createElement('div');
  box.className = 'msgbox';
  const main = document.createElement('div');
  main.className = 'body';
  const icon = messageIcon(data.icon);
  if (icon) main.append(icon);
  const text = document.createElement('div');
  text.className = 'message';
  text.textContent = typeof data.message === 'string' ? data.message : '';
  main.append(text);
  const buttons = document.createElement('div');
  buttons.className = 'buttons';
  for (const b of node.children) {
    const el = button(c, h, b, unitsOf(data));
    if (el) buttons.append(el);
  }
  box.append(main, buttons);
  body.append(box);
}

const SHEET_TAB = 0x3020;
const PAD = 7;

function drawSheet(c, h, node, body) {
  const u = unitsOf(node.data);
  let tab = null;
  const pages = [], buttons = [];
  for (const ch of node.children) {
    const child = c.nodes.get(ch);
    if (!child) continue;
    if (child.data.kind === 'tab' && child.data.id === SHEET_TAB) tab = ch;
    else if (child.data.kind === 'dialog') pages.push(ch);
    else buttons.push(ch);
  }
  let pw = 0, ph = 0;
  for (const p of pages) {
    const data = c.nodes.get(p).data;
    const pu = unitsOf(data);
    const r = rectOf(data);
    pw = Math.max(pw, Math.round(r.cx * pu.sx));
    ph = Math.max(ph, Math.round(r.cy * pu.sy));
  }
  pw = Math.max(pw, 240);
  ph = Math.max(ph, 120);
  const tabData = tab && c.nodes.get(tab).data;
  const wizard = !tabData || tabData.visible === false;
  const strip = 24;
  let pageX, pageY, width, height;
  if (wizard) {
    pageX = 0; pageY = 0;
    width = pw;
    height = ph + 1 + 2 * PAD + 23 + PAD;
    const line = document.createElement('div');
    line.className = 'wizard-line';
    line.style.top = `${ph + PAD}px`;
    body.append(line);
  } else {
    pageX = PAD + 4; pageY = PAD + strip + 4;
    width = pw + 2 * PAD + 8;
    height = PAD + strip + ph + 8 + PAD + 23 + PAD;
    const tabEl = drawControl(c, h, tab, u);
    tabEl.style.left = `${PAD}px`;
    tabEl.style.top = `${PAD}px`;
    tabEl.style.width = `${pw + 8}px`;
    tabEl.style.height = `${strip + ph + 8}px`;
    body.append(tabEl);
  }
  for (const p of pages) {
    const page = c.nodes.get(p);
    const div = document.createElement('div');
    div.className = 'sheet-page ctl';
    if (page.data.visible === false) div.classList.add('hidden');
    div.style.left = `${pageX}px`;
    div.style.top = `${pageY}px`;
    div.style.width = `${pw}px`;
    div.style.height = `${ph}px`;
    elements.set(keyOf(c.id, p), div);
    drawDialogBody(c, h, page, div, unitsOf(page.data));
    body.append(div);
  }
  const row = document.createElement('div');
  row.className = 'sheet-buttons';
  for (const b of buttons) {
    const el = button(c, h, b, u);
    if (el) row.append(el);
  }
  body.append(row);
  body.style.width = `${width}px`;
  body.style.height = `${height}px`;
}

function drawFrame(c, h, node, body) {
  const u = unitsOf(node.data);
  const r = rectOf(node.data);
  const free = [];
  const placed = [];
  let tree = null;
  for (const ch of node.children) {
    const child = c.nodes.get(ch);
    if (!child) continue;
    const el = drawControl(c, h, ch, u);
    if (!el) continue;
    const cr = rectOf(child.data);
    if (cr.cx > 0 && cr.cy > 0) {
      place(el, cr, u);
      placed.push(el);
      if (child.data.kind === 'treeview' && !tree) tree = el;
    } else {
      free.push({ el, kind: child.data.kind });
    }
    body.append(el);
  }
  if (tree) {
    const key = keyOf(c.id, h);
    addSplitter(body, tree, placed, splits.get(key), (offset) => splits.set(key, offset));
  }
  // Controls the program did not place: trees to the left, the rest beside them.
  const trees = free.filter((f) => f.kind === 'treeview');
  const rest = free.filter((f) => f.kind !== 'treeview');
  const split = trees.length ? 30 : 0;
  trees.forEach((f, i) => {
    f.el.style.left = '2px';
    f.el.style.top = `calc(${(100 / trees.length) * i}% + 2px)`;
    f.el.style.width = `calc(${split}% - 4px)`;
    f.el.style.height = `calc(${100 / trees.length}% - 4px)`;
  });
  rest.forEach((f, i) => {
    f.el.style.left = `calc(${split}% + 2px)`;
    f.el.style.top = `calc(${(100 / rest.length) * i}% + 2px)`;
    f.el.style.width = `calc(${100 - split}% - 4px)`;
    f.el.style.height = `calc(${100 / rest.length}% - 4px)`;
  });
  if (r.cx > 0 && r.cy > 0) {
    body.style.width = `${Math.round(r.cx * u.sx)}px`;
    body.style.height = `${Math.round(r.cy * u.sy)}px`;
  } else {
    body.style.width = `${Math.round(desktop.clientWidth * 0.8)}px`;
    body.style.height = `${Math.round(desktop.clientHeight * 0.75)}px`;
  }
}

// --- Top-level windows ---

function drawTop(c, h) {
  const node = c.nodes.get(h);
  if (!node) return;
  const key = keyOf(c.id, h);
  const old = tops.get(key);
  const data = node.data;
  accessKeys.set(key, []);

  if (data.kind === 'popupmenu') {
    if (old) old.el.remove();
    const menu = openMenu(Array.isArray(data.menu) ? data.menu : [], lastPointer.x, lastPointer.y, {
      choose: (command) => sendInput(c.id, { kind: 'menu', handle: h, command }),
      dismiss: () => sendInput(c.id, { kind: 'close', handle: h }),
    });
    tops.set(key, { el: menu, x: 0, y: 0, popup: true });
    return;
  }

  // Keep the user's place in what is rebuilt.
  const focused = document.activeElement;
  const focusHandle = focused && old && old.el.contains(focused) ? focusedHandle(focused) : 0;
  const scrolls = old ? saveScrolls(old.el) : null;
  if (focused && old && old.el.contains(focused) && focused.dataset && focused.dataset.password) commitPassword(focused);

  const win = document.createElement('div');
  win.className = `window kind-${data.kind || 'dialog'}`;
  win.dataset.client = String(c.id);
  win.dataset.handle = String(h);
  win.tabIndex = -1;
  const u = unitsOf(data);

  const bar = document.createElement('div');
  bar.className = 'titlebar';
  const title = document.createElement('span');
  title.className = 'title';
  title.textContent = plainCaption(data.text);
  bar.append(title);
  const close = document.createElement('button');
  close.type = 'button';
  close.className = 'close';
  close.title = 'Close';
  close.textContent = '\u00d7';
  close.addEventListener('click', () => sendInput(c.id, { kind: 'close', handle: h }));
  bar.append(close);
  win.append(bar);
  enableDragging(win, bar, key);

  if (Array.isArray(data.menu) && data.menu.length) {
    win.append(renderMenuBar(data.menu, (command) => sendInput(c.id, { kind: 'menu', handle: h, command })));
  }

  const body = document.createElement('div');
  body.className = 'client';
  if (u.f !== 1) body.style.fontSize = `${Math.round(11 * u.f)}px`;
  win.append(body);
  const veil = document.createElement('div');
  veil.className = 'veil';
  win.append(veil);

  try {
    if (data.kind === 'messagebox') drawMessageBox(c, h, node, body);
    else if (data.kind === 'propertysheet') drawSheet(c, h, node, body);
    else if (data.kind === 'frame') { win.classList.add('frame'); drawFrame(c, h, node, body); }
    else {
      const r = rectOf(data);
      body.style.width = `${Math.round((r.cx || 200) * u.sx)}px`;
      body.style.height = `${Math.round((r.cy || 120) * u.sy)}px`;
      drawDialogBody(c, h, node, body, u);
    }
  } catch (e) {
    console.warn('webdesk: a window could not be drawn completely', e);
  }

  if (old) {
    win.style.left = old.el.style.left;
    win.style.top = old.el.style.top;
    win.style.zIndex = old.el.style.zIndex;
    old.el.replaceWith(win);
    tops.set(key, { el: win });
    restoreScrolls(win, scrolls);
  } else {
    desktop.append(win);
    tops.set(key, { el: win });
    position(c, h, win);
    raise(win);
  }
  refreshTop(c, h);
  if (focusHandle) focusControl(c.id, focusHandle);
  else if (!old) focusInitial(c, h, win);
  updateTasks();
}

function focusedHandle(el) {
  const ctl = el.closest('[data-handle]');
  return ctl ? Number(ctl.dataset.handle) : 0;
}

function saveScrolls(root) {
  const out = new Map();
  for (const el of root.querySelectorAll('.listbox, .listview, .treeview')) {
    out.set(el.dataset.handle, [el.scrollTop, el.scrollLeft]);
  }
  return out;
}

function restoreScrolls(root, scrolls) {
  if (!scrolls) return;
  for (const el of root.querySelectorAll('.listbox, .listview, .treeview')) {
    const s = scrolls.get(el.dataset.handle);
    if (s) [el.scrollTop, el.scrollLeft] = s;
  }
}

function focusControl(clientId, handle) {
  const el = focusTargets.get(keyOf(clientId, handle));
  if (el && el.isConnected && !el.disabled) {
    el.focus({ preventScroll: true });
    return true;
  }
  return false;
}

function focusInitial(c, h, win) {
  const data = c.nodes.get(h).data;
  if (typeof data.focus === 'number' && data.focus && focusControl(c.id, data.focus)) return;
  if (data.kind === 'messagebox' || data.kind === 'propertysheet') {
    const def = win.querySelector('button.push.default:not(:disabled)');
    if (def) { def.focus({ preventScroll: true }); return; }
  }
  win.focus({ preventScroll: true });
}

function position(c, h, win) {
  const data = c.nodes.get(h).data;
  const w = win.offsetWidth, ht = win.offsetHeight;
  const dw = desktop.clientWidth, dh = desktop.clientHeight;
  let x, y;
  const owner = typeof data.owner === 'number' && data.owner ? tops.get(keyOf(c.id, data.owner)) : null;
  if (owner && owner.el.isConnected) {
    const o = owner.el;
    x = o.offsetLeft + (o.offsetWidth - w) / 2;
    y = o.offsetTop + Math.min(60, Math.max(0, (o.offsetHeight - ht) / 2));
  } else {
    x = (dw - w) / 2 + cascade * 24;
    y = Math.max(20, (dh - ht) / 3) + cascade * 24;
    cascade = (cascade + 1) % 6;
  }
  x = Math.max(0, Math.min(x, dw - w));
  y = Math.max(0, Math.min(y, dh - ht));
  win.style.left = `${Math.round(x)}px`;
  win.style.top = `${Math.round(y)}px`;
}

function raise(win) {
  win.style.zIndex = String(++zTop);
}

function enableDragging(win, bar, key) {
  bar.addEventListener('pointerdown', (e) => {
    if (e.button !== 0 || e.target.closest('button')) return;
    const startX = e.clientX, startY = e.clientY;
    const left = win.offsetLeft, top = win.offsetTop;
    bar.setPointerCapture(e.pointerId);
    const move = (m) => {
      const x = Math.max(-win.offsetWidth + 60, Math.min(desktop.clientWidth - 60, left + m.clientX - startX));
      const y = Math.max(0, Math.min(desktop.clientHeight - 24, top + m.clientY - startY));
      win.style.left = `${x}px`;
      win.style.top = `${y}px`;
    };
    const up = () => {
      bar.removeEventListener('pointermove', move);
      bar.removeEventListener('pointerup', up);
    };
    bar.addEventListener('pointermove', move);
    bar.addEventListener('pointerup', up);
  });
}

// Whether a client's window takes input: not while another of its windows is modal above it.
function blocked(c, h) {
  const node = c.nodes.get(h);
  if (!node) return true;
  if (c.modal.length && c.modal[c.modal.length - 1] !== h) return true;
  return node.data.enabled === false;
}

function refreshTop(c, h) {
  const t = tops.get(keyOf(c.id, h));
  const node = c.nodes.get(h);
  if (!t || !node || t.popup) return;
  t.el.classList.toggle('blocked', blocked(c, h));
  t.el.classList.toggle('active', c.active === h);
  t.el.classList.toggle('hidden', node.data.visible === false);
  t.el.classList.toggle('busy', !!c.busy);
}

function refreshClient(c) {
  for (const h of c.tops) refreshTop(c, h);
  // Modal windows above their owners, innermost on top.
  for (const h of c.modal) {
    const t = tops.get(keyOf(c.id, h));
    if (t && !t.popup) raise(t.el);
  }
  updateTasks();
}

function removeTop(c, h) {
  const key = keyOf(c.id, h);
  const t = tops.get(key);
  if (t) {
    if (t.popup) closeMenus(t.el); else t.el.remove();
  }
  tops.delete(key);
  accessKeys.delete(key);
  splits.delete(key);
}

// --- Changes from the desktop ---

function updateControl(c, h, previous) {
  const node = c.nodes.get(h);
  const key = keyOf(c.id, h);
  const el = elements.get(key);
  const top = topOf(c, h);
  if (!node || !el || !el.isConnected) {
    if (tops.has(keyOf(c.id, top))) drawTop(c, top);
    return;
  }
  const data = node.data;
  if (JSON.stringify(previous.rect) !== JSON.stringify(data.rect)) {
    // Moved: the window is laid out again (a frame's splitter applies to the new places).
    drawTop(c, top);
    return;
  }
  if (data.kind === 'dialog') {
    // A page: its visibility decides which page the sheet shows.
    el.classList.toggle('hidden', data.visible === false);
    return;
  }
  if (patchControl(el, data)) return;
  if (sameWebView(previous, data)) {
    el.classList.toggle('hidden', data.visible === false);
    return;
  }
  const hadFocus = el.contains(document.activeElement);
  const scroll = [el.scrollTop, el.scrollLeft];
  const parent = c.nodes.get(node.parent);
  const u = unitsOf(parent && parent.data.kind === 'dialog' ? parent.data : c.nodes.get(top).data);
  accessKeys.set(keyOf(c.id, top), (accessKeys.get(keyOf(c.id, top)) || []).filter((a) => a.handle !== h));
  const fresh = drawControl(c, top, h, u);
  if (!fresh) return;
  for (const p of ['left', 'top', 'width', 'height']) fresh.style[p] = el.style[p];
  if (!el.classList.contains('ctl')) fresh.classList.remove('ctl');
  el.replaceWith(fresh);
  [fresh.scrollTop, fresh.scrollLeft] = scroll;
  if (hadFocus) focusControl(c.id, h);
}

function handle(msg) {
  if (!msg || typeof msg !== 'object') return;
  switch (msg.type) {
    case 'snapshot': {
      for (const c of clients.values()) for (const h of [...c.tops]) removeTop(c, h);
      clients.clear();
      elements.clear();
      focusTargets.clear();
      for (const entry of Array.isArray(msg.clients) ? msg.clients : []) {
        const c = client(entry.client);
        Object.assign(c, { pid: entry.pid, program: entry.program, busy: !!entry.busy,
                           modal: Array.isArray(entry.modal) ? entry.modal : [], active: entry.active || 0 });
        for (const w of Array.isArray(entry.windows) ? entry.windows : []) insertTree(c, w, 0);
        for (const h of c.tops) drawTop(c, h);
        refreshClient(c);
      }
      break;
    }
    case 'client': {
      const c = client(msg.client);
      c.pid = msg.pid;
      c.program = msg.program;
      updateTasks();
      break;
    }
    case 'create': {
      const c = client(msg.client);
      const w = msg.window;
      if (!w || typeof w !== 'object') break;
      const parent = typeof w.parent === 'number' ? w.parent : 0;
      if (parent === 0 && tops.has(keyOf(c.id, w.handle))) removeTop(c, w.handle);
      insertTree(c, w, parent);
      drawTop(c, parent ? topOf(c, parent) : w.handle);
      refreshClient(c);
      break;
    }
    case 'update': {
      const c = client(msg.client);
      const w = msg.window;
      const node = w && c.nodes.get(w.handle);
      if (!node) break;
      const previous = node.data;
      node.data = { ...w, parent: node.parent };
      if (!node.parent) {
        if (node.data.kind === 'popupmenu') drawTop(c, w.handle);
        else patchTop(c, w.handle, previous);
      } else {
        updateControl(c, w.handle, previous);
      }
      break;
    }
    case 'destroy': {
      const c = client(msg.client);
      const node = c.nodes.get(msg.handle);
      if (!node) break;
      if (!node.parent) {
        removeTop(c, msg.handle);
        removeTree(c, msg.handle);
      } else {
        const top = topOf(c, msg.handle);
        const el = elements.get(keyOf(c.id, msg.handle));
        removeTree(c, msg.handle);
        const topData = c.nodes.get(top) && c.nodes.get(top).data;
        if (topData && (topData.kind === 'propertysheet' || topData.kind === 'messagebox')) drawTop(c, top);
        else if (el) el.remove();
      }
      updateTasks();
      break;
    }
    case 'stack': {
      const c = client(msg.client);
      c.modal = Array.isArray(msg.modal) ? msg.modal : [];
      c.active = typeof msg.active === 'number' ? msg.active : 0;
      refreshClient(c);
      break;
    }
    case 'busy': {
      const c = client(msg.client);
      c.busy = !!msg.busy;
      refreshClient(c);
      break;
    }
    case 'gone': {
      const c = clients.get(msg.client);
      if (!c) break;
      for (const h of [...c.tops]) removeTop(c, h);
      for (const h of [...c.tops]) removeTree(c, h);
      clients.delete(msg.client);
      updateTasks();
      break;
    }
    case 'open':
      openTab(msg.address);
      break;
    default:
      break;  // newer desktops may say more
  }
}

// A top-level window's own state changed: title, state, menu, focus. Its controls stay.
function patchTop(c, h, previous) {
  const t = tops.get(keyOf(c.id, h));
  const data = c.nodes.get(h).data;
  if (!t) return;
  if (JSON.stringify(previous.menu) !== JSON.stringify(data.menu) ||
      JSON.stringify(previous.rect) !== JSON.stringify(data.rect) ||
      JSON.stringify(previous.font) !== JSON.stringify(data.font)) {
    drawTop(c, h);
    return;
  }
  const title = t.el.querySelector(':scope > .titlebar > .title');
  if (title) title.textContent = plainCaption(data.text);
  if (data.focus && data.focus !== previous.focus) focusControl(c.id, data.focus);
  refreshTop(c, h);
  updateTasks();
}

// --- Keyboard ---

function targetWindow() {
  const active = document.activeElement;
  const win = active && active.closest ? active.closest('.window') : null;
  if (win) return win;
  let best = null;
  for (const t of tops.values()) {
    if (t.popup || !t.el.isConnected || t.el.classList.contains('blocked') || t.el.classList.contains('hidden')) continue;
    if (!best || Number(t.el.style.zIndex) > Number(best.style.zIndex)) best = t.el;
  }
  return best;
}

function runAccessKey(c, top, letter) {
  const list = accessKeys.get(keyOf(c.id, top)) || [];
  const hit = list.find((a) => a.key === letter);
  if (!hit) return false;
  if (hit.action === 'click') {
    const el = elements.get(keyOf(c.id, hit.handle));
    if (el && !el.classList.contains('disabled') && !el.classList.contains('hidden')) {
      focusControl(c.id, hit.handle);
      sendInput(c.id, { kind: 'click', handle: hit.handle });
    }
    return true;
  }
  // A label: the control after it takes the focus.
  const node = c.nodes.get(hit.handle);
  const siblings = node && c.nodes.get(node.parent) ? c.nodes.get(node.parent).children : [];
  for (let i = siblings.indexOf(hit.handle) + 1; i < siblings.length; i++) {
    if (focusControl(c.id, siblings[i])) return true;
  }
  return true;
}

document.addEventListener('keydown', (e) => {
  try {
    if (document.querySelector('.menu')) {
      if (e.key === 'Escape') { dismissMenus(); e.preventDefault(); }
      return;
    }
    const win = targetWindow();
    if (!win || win.classList.contains('blocked')) return;
    const c = clients.get(Number(win.dataset.client));
    const h = Number(win.dataset.handle);
    if (!c) return;
    const active = document.activeElement;
    const tag = active ? active.tagName : '';
    if (e.key === 'Enter') {
      if (tag === 'TEXTAREA' || tag === 'BUTTON' || tag === 'SELECT') return;
      if (active && active.dataset && active.dataset.password) commitPassword(active);
      e.preventDefault();
      sendInput(c.id, { kind: 'key', handle: h, key: 13 });
    } else if (e.key === 'Escape') {
      e.preventDefault();
      sendInput(c.id, { kind: 'key', handle: h, key: 27 });
    } else if (e.key === 'F1') {
      e.preventDefault();
      sendInput(c.id, { kind: 'key', handle: h, key: 112 });
    } else if (e.key.length === 1 && !e.ctrlKey && !e.metaKey) {
      const typing = tag === 'INPUT' || tag === 'TEXTAREA' || tag === 'SELECT';
      if (e.altKey || !typing) {
        if (runAccessKey(c, h, e.key.toLowerCase())) e.preventDefault();
      }
    }
  } catch (err) {
    console.warn('webdesk: key not handled', err);
  }
});

// A click on a window brings it to the front; a password typed elsewhere is sent before it.
desktop.addEventListener('pointerdown', (e) => {
  const active = document.activeElement;
  if (active && active.dataset && active.dataset.password && !active.contains(e.target)) commitPassword(active);
  const win = e.target.closest && e.target.closest('.window');
  if (win && !win.classList.contains('blocked')) raise(win);
}, true);

// --- Taskbar ---

function updateTasks() {
  tasksEl.textContent = '';
  for (const c of clients.values()) {
    for (const h of c.tops) {
      const node = c.nodes.get(h);
      const t = tops.get(keyOf(c.id, h));
      if (!node || !t || t.popup || node.data.visible === false) continue;
      if (node.data.kind === 'messagebox') continue;
      const task = document.createElement('button');
      task.type = 'button';
      task.className = c.active === h ? 'task active' : 'task';
      task.textContent = plainCaption(node.data.text) || c.program || 'Window';
      task.title = c.program ? `${c.program} (${c.pid})` : '';
      task.addEventListener('click', () => { if (t.el.isConnected) raise(t.el); });
      tasksEl.append(task);
    }
  }
}

// --- The event stream ---

function setStatus(text, bad = false) {
  statusEl.textContent = text;
  statusEl.classList.toggle('bad', bad);
}

function note(text, action) {
  for (const n of document.querySelectorAll('.overlay-note')) n.remove();
  const div = document.createElement('div');
  div.className = 'overlay-note';
  setCaption(div, text, { prefix: false });
  if (action) {
    div.append(document.createElement('br'));
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = action.label;
    b.addEventListener('click', () => { div.remove(); action.run(); });
    div.append(b);
  }
  desktop.append(div);
}

function clearDesktop() {
  handle({ type: 'snapshot', clients: [] });
}

async function follow() {
  let failures = 0;
  for (;;) {
    let ending = null;
    try {
      const res = await fetch('/events', { cache: 'no-store', credentials: 'same-origin' });
      if (res.status === 403) {
        setStatus('Not admitted', true);
        note('This page was not admitted. Open the address the desktop printed, with its key.');
        return;
      }
      if (!res.ok || !res.body) throw new Error(`status ${res.status}`);
      setStatus('Connected');
      failures = 0;
      const reader = res.body.getReader();
      const decoder = new TextDecoder();
      let buffer = '';
      for (;;) {
        const { value, done } = await reader.read();
        if (done) break;
        buffer += decoder.decode(value, { stream: true });
        let nl;
        while ((nl = buffer.indexOf('\n')) >= 0) {
          const line = buffer.slice(0, nl);
          buffer = buffer.slice(nl + 1);
          if (!line.trim()) continue;
          let msg;
          try { msg = JSON.parse(line); } catch (e) { continue; }
          if (msg && (msg.type === 'replaced' || msg.type === 'closed')) ending = msg.type;
          try { handle(msg); } catch (e) { console.warn('webdesk: event not shown', e); }
        }
      }
    } catch (e) {
      // Connection lost: try again below.
    }
    if (ending === 'replaced') {
      clearDesktop();
      setStatus('Open in another tab', true);
      note('The desktop is now shown in another tab.', { label: 'Show it here', run: follow });
      return;
    }
    if (ending === 'closed') {
      clearDesktop();
      setStatus('Ended', true);
      note('The desktop has ended.');
      return;
    }
    failures++;
    setStatus('Reconnecting\u2026', true);
    if (failures > 20) {
      clearDesktop();
      note('The desktop cannot be reached.', { label: 'Try again', run: follow });
      return;
    }
    await new Promise((r) => setTimeout(r, Math.min(3000, 250 * failures)));
  }
}

follow();
