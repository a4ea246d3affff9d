// Controls: one element per control window, built from the state the client published. Every
// user action becomes an input event for the client; the control shows what the client says
// afterwards (a check box does not tick itself).
import { setCaption } from './text.js';
import { listImage, pictureUrl } from './images.js';
import { sendInput, inputPending } from './input.js';
import { enableTreeDrag } from './tree_drag.js';

const SS_TYPE = 0x1f;
const SS_NOPREFIX = 0x80;
const BS_LEFTTEXT = 0x20;
const BS_MULTILINE = 0x2000;
const LBS_MULTIPLESEL = 0x8;
const LBS_EXTENDEDSEL = 0x800;
const LVS_TYPEMASK = 0x3;
const LVS_EX_FULLROWSELECT = 0x20;

// Where the pointer was last pressed: popup menus open there.
export const lastPointer = { x: 200, y: 200 };
document.addEventListener('pointerdown', (e) => {
  lastPointer.x = e.clientX;
  lastPointer.y = e.clientY;
}, true);

function el(tag, className) {
  const e = document.createElement(tag);
  if (className) e.className = className;
  return e;
}

function num(v, fallback = 0) {
  return typeof v === 'number' && Number.isFinite(v) ? v : fallback;
}

function arr(v) {
  return Array.isArray(v) ? v : [];
}

function str(v) {
  return typeof v === 'string' ? v : '';
}

// ctx: { client, handle, sx, sy, access(key, handle, kind) }
function send(ctx, event) {
  sendInput(ctx.client, { handle: ctx.handle, ...event });
}

// --- Buttons ---

function renderButton(w, ctx) {
  const b = w.button || {};
  const style = num(w.style);
  if (b.kind === 'groupbox') {
    const box = el('div', 'groupbox');
    box.append(el('div', 'frame-line'));
    const legend = el('span', 'legend');
    const key = setCaption(legend, w.text);
    if (str(w.text)) box.append(legend);
    ctx.access(key, 'next');
    return box;
  }
  if (b.kind === 'checkbox' || b.kind === 'radio') {
    const label = el('label', 'check');
    if (style & BS_MULTILINE) label.classList.add('multiline');
    if (style & BS_LEFTTEXT) label.style.flexDirection = 'row-reverse';
    const input = el('input');
    input.type = b.kind === 'radio' ? 'radio' : 'checkbox';
    input.checked = num(b.check) === 1;
    input.indeterminate = num(b.check) === 2;
    input.disabled = w.enabled === false;
    const span = el('span');
    const key = setCaption(span, w.text);
    label.append(input, span);
    input.addEventListener('click', (e) => {
      // The client decides the new state and says so.
      e.preventDefault();
      send(ctx, { kind: 'click' });
    });
    ctx.access(key, 'click');
    ctx.focusable(input);
    return label;
  }
  const button = el('button', 'push');
  button.type = 'button';
  if (b.default) button.classList.add('default');
  button.disabled = w.enabled === false;
  const key = setCaption(button, w.text);
  button.addEventListener('click', () => send(ctx, { kind: 'click' }));
  ctx.access(key, 'click');
  ctx.focusable(button);
  return button;
}

// --- Edits ---

// Password fields hold what the user types only until it is sent: on leaving the field, on
// Enter, or before any click elsewhere. Afterwards they show bullets, never the text.
export function commitPassword(input) {
  if (!input || input.dataset.dirty !== '1') return;
  const text = input.value;
  input.dataset.dirty = '';
  sendInput(Number(input.dataset.client), { kind: 'settext', handle: Number(input.dataset.handle), text });
  input.value = '';
  input.placeholder = '\u2022'.repeat(text.length);
}

function renderEdit(w, ctx) {
  const e = w.edit || {};
  const field = e.multiline ? el('textarea', 'edit') : el('input', 'edit');
  if (!e.multiline) field.type = e.password ? 'password' : 'text';
  field.spellcheck = false;
  field.autocomplete = 'off';
  field.dataset.client = String(ctx.client);
  field.dataset.handle = String(ctx.handle);
  if (e.password) {
    field.dataset.password = '1';
    field.addEventListener('input', () => { field.dataset.dirty = '1'; });
    field.addEventListener('change', () => commitPassword(field));
    field.addEventListener('blur', () => commitPassword(field));
  } else {
    field.addEventListener('input', () => send(ctx, { kind: 'settext', text: field.value }));
  }
  patchEdit(field, w);
  ctx.focusable(field);
  return field;
}

