// Shared by the page's touch tests: a page on an emulated phone or tablet, its on-screen keys
// tapped by their spoken names, what its live region said, and its accessibility tree.
import { GamePage } from './page_session.mjs';

// The devices of the tests, in CSS pixels; touch ones are mobile, with two device pixels a
// CSS pixel unless they say otherwise.
export const devices = {
  phoneUpright: {viewport: {width: 390, height: 844}, touch: true},
  phoneSideways: {viewport: {width: 844, height: 390}, touch: true},
  smallPhoneUpright: {viewport: {width: 375, height: 667}, touch: true},
  smallPhoneSideways: {viewport: {width: 667, height: 375}, touch: true},
  tabletUpright: {viewport: {width: 820, height: 1180}, touch: true},
  tabletSideways: {viewport: {width: 1180, height: 820}, touch: true},
  corner: {viewport: {width: 320, height: 480}, touch: true},
  desktop: {viewport: {width: 1280, height: 800}, touch: false, scale: 1},
  desktopHiDpi: {viewport: {width: 1280, height: 800}, touch: false, scale: 2},
};

export class TouchPage extends GamePage {
  // A page of the game in a context of its own that emulates the device.
  static async openOn(browser, url, device) {
    const context = await browser.newContext({
      viewport: device.viewport, hasTouch: device.touch, isMobile: device.touch,
      deviceScaleFactor: device.scale ?? 2,
    });
    const page = await context.newPage();
    const errors = [], requests = [], logged = [];
    page.on('pageerror', (e) => errors.push(e.message));
    page.on('request', (r) => requests.push(r.url()));
    page.on("console", (m) => logged.push(m.text()));
    // Everything the live region says, in order.
    await page.addInitScript(() => {
      window.misteroSaid = [];
      addEventListener('DOMContentLoaded', () => {
        const speech = document.getElementById('speech');
        new MutationObserver(() => {
          if (speech.textContent) window.misteroSaid.push(speech.textContent);
        }).observe(speech, {childList: true, characterData: true, subtree: true});
      });
    });
    await page.goto(url);
    await page.waitForFunction(() => typeof window.misteroScreenText === 'function');
    const game = new TouchPage(page, errors, requests);
    game.context = context;
    game.logged = logged;  // what the page wrote on its console
    return game;
  }

  // Taps the middle of the page, outside the keys: what starts a game.
  async tapPage() {
    const {width, height} = this.page.viewportSize();
    await this.page.touchscreen.tap(width / 4, height / 4);
  }

  // The on-screen keys shown, each with its spoken name, its label and its box.
  shownKeys() {
    return this.page.evaluate(() => [...document.querySelectorAll('#keys button')]
        .filter((b) => b.getClientRects().length > 0)
        .map((b) => {
          const r = b.getBoundingClientRect();
          return {name: b.getAttribute('aria-label'), label: b.textContent,
                  x: r.x, y: r.y, w: r.width, h: r.height};
        }));
  }

  // Taps the keys of these spoken names, one after another, turning to another page of
  // keys when the name is not on the one shown.
  async tap(...names) {
    for (const name of names) {
      let key = (await this.shownKeys()).find((k) => k.name === name);
      for (const page of ['Lettere', 'Numeri e altri tasti', 'Risposte']) {
        if (key) break;
        const turn = (await this.shownKeys()).find((k) => k.name === page);
        if (!turn) continue;
        await this.page.touchscreen.tap(turn.x + turn.w / 2, turn.y + turn.h / 2);
        key = (await this.shownKeys()).find((k) => k.name === name);
      }
      if (!key) throw new Error(`no key "${name}" among ${JSON.stringify(await this.shownKeys())}`);
      await this.page.touchscreen.tap(key.x + key.w / 2, key.y + key.h / 2);
    }
  }

  said() {
    return this.page.evaluate(() => window.misteroSaid.slice());
  }

  // Every name and value in the page's accessibility tree, as a screen reader finds them.
  async accessibleTexts() {
    this.cdp ??= await this.context.newCDPSession(this.page);
    const {nodes} = await this.cdp.send('Accessibility.getFullAXTree');
    return nodes.filter((n) => !n.ignored).map((n) => ({
      role: n.role?.value, name: String(n.name?.value ?? ''), value: String(n.value?.value ?? ''),
    }));
  }
}
