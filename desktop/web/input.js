// The user's input goes to the desktop in the order it happened: one request at a time,
// whatever piled up meanwhile in the next one. Typed text is not kept once it is sent.
const queue = [];
let sending = false;
const listeners = new Set();

export function sendInput(client, event) {
  queue.push({ client, event });
  pump();
}

// Called with the number of requests still in flight after each one ends.
export function onInputIdle(fn) {
  listeners.add(fn);
}

export function inputPending() {
  return sending || queue.length > 0;
}

async function pump() {
  if (sending || queue.length === 0) return;
  sending = true;
  const batch = queue.splice(0, queue.length);
  try {
    await fetch('/input', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ events: batch }),
      cache: 'no-store',
      credentials: 'same-origin',
    });
  } catch (e) {
    // The desktop is gone; the event stream reports that.
  }
  batch.length = 0;
  sending = false;
  if (queue.length > 0) {
    pump();
  } else {
    for (const fn of listeners) fn();
  }
}
