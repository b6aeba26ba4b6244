// A picture of the page in headless Chromium: a one-player game at its first movement question.
// Usage: node tests/web/screenshot.mjs OUT.png [WIDTHxHEIGHT]   (make web first)
import { GamePage, launch, serve } from './lib/page_session.mjs';

const [out = 'web.png', size = '1440x1080'] = process.argv.slice(2);
const [width, height] = size.split('x').map(Number);
const server = await serve();
const browser = await launch();
try {
  const game = await GamePage.open(browser, server.url, {width, height});
  await game.press('x', '1');
  await game.waitFor('INSERIMENTO CODICI SEGRETI');
  await game.press('a', 'b');
  await game.waitFor('inserisci il tuo codice segreto.');
  await game.press('a', 'b');
  await game.waitFor('Vuoi lasciare questa stanza');
  await game.page.waitForTimeout(100);
  await game.page.screenshot({path: out});
} finally {
  await browser.close();
  server.close();
}