// Brings an edit up to the client's state without disturbing the user's typing.
export function patchEdit(field, w) {
  const e = w.edit || {};
  field.readOnly = !!e.readOnly;
  field.disabled = w.enabled === false;
  const limit = num(e.limit);
  if (limit > 0 && limit < 0x7fffffff) field.maxLength = limit; else field.removeAttribute('maxlength');
  if (field.dataset.password === '1') {
    if (field.dataset.dirty !== '1') {
      field.value = '';
      field.placeholder = '\u2022'.repeat(num(e.length));
    }
    return;
  }
  const text = str(w.text);
  if (field.value === text) return;
  if (document.activeElement === field && inputPending()) return;  // the user is ahead
  field.value = text;
}

// --- Statics ---

function renderStatic(w, ctx) {
  const div = el('div', 'static');
  const style = num(w.style);
  const type = style & SS_TYPE;
  if (w.picture && typeof w.picture === 'object') {
    div.classList.add('picture');
    if (style & 0x200) div.classList.add('center');
    if (typeof w.picture.bytes === 'string') {
      const img = el('img');
      img.alt = '';
      img.draggable = false;
      pictureUrl(w.picture.bytes).then((url) => { if (url) img.src = url; });
      div.append(img);
    }
    return div;
  }
  switch (type) {
    case 0x1: div.classList.add('center'); break;
    case 0x2: div.classList.add('right'); break;
    case 0x4: div.classList.add('black'); return div;
    case 0x5: div.classList.add('gray'); return div;
    case 0x6: div.classList.add('white'); return div;
    case 0x7: case 0x8: case 0x9: div.classList.add('frame'); return div;
    case 0xb: case 0xc: div.classList.add('nowrap'); break;
    case 0x10: div.classList.add('etched-h'); return div;
    case 0x11: div.classList.add('etched-v'); return div;
    case 0x12: div.classList.add('etched'); return div;
    default: break;
  }
  const key = setCaption(div, w.text, { prefix: !(style & SS_NOPREFIX) });
  ctx.access(key, 'next');
  return div;
}

// --- Lists ---

function selectedSet(w) {
  const sel = w.selection;
  if (Array.isArray(sel)) return new Set(sel.filter((i) => typeof i === 'number'));
  if (typeof sel === 'number') return new Set([sel]);
  return new Set();
}

// The selection after a click with Ctrl or Shift, for lists that take several items.
function extendSelection(current, index, e, anchor) {
  if (e.shiftKey && anchor !== null) {
    const out = [];
    const [a, b] = anchor < index ? [anchor, index] : [index, anchor];
    for (let i = a; i <= b; i++) out.push(i);
    return out;
  }
  const set = new Set(current);
  if (set.has(index)) set.delete(index); else set.add(index);
  return [...set].sort((x, y) => x - y);
}

function renderListBox(w, ctx) {
  const box = el('div', 'listbox');
  box.tabIndex = 0;
  const items = arr(w.items);
  const selected = selectedSet(w);
  const style = num(w.style);
  const multiple = !!(w.list && w.list.multiple) || !!(style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL));
  let anchor = null;
  items.forEach((text, i) => {
    const row = el('div', 'item');
    row.textContent = str(text) || '\u00a0';
    if (selected.has(i)) row.classList.add('selected');
    row.dataset.index = String(i);
    box.append(row);
  });
  box.addEventListener('click', (e) => {
    const row = e.target.closest('.item');
    if (!row) return;
    const i = Number(row.dataset.index);
    if (multiple && (e.ctrlKey || e.metaKey || e.shiftKey)) {
      send(ctx, { kind: 'select', items: extendSelection(selected, i, e, anchor) });
    } else {
      send(ctx, { kind: 'click', item: i });
    }
    anchor = i;
  });
  box.addEventListener('dblclick', (e) => {
    const row = e.target.closest('.item');
    if (row) send(ctx, { kind: 'doubleclick', item: Number(row.dataset.index) });
  });
  box.addEventListener('keydown', (e) => {
    if (e.key !== 'ArrowDown' && e.key !== 'ArrowUp') return;
    e.preventDefault();
    const current = selected.size ? Math.min(...selected) : -1;
    const next = Math.max(0, Math.min(items.length - 1, current + (e.key === 'ArrowDown' ? 1 : -1)));
    if (next !== current && items.length) send(ctx, { kind: 'click', item: next });
  });
  ctx.focusable(box);
  return box;
}

