// The served folder and the single file: the folder holds only the site's files and the page
// asks for nothing else; the service worker keeps them so that a reload plays offline, and a
// new build replaces the kept one; the single file plays from disk with everything inside.
// The worker's tests play the tests' copy of the site, which reads the screen's text; the
// folder's files and the single file are those that ship.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';

import { GamePage, launch, pageDir, pictureBecomes, serve, shippedDir, singleFile, sourceDir }
  from './lib/page_session.mjs';

const siteFiles = ['index.html', 'install.js', 'manifest.webmanifest', 'mistero-128.png',
                   'mistero-256.png', 'mistero-32.png', 'mistero-48.png', 'mistero.js',
                   'mistero.wasm', 'page.css', 'speaker-worklet.js', 'sw.js'];
const tools = path.join(sourceDir, 'tools/web');

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser?.close();
});

// The game in a context of its own (a service worker lives as long as its context), with
// every request the context makes, the worker's included, from before the first.
async function openGame(url, ready = () => typeof window.misteroScreenText === 'function') {
  const context = await browser.newContext({serviceWorkers: 'allow',
                                             viewport: {width: 720, height: 540}});
  const requests = [];
  context.on('request', (r) => requests.push({url: r.url(), worker: !!r.serviceWorker()}));
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(url);
  await page.waitForFunction(ready);
  return {context, game: new GamePage(page, errors, []), requests};
}

// From the first key to the first player's code check.
async function playToCodeCheck(game) {
  await game.press('x', '1');
  await game.waitFor('INSERIMENTO CODICI SEGRETI');
  await game.press('a', 'b');
  await game.waitFor('Giocatore numero 1 inserisci il tuo codice segreto.');
}

// Until the service worker of the page's build controls it.
async function controlled(page) {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
}

// Until the page's origin holds exactly these caches.
async function cachesBecome(page, names, timeout = 15000) {
  const end = Date.now() + timeout;
  for (;;) {
    const keys = await page.evaluate(() => caches.keys());
    if (JSON.stringify(keys) === JSON.stringify(names)) return;
    if (Date.now() > end) assert.fail(`the caches are ${keys}, not ${names}`);
    await page.waitForTimeout(100);
  }
}

const cacheOf = (site) => /'(mistero-[0-9a-f]{16})'/.exec(
    fs.readFileSync(path.join(site, 'sw.js'), 'utf8'))?.[1];

// The files the built worker keeps, as it lists them: [name, integrity].
function workerFiles(site) {
  const text = fs.readFileSync(path.join(site, 'sw.js'), 'utf8');
  return [...text.matchAll(/\['([^']+)', '(sha256-[^']+)'\]/g)].map((m) => [m[1], m[2]]);
}

// A PNG's width and height, from its header.
const pngSize = (file) => {
  const b = fs.readFileSync(file);
  return `${b.readUInt32BE(16)}x${b.readUInt32BE(20)}`;
};

test('the served folder holds the site\'s files and nothing else, all kept by the worker', () => {
  for (const site of [shippedDir, pageDir]) {
    assert.deepEqual(fs.readdirSync(site).sort(), siteFiles, site);
    const kept = workerFiles(site);
    assert.deepEqual(kept.map(([name]) => name).sort(), siteFiles.filter((f) => f !== 'sw.js'));
    for (const [name, integrity] of kept) {
      const digest = crypto.createHash('sha256').update(fs.readFileSync(path.join(site, name)));
      assert.equal(integrity, `sha256-${digest.digest('base64')}`, name);
    }
    assert.match(cacheOf(site) ?? '', /^mistero-[0-9a-f]{16}$/);
  }
  // The tests' copy differs from the site that ships in its program only.
  for (const name of siteFiles.filter((f) => !/^(mistero\.(js|wasm)|sw\.js)$/.test(f))) {
    assert.ok(fs.readFileSync(path.join(pageDir, name)).equals(
        fs.readFileSync(path.join(shippedDir, name))), name);
  }

  // The manifest's icons are in the folder at the sizes it gives.
  const manifest = JSON.parse(fs.readFileSync(path.join(shippedDir, 'manifest.webmanifest'),
                                              'utf8'));
  for (const icon of manifest.icons) {
    assert.equal(icon.type, 'image/png', icon.src);
    assert.equal(pngSize(path.join(shippedDir, icon.src)), icon.sizes, icon.src);
  }
});

