// Captions with access keys: '&' marks the key, '&&' is a literal ampersand.

// Splits a caption into its visible text and its access key (lower case, or '').
export function parseCaption(text) {
  const s = String(text ?? '');
  let visible = '';
  let key = '';
  let keyAt = -1;
  for (let i = 0; i < s.length; i++) {
    const ch = s[i];
    if (ch === '&' && i + 1 < s.length) {
      const next = s[i + 1];
      if (next === '&') {
        visible += '&';
      } else {
        if (keyAt < 0) {
          keyAt = visible.length;
          key = next.toLowerCase();
        }
        visible += next;
      }
      i++;
      continue;
    }
    if (ch === '&') continue;  // a trailing '&' shows nothing
    visible += ch;
  }
  return { visible, key, keyAt };
}

// Fills an element with a caption, underlining the access key.
export function setCaption(el, text, { prefix = true } = {}) {
  el.textContent = '';
  if (!prefix) {
    el.textContent = String(text ?? '');
    return '';
  }
  const { visible, key, keyAt } = parseCaption(text);
  if (keyAt < 0) {
    el.textContent = visible;
    return '';
  }
  el.append(document.createTextNode(visible.slice(0, keyAt)));
  const u = document.createElement('u');
  u.className = 'key';
  u.textContent = visible[keyAt];
  el.append(u, document.createTextNode(visible.slice(keyAt + 1)));
  return key;
}

export function plainCaption(text) {
  return parseCaption(text).visible;
}
