// Lets the site work without its server once a page of it has been opened:
// the service worker (sw.js) keeps a copy of every file of this build and
// answers from it when the server cannot be reached. Browsers run service
// workers only in a secure context (https, or this machine's loopback);
// elsewhere the pages work as before, online only.
if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register(new URL('../sw.js', import.meta.url))
    .catch((error) => console.warn(`The site will not work offline: ${error?.message ?? error}`));
}
