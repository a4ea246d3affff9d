// The splitter of a frame window: the gap right of its tree view (the scope pane) can be
// dragged to give the tree or the panes beside it more room. Only the page moves the panes; the
// program keeps its own layout, so its later changes simply redraw the frame with the same split.

const MIN_TREE = 80;   // pixels the tree keeps
const MIN_RIGHT = 160; // pixels each pane beside it keeps

// Where a placed control is, in pixels.
function boxOf(el) {
  const n = (v) => parseFloat(v) || 0;
  return { el, x: n(el.style.left), y: n(el.style.top), w: n(el.style.width), h: n(el.style.height) };
}

// Adds a splitter to a frame's client area 'body'. 'tree' is its placed tree view element,
// 'placed' every placed control; the panes beside the tree are those right of it within its
// height. 'offset' is how far the user moved the splitter before; 'remember(offset)' keeps a new
// one. Returns the splitter element, or null when nothing is beside the tree.
export function addSplitter(body, tree, placed, offset, remember) {
  const t = boxOf(tree);
  const edge = t.x + t.w;
  const within = (b) => b.y >= t.y - 1 && b.y + b.h <= t.y + t.h + 1;
  const boxes = placed.filter((el) => el !== tree).map(boxOf).filter(within);
  const left = [t, ...boxes.filter((b) => b.x + b.w <= edge)];
  const right = boxes.filter((b) => b.x >= edge);
  if (!right.length) return null;
  const gap = Math.max(4, Math.min(...right.map((b) => b.x)) - edge);
  const lowest = MIN_TREE - t.w;
  const highest = Math.min(...right.map((b) => b.w)) - MIN_RIGHT;

  const bar = document.createElement('div');
  bar.className = 'splitter';
  bar.style.top = `${t.y}px`;
  bar.style.height = `${t.h}px`;
  bar.style.width = `${gap}px`;
  body.append(bar);

  const apply = (d) => {
    const by = Math.round(Math.max(lowest, Math.min(highest, d)));
    for (const b of left) b.el.style.width = `${b.w + by}px`;
    for (const b of right) {
      b.el.style.left = `${b.x + by}px`;
      b.el.style.width = `${b.w - by}px`;
    }
    bar.style.left = `${edge + by}px`;
    return by;
  };
  let current = apply(offset || 0);

  bar.addEventListener('pointerdown', (e) => {
    if (e.button !== 0) return;
    e.preventDefault();
    const startX = e.clientX, start = current;
    bar.setPointerCapture(e.pointerId);
    bar.classList.add('dragging');
    const move = (m) => { current = apply(start + m.clientX - startX); };
    const up = () => {
      bar.classList.remove('dragging');
      bar.removeEventListener('pointermove', move);
      bar.removeEventListener('pointerup', up);
      bar.removeEventListener('pointercancel', up);
      remember(current);
    };
    bar.addEventListener('pointermove', move);
    bar.addEventListener('pointerup', up);
    bar.addEventListener('pointercancel', up);
  });
  return bar;
}