function openComboList(anchor, items, onPick) {
  closeComboList();
  const list = el('div', 'combo-list');
  items.forEach((text, i) => {
    const row = el('div', 'item');
    row.textContent = str(text) || '\u00a0';
    row.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      closeComboList();
      onPick(i);
    });
    list.append(row);
  });
  const r = anchor.getBoundingClientRect();
  list.style.left = `${r.left}px`;
  list.style.top = `${r.bottom}px`;
  list.style.minWidth = `${r.width}px`;
  document.body.append(list);
  setTimeout(() => document.addEventListener('pointerdown', closeComboList, { once: true }), 0);
}

function closeComboList() {
  for (const l of document.querySelectorAll('.combo-list')) l.remove();
}

function renderComboBox(w, ctx) {
  const items = arr(w.items);
  const index = typeof w.selection === 'number' ? w.selection : -1;
  const editable = !!(w.combo && w.combo.editable);
  if (!editable) {
    const select = el('select', 'combo');
    select.disabled = w.enabled === false;
    if (index < 0) {
      const none = el('option');
      none.value = '-1';
      none.textContent = '';
      select.append(none);
    }
    items.forEach((text, i) => {
      const option = el('option');
      option.value = String(i);
      option.textContent = str(text);
      select.append(option);
    });
    select.value = String(index);
    select.addEventListener('change', () => {
      const i = Number(select.value);
      if (i >= 0) send(ctx, { kind: 'select', items: [i] });
    });
    ctx.focusable(select);
    return select;
  }
  const wrap = el('div', 'combo-edit');
  const field = el('input');
  field.type = 'text';
  field.spellcheck = false;
  field.autocomplete = 'off';
  field.value = str(w.text);
  field.disabled = w.enabled === false;
  field.addEventListener('input', () => send(ctx, { kind: 'settext', text: field.value }));
  const drop = el('button', 'drop');
  drop.type = 'button';
  drop.tabIndex = -1;
  drop.textContent = '\u25BC';
  drop.disabled = w.enabled === false;
  drop.addEventListener('click', () => openComboList(wrap, items, (i) => send(ctx, { kind: 'click', item: i })));
  wrap.append(field, drop);
  ctx.focusable(field);
  return wrap;
}

