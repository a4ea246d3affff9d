// Dragging a tree item onto another: pressing the mouse on an item's label and moving it a few
// pixels starts a drag; the item under the pointer when the button is released is the target,
// and the client hears of one drop. The page moves nothing itself: what a drop does is the
// client's decision. Escape, or releasing anywhere but on another item of the same tree,
// cancels. State lives here rather than in the tree's element, which an update may replace
// in the middle of a drag.
import { sendInput } from './input.js';

// How far the pointer moves before a press becomes a drag, so a click stays a click.
const THRESHOLD = 6;

let drag = null;  // { client, handle, item, x, y, ghost, target }
let swallowClick = false;

// Makes the labels of a tree element draggable; ctx names the client and the tree's handle.
export function enableTreeDrag(view, ctx) {
  view.addEventListener('pointerdown', (e) => {
    if (e.button !== 0 || e.ctrlKey || e.shiftKey || e.metaKey) return;
    const label = e.target.closest('.label');
    if (!label || !view.contains(label)) return;
    finish(false);
    drag = { client: ctx.client, handle: ctx.handle, item: Number(label.dataset.item),
             text: label.textContent, x: e.clientX, y: e.clientY, ghost: null, target: null };
  });
}

// The item of the same tree under the pointer, other than the dragged one.
function targetAt(x, y) {
  const hit = document.elementFromPoint(x, y);
  const node = hit && hit.closest ? hit.closest('.treeview .node') : null;
  const label = node && node.querySelector('.label');
  const tree = node && node.closest('.treeview');
  const win = tree && tree.closest('.window');
  if (!label || !win || win.classList.contains('blocked')) return null;
  if (Number(tree.dataset.handle) !== drag.handle || Number(win.dataset.client) !== drag.client) return null;
  const item = Number(label.dataset.item);
  return item && item !== drag.item ? { item, label } : null;
}

function mark(target) {
  for (const el of document.querySelectorAll('.treeview .label.drop-target')) el.classList.remove('drop-target');
  if (target) target.label.classList.add('drop-target');
}

function finish(drop) {
  if (!drag) return;
  const d = drag;
  drag = null;
  if (d.ghost) {
    d.ghost.remove();
    document.body.classList.remove('dragging');
    mark(null);
    // The button's release on another element ends in a click; it is part of the drag.
    swallowClick = true;
    setTimeout(() => { swallowClick = false; }, 0);
  }
  if (drop && d.ghost && d.target) {
    sendInput(d.client, { kind: 'drop', handle: d.handle, item: d.item, target: d.target.item });
  }
}

document.addEventListener('pointermove', (e) => {
  if (!drag) return;
  // Released outside the page: no pointerup came.
  if (!(e.buttons & 1)) {
    finish(false);
    return;
  }
  if (!drag.ghost) {
    if (Math.hypot(e.clientX - drag.x, e.clientY - drag.y) < THRESHOLD) return;
    drag.ghost = document.createElement('div');
    drag.ghost.className = 'drag-ghost';
    drag.ghost.textContent = drag.text;
    document.body.append(drag.ghost);
    document.body.classList.add('dragging');
  }
  drag.ghost.style.left = `${e.clientX + 12}px`;
  drag.ghost.style.top = `${e.clientY + 8}px`;
  drag.target = targetAt(e.clientX, e.clientY);
  drag.ghost.classList.toggle('refused', !drag.target);
  mark(drag.target);
}, true);

document.addEventListener('pointerup', (e) => {
  if (!drag) return;
  if (drag.ghost) drag.target = targetAt(e.clientX, e.clientY);
  finish(true);
}, true);

document.addEventListener('pointercancel', () => finish(false), true);

document.addEventListener('click', (e) => {
  if (!swallowClick) return;
  swallowClick = false;
  e.stopPropagation();
  e.preventDefault();
}, true);

window.addEventListener('keydown', (e) => {
  if (!drag || !drag.ghost || e.key !== 'Escape') return;
  e.stopPropagation();
  e.preventDefault();
  finish(false);
}, true);
