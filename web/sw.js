// The page's service worker: it keeps every file of one build in a cache named after that
// build, serves those files from it before the network, and drops the caches of older builds.
// The build (tools/web/make_site.py) fills in the two lines below.
const cacheName = 'mistero-@BUILD_HASH@';
const files = ['@SITE_FILES@'];  // [name, subresource integrity] of each of the site's files

// Each file's address, without query or fragment (nothing on this site reads them), to its
// name; the folder itself is its index.html.
const scope = new URL('./', self.location).href;
const names = new Map(files.map(([name]) => [new URL(name, scope).href, name]));
names.set(scope, 'index.html');

self.addEventListener('install', (event) => {
  // Past the browser's HTTP cache, and checked against this build's digests, so that the
  // cache never holds a file of another build; a mismatch fails the install, and the next
  // visit tries again.
  const requests =
      files.map(([name, integrity]) => new Request(name, {cache: 'reload', integrity}));
  event.waitUntil(caches.open(cacheName)
                      .then((cache) => cache.addAll(requests))
                      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  const older = (key) => key.startsWith('mistero-') && key !== cacheName;
  event.waitUntil(caches.keys()
                      .then((keys) => Promise.all(keys.filter(older).map((k) => caches.delete(k))))
                      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  url.search = '';
  url.hash = '';
  const name = request.method === 'GET' && names.get(url.href);
  // Anything else goes to the network as if there were no worker.
  if (!name) return;
  event.respondWith(caches.open(cacheName)
                        .then((cache) => cache.match(name))
                        .then((response) => response || fetch(request)));
});
