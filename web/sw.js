// The site's service worker. It keeps every file of one build of the site in
// a cache of that build, and answers from there a request that the server
// cannot answer (no network, the server stopped), so that the pages, the
// engine and the census's workers run offline once a page has been opened.
// While the server answers, the pages get its files as it serves them: a
// rebuilt site is seen at the next load, and a page never mixes the files
// of two builds, online (all from the server) or offline (all from one
// build's cache).
//
// scripts/web.sh writes the build's files and a digest of them into the two
// lines below. Any change to the site changes the digest and so this file,
// which browsers then install anew, with the new build's cache; the new
// worker takes over once no page of the old build is open, and then removes
// the old build's cache.
const SiteFiles = [];
const SiteVersion = 'unbuilt';

const CachePrefix = 'gapeaks-site-';
const CacheName = CachePrefix + SiteVersion;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CacheName);
    // The folder's own address serves index.html.
    await cache.addAll(['./', ...SiteFiles]);
    // No skipWaiting: a newer build's worker waits until no page of this
    // build is open, so that an open page never takes the newer build's
    // files from it once the server is gone.
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(CachePrefix) && name !== CacheName) {
        await caches.delete(name);
      }
    }
    await self.clients.claim();
  })());
});

// Whether the server still serves this build. A file of the site that it
// answers with other bytes than this build's copy, or that this build does
// not have, shows that it serves another build: this build's copy is then
// thrown away, so that a page of that other build, loaded while this worker
// still answers, never takes a file of this one once the server is gone.
// Until its files agree or differ, no page gets this build's copy.
let checked = Promise.resolve();
const sitePaths = new Set(['./', ...SiteFiles].map((file) => new URL(file, self.location).pathname));

function sameBytes(a, b) {
  if (a.byteLength !== b.byteLength) {
    return false;
  }
  const x = new Uint8Array(a);
  const y = new Uint8Array(b);
  return x.every((byte, i) => byte === y[i]);
}

async function checkBuild(request, answer) {
  const kept = await caches.match(request, { cacheName: CacheName, ignoreSearch: true });
  if (!kept || !sameBytes(await kept.arrayBuffer(), await answer.arrayBuffer())) {
    await caches.delete(CacheName);
  }
}

// The server's answer, whatever it is; the build's copy only when there is
// no answer at all. A page's address is looked up without its query, which
// only the page reads.
self.addEventListener('fetch', (event) => {
  const { request } = event;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) {
    return;
  }
  event.respondWith(fetch(request).then((answer) => {
    if (answer.ok && sitePaths.has(url.pathname)) {
      const check = checked.then(() => checkBuild(request, answer.clone()));
      checked = check.catch(() => {});
      event.waitUntil(checked);
    }
    return answer;
  }, async (failure) => {
    await checked;
    const kept = await caches.match(request, { cacheName: CacheName, ignoreSearch: true });
    if (kept) {
      return kept;
    }
    throw failure;
  }));
});