test('a first visit asks for the site\'s files only, and the page can be installed', async () => {
  const server = await serve();
  const {context, game, requests} = await openGame(server.url);
  try {
    await controlled(game.page);
    await playToCodeCheck(game);
    const name = (u) => {
      const url = new URL(u);
      assert.equal(url.origin, new URL(server.url).origin, u);
      return url.pathname === '/' ? 'index.html' : url.pathname.slice(1);
    };
    const fromPage = new Set(requests.filter((r) => !r.worker).map((r) => name(r.url)));
    const fromWorker = requests.filter((r) => r.worker).map((r) => name(r.url)).sort();
    assert.deepEqual([...fromPage].filter((f) => !siteFiles.includes(f)), []);
    assert.deepEqual(fromWorker, siteFiles);  // its own script and each file it keeps, once
    assert.deepEqual(game.errors, []);

    // Chromium would offer to install it; only playwright's private window stands in the way.
    const cdp = await context.newCDPSession(game.page);
    const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors.filter((e) => e.errorId !== 'in-incognito'), []);
  } finally {
    await context.close();
    server.close();
  }
});

test('once the worker has the files, a reload with no network plays', async () => {
  const server = await serve();
  const {context, game} = await openGame(server.url);
  try {
    await controlled(game.page);
    // No network and no server: whatever loads comes from the worker's cache.
    server.close();
    await context.setOffline(true);
    await game.page.reload();
    await game.page.waitForFunction(() => typeof window.misteroScreenText === 'function');
    await playToCodeCheck(game);
    assert.equal(await game.page.evaluate(() => getComputedStyle(document.body).backgroundColor),
                 'rgb(0, 0, 0)', 'the style sheet came from the cache too');
    assert.deepEqual(game.errors, []);
  } finally {
    await context.close();
  }
});

test('a new build on the server replaces the kept one at the next visit', async () => {
  const served = fs.mkdtempSync(path.join(os.tmpdir(), 'mistero-site-'));
  const staged = fs.mkdtempSync(path.join(os.tmpdir(), 'mistero-build-'));
  fs.cpSync(pageDir, served, {recursive: true});
  // The first build an hour old: the server stamps files to the second, and the browser asks
  // whether the worker changed by that stamp.
  const hourAgo = new Date(Date.now() - 3600e3);
  for (const name of fs.readdirSync(served)) {
    fs.utimesSync(path.join(served, name), hourAgo, hourAgo);
  }
  const server = await serve(served);
  const {context, game} = await openGame(server.url);
  try {
    await controlled(game.page);
    const first = cacheOf(served);
    assert.deepEqual(await game.page.evaluate(() => caches.keys()), [first]);

    // The next build, made by the build's own step from changed files.
    const files = workerFiles(served).map(([name]) => name);
    for (const name of files) fs.copyFileSync(path.join(served, name), path.join(staged, name));
    fs.appendFileSync(path.join(staged, 'mistero.js'), '\nwindow.misteroNextBuild = 2;\n');
    const index = fs.readFileSync(path.join(staged, 'index.html'), 'utf8');
    fs.writeFileSync(path.join(staged, 'index.html'),
                     index.replace('</head>', '<meta name="next-build" content="2">\n</head>'));
    execFileSync('python3', [path.join(tools, 'make_site.py'), served,
                             path.join(sourceDir, 'web/sw.js'),
                             ...files.map((name) => `${name}=${path.join(staged, name)}`)]);
    const second = cacheOf(served);
    assert.notEqual(second, first);

    // This visit still runs the kept build, while the new worker takes its place.
    await game.page.reload();
    await cachesBecome(game.page, [second]);
    await game.page.reload();
    await game.page.waitForFunction(() => typeof window.misteroScreenText === 'function');
    assert.deepEqual(await game.page.evaluate(() => ({
      script: window.misteroNextBuild,
      page: document.querySelector('meta[name="next-build"]')?.content,
    })), {script: 2, page: '2'});
    await playToCodeCheck(game);
    assert.deepEqual(game.errors, []);
  } finally {
    await context.close();
    server.close();
    fs.rmSync(served, {recursive: true, force: true});
    fs.rmSync(staged, {recursive: true, force: true});
  }
});

