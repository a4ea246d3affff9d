// Web addresses a client asks to open (a link the user followed in a web view, a taskpad's link
// task) go to a new tab, with neither an opener nor a referrer: the new page cannot reach this
// one or learn its address. Only http and https, checked here as on the desktop. The address
// also stays in the taskbar for a while as a link, in case the browser blocked the tab.
const SHOWN_MS = 20000;

export function openTab(address) {
  let url;
  try {
    url = new URL(String(address));
  } catch (e) {
    return;
  }
  if (url.protocol !== 'http:' && url.protocol !== 'https:') return;
  window.open(url.href, '_blank', 'noopener,noreferrer');
  showOpened(url.href);
}

function showOpened(href) {
  const bar = document.getElementById('taskbar');
  if (!bar) return;
  for (const old of bar.querySelectorAll('.opened')) old.remove();
  const note = document.createElement('span');
  note.className = 'opened';
  note.append('Opened in a new tab: ');
  const link = document.createElement('a');
  link.href = href;
  link.target = '_blank';
  link.rel = 'noopener noreferrer';
  link.textContent = href;
  note.append(link);
  bar.append(note);
  setTimeout(() => note.remove(), SHOWN_MS);
}