function renderListView(w, ctx) {
  const view = el('div', 'listview');
  view.tabIndex = 0;
  const lv = w.listView || {};
  const style = num(w.style);
  const report = lv.report !== undefined ? !!lv.report : (style & LVS_TYPEMASK) === 1;
  const lists = w.imageLists || {};
  const items = arr(w.items);
  const multiple = !lv.singleSelection;
  const selected = new Set();
  items.forEach((item, i) => { if (item && (num(item.state) & 2)) selected.add(i); });
  let anchor = null;

  if (report) {
    if (num(w.exStyle) & LVS_EX_FULLROWSELECT) view.classList.add('fullrow');
    const columns = arr(w.columns);
    const widths = columns.map((c) => Math.max(8, Math.round(num(c && c.width, 60) * ctx.sx)));
    const align = (c) => (num(c && c.format) === 1 ? 'right' : num(c && c.format) === 2 ? 'center' : '');
    const header = el('div', 'header');
    columns.forEach((c, ci) => {
      const col = el('div', 'col');
      col.style.width = `${widths[ci]}px`;
      col.textContent = str(c && c.title);
      col.addEventListener('click', () => send(ctx, { kind: 'columnclick', item: ci }));
      header.append(col);
    });
    view.append(header);
    items.forEach((item, i) => {
      const row = el('div', 'row');
      row.dataset.index = String(i);
      if (selected.has(i)) row.classList.add('selected');
      const texts = arr(item && item.texts);
      const n = Math.max(columns.length, 1);
      for (let ci = 0; ci < n; ci++) {
        const cell = el('div', 'cell');
        if (columns.length) cell.style.width = `${widths[ci]}px`;
        const a = align(columns[ci]);
        if (a && ci > 0) cell.classList.add(a);
        if (ci === 0 && lists.small) cell.append(listImage(lists.small, num(item && item.image, -1)));
        const text = el('span', 'text');
        text.textContent = str(texts[ci]);
        cell.append(text);
        row.append(cell);
      }
      view.append(row);
    });
  } else {
    view.classList.add('icons');
    const list = lists.normal || lists.small;
    items.forEach((item, i) => {
      const cell = el('div', 'icon-item');
      cell.dataset.index = String(i);
      if (selected.has(i)) cell.classList.add('selected');
      if (list) cell.append(listImage(list, num(item && item.image, -1)));
      const text = el('span', 'text');
      text.textContent = str(arr(item && item.texts)[0]);
      cell.append(text);
      view.append(cell);
    });
  }
  const indexOf = (e) => {
    const row = e.target.closest('[data-index]');
    return row ? Number(row.dataset.index) : -1;
  };
  view.addEventListener('click', (e) => {
    if (e.target.closest('.header')) return;
    const i = indexOf(e);
    if (i >= 0 && multiple && (e.ctrlKey || e.metaKey || e.shiftKey)) {
      send(ctx, { kind: 'select', items: extendSelection(selected, i, e, anchor) });
    } else {
      send(ctx, { kind: 'click', item: i });
    }
    if (i >= 0) anchor = i;
  });
  view.addEventListener('dblclick', (e) => {
    const i = indexOf(e);
    if (i >= 0) send(ctx, { kind: 'doubleclick', item: i });
  });
  view.addEventListener('contextmenu', (e) => {
    e.preventDefault();
    send(ctx, { kind: 'rightclick', item: indexOf(e) });
  });
  view.addEventListener('keydown', (e) => {
    if (e.key !== 'ArrowDown' && e.key !== 'ArrowUp') return;
    e.preventDefault();
    const current = selected.size ? Math.min(...selected) : -1;
    const next = Math.max(0, Math.min(items.length - 1, current + (e.key === 'ArrowDown' ? 1 : -1)));
    if (next !== current && items.length) send(ctx, { kind: 'click', item: next });
  });
  ctx.focusable(view);
  return view;
}

function renderTreeView(w, ctx) {
  const view = el('div', 'treeview');
  view.tabIndex = 0;
  const lists = w.imageLists || {};
  // A tree's item images are its normal list; a client that set only the small one means that.
  const images = lists.normal || lists.small;
  const selection = num(w.selection);
  const build = (items, depth) => {
    const ul = el('ul');
    if (depth > 200) return ul;
    for (const item of arr(items)) {
      if (!item || typeof item !== 'object') continue;
      const li = el('li');
      const node = el('div', 'node');
      const children = arr(item.children);
      const expandable = !!item.hasChildren || children.length > 0;
      const expander = el('span', expandable ? 'expander' : 'expander none');
      if (expandable) {
        expander.textContent = item.expanded ? '\u2212' : '+';
        expander.addEventListener('click', (e) => {
          e.stopPropagation();
          send(ctx, { kind: 'expand', item: num(item.item), expand: !item.expanded });
        });
      }
      node.append(expander);
      if (images) {
        const image = item.item === selection ? num(item.selectedImage, num(item.image)) : num(item.image);
        node.append(listImage(images, image));
      }
      const label = el('span', 'label');
      label.textContent = str(item.text);
      label.dataset.item = String(num(item.item));
      if (item.item === selection && selection !== 0) label.classList.add('selected');
      node.append(label);
      li.append(node);
      if (expandable && item.expanded && children.length) li.append(build(children, depth + 1));
      ul.append(li);
    }
    return ul;
  };
  view.append(build(w.items, 0));
  const itemOf = (e) => {
    const label = e.target.closest('.node');
    const l = label && label.querySelector('.label');
    return l ? Number(l.dataset.item) : 0;
  };
  view.addEventListener('click', (e) => {
    const item = itemOf(e);
    if (item) send(ctx, { kind: 'click', item });
  });
  view.addEventListener('dblclick', (e) => {
    if (e.target.closest('.expander')) return;
    const item = itemOf(e);
    if (item) send(ctx, { kind: 'doubleclick', item });
  });
  view.addEventListener('contextmenu', (e) => {
    e.preventDefault();
    send(ctx, { kind: 'rightclick', item: itemOf(e) });
  });
  enableTreeDrag(view, ctx);
  ctx.focusable(view);
  return view;
}