test('the single file plays from disk and asks for nothing', async () => {
  const {context, game, requests} = await openGame(
      pathToFileURL(singleFile).href,
      () => document.getElementById('screen').width > 0 && performance.getEntriesByName(
          'mistero-ready').length > 0);
  try {
    // It has no hooks: its keys are seen on its picture, help page 1 as the renderer draws it.
    await game.press('x', '1', 'a', 'b', 'a', 'b', 'F1');
    assert.equal(await pictureBecomes(game), null, 'help page 1');
    assert.deepEqual(requests.map((r) => r.url).filter((u) => !u.startsWith('data:')),
                     [pathToFileURL(singleFile).href]);
    assert.match(await game.page.evaluate(() => document.querySelector('link[rel~="icon"]').href),
                 /^data:image\/png;base64,/);
    assert.deepEqual(game.errors, []);
  } finally {
    await context.close();
  }
});

// The inlining itself, on a small page: text that would end an element early stays inside
// it, and a policy against inline scripts is left out.
test('the single file\'s inlining keeps each script and style whole', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'mistero-single-'));
  const write = (name, text) => fs.writeFileSync(path.join(dir, name), text);
  write('index.html', `<!doctype html>
<html><head>
<meta http-equiv="Content-Security-Policy" content="script-src 'self'">
<link rel="icon" href="icon.png">
<link rel="manifest" href="app.webmanifest">
<link rel="stylesheet" href="look.css">
</head><body><p id="p"></p>
<script src="tricky.js"></script>
<script src="register.js"></script>
</body></html>
`);
  write('tricky.js', `// </script> in a comment
window.texts = ['</script>', '<!--<script>', '</SCRIPT >', /<\\/script>/u.source];
window.after = true;
`);
  write('look.css', '#p::after { content: "</style>"; }\n#p { color: rgb(1, 2, 3); }\n');
  fs.copyFileSync(path.join(pageDir, 'mistero-32.png'), path.join(dir, 'icon.png'));
  const make = (out, ...files) => execFileSync(
      'python3', [path.join(tools, 'make_single_file.py'), path.join(dir, out),
                  path.join(dir, 'index.html'), ...files], {stdio: 'pipe'});
  const context = await browser.newContext();
  try {
    make('one.html', 'tricky.js=' + path.join(dir, 'tricky.js'), 'register.js=',
         'look.css=' + path.join(dir, 'look.css'), 'icon.png=' + path.join(dir, 'icon.png'),
         'app.webmanifest=');
    const page = await context.newPage();
    const requests = [];
    page.on('request', (r) => requests.push(r.url()));
    await page.goto(pathToFileURL(path.join(dir, 'one.html')).href);
    assert.deepEqual(await page.evaluate(() => ({
      texts: window.texts,
      after: window.after,
      content: getComputedStyle(document.getElementById('p'), '::after').content,
      color: getComputedStyle(document.getElementById('p')).color,
      scripts: document.scripts.length,
    })), {texts: ['</script>', '<!--<script>', '</SCRIPT >', '<\\/script>'], after: true,
          content: '"</style>"', color: 'rgb(1, 2, 3)', scripts: 1});
    assert.deepEqual(requests.filter((u) => !u.startsWith('data:')),
                     [pathToFileURL(path.join(dir, 'one.html')).href]);

    // A file the page names that the build neither inlines nor leaves out stops it.
    assert.throws(() => make('two.html', 'tricky.js=' + path.join(dir, 'tricky.js'),
                             'look.css=' + path.join(dir, 'look.css'), 'icon.png=',
                             'app.webmanifest='),
                  (e) => /would still load register\.js/.test(e.stderr.toString()));
  } finally {
    await context.close();
    fs.rmSync(dir, {recursive: true, force: true});
  }
});
