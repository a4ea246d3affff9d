// The message box icons, drawn as vector pictures.
const NS = 'http://www.w3.org/2000/svg';

function svgEl(name, attrs) {
  const el = document.createElementNS(NS, name);
  for (const [k, v] of Object.entries(attrs)) el.setAttribute(k, String(v));
  return el;
}

export function messageIcon(kind) {
  const svg = svgEl('svg', { viewBox: '0 0 32 32', width: 32, height: 32, class: 'icon' });
  svg.setAttribute('aria-label', kind);
  const text = (t, fill, size = 20) => {
    const el = svgEl('text', {
      x: 16, y: 23, 'text-anchor': 'middle', 'font-size': size,
      'font-family': 'Georgia, "DejaVu Serif", serif', 'font-weight': 'bold', fill,
    });
    el.textContent = t;
    return el;
  };
  switch (kind) {
    case 'error':
      svg.append(svgEl('circle', { cx: 16, cy: 16, r: 14, fill: '#d9362b', stroke: '#8f1d15', 'stroke-width': 1 }),
                 svgEl('path', { d: 'M10 10 L22 22 M22 10 L10 22', stroke: '#fff', 'stroke-width': 3.5, 'stroke-linecap': 'round' }));
      break;
    case 'warning':
      svg.append(svgEl('path', { d: 'M16 2 L30.5 28.5 H1.5 Z', fill: '#f6c341', stroke: '#a57a05', 'stroke-width': 1, 'stroke-linejoin': 'round' }),
                 text('!', '#222', 19));
      break;
    case 'information':
      svg.append(svgEl('circle', { cx: 16, cy: 16, r: 14, fill: '#2f6fd0', stroke: '#1b4a94', 'stroke-width': 1 }),
                 text('i', '#fff'));
      break;
    case 'question':
      svg.append(svgEl('circle', { cx: 16, cy: 16, r: 14, fill: '#2f6fd0', stroke: '#1b4a94', 'stroke-width': 1 }),
                 text('?', '#fff'));
      break;
    default:
      return null;
  }
  return svg;
}