function renderTab(w, ctx) {
  const tab = el('div', 'tab');
  const strip = el('div', 'strip');
  const selection = num(w.selection, -1);
  arr(w.tabs).forEach((title, i) => {
    const t = el('div', i === selection ? 't selected' : 't');
    setCaption(t, title);
    t.addEventListener('click', () => { if (i !== selection) send(ctx, { kind: 'select', items: [i] }); });
    strip.append(t);
  });
  tab.append(strip, el('div', 'body'));
  return tab;
}

function renderAnimation(w) {
  const box = el('div', 'animation');
  if (w.animation && w.animation.playing) box.append(el('div', 'spinner'));
  return box;
}

// Web views: the client's HTML in a sandboxed frame served by the desktop with its own policy.
// Links followed inside come back here as messages and go to the client as navigate events.
const webViews = new WeakMap();  // frame window -> ctx
window.addEventListener('message', (e) => {
  const ctx = webViews.get(e.source);
  if (!ctx || !e.data || typeof e.data.webdeskNavigate !== 'string') return;
  send(ctx, { kind: 'navigate', text: e.data.webdeskNavigate });
});

let viewVersion = 0;
function renderWebView(w, ctx) {
  const box = el('div', 'webview');
  const frame = el('iframe');
  frame.setAttribute('sandbox', 'allow-scripts');
  frame.setAttribute('referrerpolicy', 'no-referrer');
  frame.title = str(w.address) || 'Web view';
  frame.src = `/view/${ctx.client}/${ctx.handle}?v=${++viewVersion}`;
  frame.addEventListener('load', () => {
    if (frame.contentWindow) webViews.set(frame.contentWindow, { ...ctx });
  });
  box.append(frame);
  return box;
}

function renderUnknown(w) {
  const box = el('div', 'unknown');
  box.textContent = str(w.class) || 'control';
  return box;
}

const renderers = {
  button: renderButton,
  edit: renderEdit,
  static: renderStatic,
  listbox: renderListBox,
  combobox: renderComboBox,
  listview: renderListView,
  treeview: renderTreeView,
  tab: renderTab,
  animation: renderAnimation,
  webview: renderWebView,
};

// The element for a control; ctx as described above.
export function renderControl(w, ctx) {
  const render = renderers[w.kind] || renderUnknown;
  const inner = render(w, ctx);
  inner.classList.add('ctl');
  if (w.kind) inner.classList.add(`kind-${w.kind}`);
  if (w.enabled === false) inner.classList.add('disabled');
  if (w.visible === false) inner.classList.add('hidden');
  inner.dataset.handle = String(ctx.handle);
  if (typeof w.id === 'number') inner.dataset.id = String(w.id);
  return inner;
}

// Whether an update of this control can be applied without rebuilding its element.
export function patchControl(element, w) {
  if (w.kind !== 'edit' || !(element instanceof HTMLInputElement || element instanceof HTMLTextAreaElement)) {
    return false;
  }
  const e = w.edit || {};
  const wasPassword = element.dataset.password === '1';
  const multiline = element instanceof HTMLTextAreaElement;
  if (!!e.password !== wasPassword || !!e.multiline !== multiline) return false;
  patchEdit(element, w);
  element.classList.toggle('disabled', w.enabled === false);
  element.classList.toggle('hidden', w.visible === false);
  return true;
}

// Web views keep their frame (and the page inside) unless their content changed.
export function sameWebView(a, b) {
  return a && b && a.kind === 'webview' && b.kind === 'webview' && a.html === b.html &&
         a.address === b.address && a.trusted === b.trusted;
}
