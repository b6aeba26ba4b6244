// A picture of the page in headless Chromium: a one-player game at its first movement question.
// Usage: node tests/web/screenshot.mjs OUT.png [WIDTHxHEIGHT] [touch]   (make web first)
// With "touch" the page is on an emulated phone or tablet (two device pixels a CSS pixel),
// played by taps on its own keys.
import { GamePage, launch, serve } from './lib/page_session.mjs';
import { TouchPage } from './lib/touch.mjs';

const [out = 'web.png', size = '1440x1080', mode = ''] = process.argv.slice(2);
const [width, height] = size.split('x').map(Number);
const server = await serve();
const browser = await launch();
try {
  if (mode === 'touch') {
    const game = await TouchPage.openOn(browser, server.url, {viewport: {width, height}, touch: true});
    await game.tapPage();
    await game.tap('1');
    await game.waitFor('INSERIMENTO CODICI SEGRETI');
    await game.tap('A', 'B');
    await game.waitFor('inserisci il tuo codice segreto.');
    await game.tap('A', 'B');
    await game.waitFor('Vuoi lasciare questa stanza');
    await game.page.waitForTimeout(100);
    await game.page.screenshot({path: out});
  } else {
    const game = await GamePage.open(browser, server.url, {width, height});
    await game.press('x', '1');
    await game.waitFor('INSERIMENTO CODICI SEGRETI');
    await game.press('a', 'b');
    await game.waitFor('inserisci il tuo codice segreto.');
    await game.press('a', 'b');
    await game.waitFor('Vuoi lasciare questa stanza');
    await game.page.waitForTimeout(100);
    await game.page.screenshot({path: out});
  }
} finally {
  await browser.close();
  server.close();
}
