// Registers the service worker that keeps the page's files, so that the game plays offline
// and loads without the network after the first visit. Only a page served over http(s) can
// have one; opened from disk the page goes without.
if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
  // After the load, so that the worker's own download of the files does not delay the game's.
  window.addEventListener('load', function() {
    // A page that cannot keep its files (private windows, storage turned off) still plays.
    navigator.serviceWorker.register('sw.js').catch(function() {});
  });
}
