// Menus: the menu bar of a window and popup menus, with submenus. Items are
// {text, id, separator, grayed, checked, children?}.
import { setCaption } from './text.js';

let openMenus = [];     // elements of the menus now open, outermost first
let onDismiss = null;   // what closing them without a choice means

function itemList(items) {
  return Array.isArray(items) ? items.filter((i) => i && typeof i === 'object') : [];
}

function buildMenu(items, x, y, choose, depth) {
  const menu = document.createElement('div');
  menu.className = 'menu';
  menu.setAttribute('role', 'menu');
  for (const item of itemList(items)) {
    if (item.separator) {
      const sep = document.createElement('div');
      sep.className = 'separator';
      menu.append(sep);
      continue;
    }
    const row = document.createElement('div');
    row.className = 'item';
    row.setAttribute('role', 'menuitem');
    setCaption(row, item.text);
    const hasChildren = Array.isArray(item.children);
    if (item.grayed) row.classList.add('grayed');
    if (item.checked) row.classList.add('checked');
    if (hasChildren) row.classList.add('popup');
    row.addEventListener('pointerenter', () => {
      // Close deeper submenus, then open this item's.
      while (openMenus.length > depth + 1) openMenus.pop().remove();
      if (hasChildren && !item.grayed) {
        const r = row.getBoundingClientRect();
        showMenu(item.children, r.right - 2, r.top - 3, choose, depth + 1);
      }
    });
    row.addEventListener('click', (e) => {
      e.stopPropagation();
      if (item.grayed || hasChildren) return;
      const command = typeof item.id === 'number' ? item.id : 0;
      onDismiss = null;
      closeMenus();
      if (command) choose(command);
    });
    menu.append(row);
  }
  menu.style.left = `${x}px`;
  menu.style.top = `${y}px`;
  return menu;
}

function showMenu(items, x, y, choose, depth) {
  const menu = buildMenu(items, x, y, choose, depth);
  document.body.append(menu);
  // Keep it on the screen.
  const r = menu.getBoundingClientRect();
  if (r.right > window.innerWidth) menu.style.left = `${Math.max(0, window.innerWidth - r.width - 2)}px`;
  if (r.bottom > window.innerHeight) menu.style.top = `${Math.max(0, window.innerHeight - r.height - 2)}px`;
  openMenus.push(menu);
  return menu;
}

function outside(e) {
  if (!openMenus.length || openMenus.some((m) => m.contains(e.target))) return;
  if (e.target.closest && e.target.closest('.menubar')) return;
  dismissMenus();
}
document.addEventListener('pointerdown', outside, true);

// Opens a popup menu at (x, y). 'choose(command)' on a choice, 'dismiss()' when the user
// closes it otherwise (Escape, a click elsewhere). Returns its element.
export function openMenu(items, x, y, { choose, dismiss }) {
  closeMenus();
  onDismiss = dismiss || null;
  return showMenu(items, x, y, choose, 0);
}

// Closes the open menus as the user does: without a choice.
export function dismissMenus() {
  const dismiss = onDismiss;
  closeMenus();
  if (dismiss) dismiss();
}

// Closes every open menu without telling anyone; with 'only', just that menu if it is one of
// them (a popup menu its program took away).
export function closeMenus(only) {
  if (only) {
    if (!openMenus.includes(only)) {
      only.remove();
      return;
    }
  }
  for (const m of openMenus) m.remove();
  openMenus = [];
  onDismiss = null;
  for (const t of document.querySelectorAll('.menubar .top.open')) t.classList.remove('open');
}

// The menu bar of a window; 'choose(command)' on a choice.
export function renderMenuBar(items, choose) {
  const bar = document.createElement('div');
  bar.className = 'menubar';
  bar.setAttribute('role', 'menubar');
  for (const item of itemList(items)) {
    if (item.separator) continue;
    const top = document.createElement('div');
    top.className = 'top';
    setCaption(top, item.text);
    if (item.grayed) top.classList.add('grayed');
    top.addEventListener('click', () => {
      const wasOpen = top.classList.contains('open');
      closeMenus();
      if (wasOpen || item.grayed) return;
      if (Array.isArray(item.children)) {
        const r = top.getBoundingClientRect();
        top.classList.add('open');
        showMenu(item.children, r.left, r.bottom, choose, 0);
      } else if (typeof item.id === 'number' && item.id) {
        choose(item.id);
      }
    });
    bar.append(top);
  }
  return bar;
}
