// Pictures that clients push: icons, bitmaps and image strips, as bytes in base64. Files the
// browser can read (PNG, GIF, JPEG, ICO, BMP) are shown as they are; a packed bitmap without
// its file header gets one. Strips have a mask colour that is made transparent.

const cache = new Map();  // base64 + mask -> Promise<url | null>

function bytesOf(base64) {
  try {
    const raw = atob(base64);
    const out = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; i++) out[i] = raw.charCodeAt(i);
    return out;
  } catch (e) {
    return null;
  }
}

function le32(b, at) {
  return (b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (b[at + 3] << 24)) >>> 0;
}
function le16(b, at) {
  return b[at] | (b[at + 1] << 8);
}

// The bytes as a file a browser can read, with its type; null when they are nothing known.
function asImageFile(b) {
  if (b.length >= 8 && b[0] === 0x89 && b[1] === 0x50 && b[2] === 0x4e && b[3] === 0x47) {
    return { bytes: b, type: 'image/png' };
  }
  if (b.length >= 6 && b[0] === 0x47 && b[1] === 0x49 && b[2] === 0x46) return { bytes: b, type: 'image/gif' };
  if (b.length >= 3 && b[0] === 0xff && b[1] === 0xd8) return { bytes: b, type: 'image/jpeg' };
  if (b.length >= 6 && b[0] === 0 && b[1] === 0 && b[2] === 1 && b[3] === 0) return { bytes: b, type: 'image/x-icon' };
  if (b.length >= 2 && b[0] === 0x42 && b[1] === 0x4d) return { bytes: b, type: 'image/bmp' };
  // A packed device-independent bitmap: put a file header before it.
  if (b.length >= 16) {
    const headerSize = le32(b, 0);
    if (headerSize !== 12 && headerSize < 40) return null;
    let bitCount, colours = 0, paletteEntry = 4, masks = 0;
    if (headerSize === 12) {
      bitCount = le16(b, 10);
      paletteEntry = 3;
    } else {
      bitCount = le16(b, 14);
      colours = le32(b, 32);
      if (le32(b, 16) === 3 && headerSize === 40) masks = 12;  // bit fields after the header
    }
    if (colours === 0 && bitCount <= 8) colours = 1 << bitCount;
    const offset = 14 + headerSize + masks + colours * paletteEntry;
    const size = 14 + b.length;
    const file = new Uint8Array(size);
    file.set([0x42, 0x4d, size & 255, (size >> 8) & 255, (size >> 16) & 255, (size >>> 24) & 255,
              0, 0, 0, 0, offset & 255, (offset >> 8) & 255, (offset >> 16) & 255, (offset >>> 24) & 255]);
    file.set(b, 14);
    return { bytes: file, type: 'image/bmp' };
  }
  return null;
}

function loadImage(url) {
  return new Promise((resolve) => {
    const img = new Image();
    img.onload = () => resolve(img);
    img.onerror = () => resolve(null);
    img.src = url;
  });
}

// A URL for the picture, with the mask colour (0x00BBGGRR) transparent when one is given.
export function pictureUrl(base64, mask = null) {
  const key = `${mask}:${base64}`;
  if (cache.has(key)) return cache.get(key);
  const promise = (async () => {
    const b = bytesOf(base64 || '');
    const file = b && asImageFile(b);
    if (!file) return null;
    const url = URL.createObjectURL(new Blob([file.bytes], { type: file.type }));
    if (mask === null || mask === undefined) return url;
    const img = await loadImage(url);
    if (!img || !img.naturalWidth) return url;
    const canvas = document.createElement('canvas');
    canvas.width = img.naturalWidth;
    canvas.height = img.naturalHeight;
    const ctx = canvas.getContext('2d');
    ctx.drawImage(img, 0, 0);
    const data = ctx.getImageData(0, 0, canvas.width, canvas.height);
    const r = mask & 255, g = (mask >> 8) & 255, bl = (mask >> 16) & 255;
    const px = data.data;
    for (let i = 0; i < px.length; i += 4) {
      if (px[i] === r && px[i + 1] === g && px[i + 2] === bl) px[i + 3] = 0;
    }
    ctx.putImageData(data, 0, 0);
    const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
    URL.revokeObjectURL(url);
    return blob ? URL.createObjectURL(blob) : null;
  })().catch(() => null);
  cache.set(key, promise);
  return promise;
}

// An element showing image 'index' of an image list ({cx, cy, strips}); an empty one of the
// same size when the list has no such image.
export function listImage(list, index) {
  const span = document.createElement('span');
  span.className = 'img';
  if (!list || typeof list !== 'object') return span;
  const cx = Number(list.cx) || 16, cy = Number(list.cy) || 16;
  span.style.width = `${cx}px`;
  span.style.height = `${cy}px`;
  const strips = Array.isArray(list.strips) ? list.strips : [];
  const strip = strips.find((s) => s && index >= s.first && index < s.first + s.count);
  if (!strip || typeof strip.bitmap !== 'string') return span;
  const offset = (index - strip.first) * cx;
  pictureUrl(strip.bitmap, typeof strip.mask === 'number' ? strip.mask >>> 0 : null).then((url) => {
    if (!url) return;
    span.style.backgroundImage = `url("${url}")`;
    span.style.backgroundPosition = `${-offset}px 0px`;
  });
  return span;
}
