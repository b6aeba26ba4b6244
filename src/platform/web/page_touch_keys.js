// The page's on-screen keys, for a finger or a screen reader: the keys the question accepts
// first, the letters and the digits a tap away; their place beside or below the picture.
const MisteroTouch = {
  shown: false,       // the on-screen keys are shown
  board: null,        // their element
  area: null,         // their area, when shown: {x, y, w, h, cell, under}
  pressed: null,      // the key under a finger that is down
  lastPressed: null,  // when a pointer last pressed a key
  page: 0,            // the keys shown: 0 the answers, 1 the letters, 2 the digits and the rest
  // The most cells a page of keys takes (a wide key takes two), with one to spare for a
  // hole a wide key may leave: the layout keeps room for them all.
  mostKeys: 34,

  // The size of a key with its gap: 48 px on a phone, more on a tablet, up to 72.
  cell(a) {
    return Math.max(48, Math.min(72, Math.floor(Math.min(a.w, a.h) / 10)));
  },

  // Where the keys go, beside or below the picture, whichever leaves the larger picture:
  // {box: the picture's area, keys: the keys' area}. The keys' area has room for the
  // fullest page of keys; the picture takes what is left. Below the picture, the picture
  // stands in the middle of what the fullest page leaves free.
  arrange(a, below) {
    var T = MisteroTouch, cell = T.cell(a);
    var columns = Math.max(1, Math.floor(a.w / cell));
    var rows = Math.ceil(T.mostKeys / columns);
    var s = Math.max(0, Math.min(a.w / 4, (a.h - rows * cell - below) / 3));
    var high = Math.floor(s * 3), free = a.h - high - below;
    var used = Math.min(free, rows * T.rowHeight(free, rows, cell));
    var top = a.y + Math.floor((free - used) / 2);
    var keysTop = top + high + below;
    var under = {s: s, box: {x: a.x, y: top, w: a.w, h: high},
                 keys: {x: a.x, y: keysTop, w: a.w, h: a.y + a.h - keysTop, cell: cell,
                        under: true}};
    rows = Math.max(1, Math.floor(a.h / cell));
    columns = Math.ceil(T.mostKeys / rows);
    s = Math.max(0, Math.min((a.w - columns * cell) / 4, (a.h - below) / 3));
    var wide = Math.floor(s * 4);
    var beside = {s: s, box: {x: a.x, y: a.y, w: wide, h: a.h - below},
                  keys: {x: a.x + wide, y: a.y, w: a.w - wide, h: a.h, cell: cell}};
    return beside.s > under.s ? beside : under;
  },

  // The columns of keys in the keys' area k, and the rows the fullest page of keys takes there.
  columns(k) {
    return Math.max(1, Math.floor(k.w / k.cell));
  },
  fullRows(k) {
    return Math.ceil(MisteroTouch.mostKeys / MisteroTouch.columns(k));
  },

  // How high a row of keys is, with its gap, when rows of them share a height.
  rowHeight(height, rows, cell) {
    return Math.max(48, Math.min(cell + 32, Math.floor(height / rows)));
  },

  // The keys' grid in their area: as many columns of a key's size as it takes, and rows as
  // high as the page's keys leave room for; the keys stand at its top, or beside the picture
  // at its bottom, near the thumbs.
  grid() {
    var T = MisteroTouch, k = T.area, s = T.board.style;
    if (!k) return;
    var columns = T.columns(k), row = T.rowHeight(k.h, T.fullRows(k), k.cell);
    s.left = k.x + 'px';
    s.top = k.y + 'px';
    s.width = k.w + 'px';
    s.height = k.h + 'px';
    s.gridTemplateColumns = 'repeat(' + columns + ', minmax(0, 1fr))';
    s.gridAutoRows = row - 4 + 'px';
    s.alignContent = k.under ? 'start' : 'end';
    var size = Math.min(row, k.w / columns) * 0.34;
    s.fontSize = Math.max(14, Math.min(26, Math.floor(size))) + 'px';
  },

  // Lays the keys out in the area a, below the picture's line of below pixels, and gives
  // the picture's box; null when the keys are not shown.
  place(a, below, show) {
    var T = MisteroTouch;
    T.board.hidden = !show;
    T.area = null;
    if (!show) return null;
    var plan = T.arrange(a, below);
    T.area = plan.keys;
    T.grid();
    return plan.box;
  },

  // The on-screen keys: [label, key, code, spoken name, class, the keyboard's name shown
  // small beside the label].
  letters() {
    var out = [];
    for (var i = 0; i < 26; ++i) {
      var c = String.fromCharCode(97 + i);
      out.push([c.toUpperCase(), c, 'Key' + c.toUpperCase(), c.toUpperCase(), '']);
    }
    return out;
  },
  digits() {
    var out = [];
    for (var i = 1; i <= 10; ++i) {
      var d = String(i % 10);
      out.push([d, d, 'Digit' + d, d, '']);
    }
    return out;
  },
  named: {
    enter: ['Invio', 'Enter', 'Enter', 'Invio', 'wide'],
    back: ['⌫', 'Backspace', 'Backspace', 'Cancella', ''],
    escape: ['Esci', 'Escape', 'Escape', 'Esci', 'wide', 'Esc'],
    help: ['Aiuto', 'F1', 'F1', 'Aiuto', 'wide', 'F1'],
    space: ['Spazio', ' ', 'Space', 'Spazio', 'wide'],
    toLetters: ['ABC', null, 1, 'Lettere', ''],
    toDigits: ['123', null, 2, 'Numeri e altri tasti', ''],
    toAnswers: ['◀', null, 0, 'Risposte', ''],
    again: ['Nuova partita', 'Enter', 'Enter', 'Nuova partita', 'wide answer'],
  },
  // What an answer key says: the directions, yes or no, and the options of the turn's menu
  // (its only question of the seven digits) in a word of each.
  answerNames: {
    NSEO: {N: 'Nord', S: 'Sud', E: 'Est', O: 'Ovest'},
    SN: {S: 'Sì', N: 'No'},
    1234567: {1: 'Fermo', 2: 'Prendi', 3: 'Lasci', 4: 'Nascondi', 5: 'Cerca', 6: 'Deruba',
              7: 'Accusa'},
  },

  // The keys of the page shown now: first those the question accepts.
  keyList() {
    var T = MisteroTouch, P = MisteroPage, n = T.named, h = P.hint, list;
    if (h.kind == P.Again) return [n.again];
    if (T.page == 1) return T.letters().concat([n.space, n.back, n.enter, n.toDigits,
                                                n.toAnswers]);
    if (T.page == 2) {
      return T.digits().concat([n.escape, n.help, n.space, n.back, n.enter, n.toLetters,
                                n.toAnswers]);
    }
    if (h.kind == P.Choice) {
      var names = T.answerNames[h.keys] || {};
      list = Array.from(h.keys, function(c) {
        var name = names[c];
        return [name ? c + ' ' + name : c, c.toLowerCase(),
                /[0-9]/.test(c) ? 'Digit' + c : 'Key' + c, name || c,
                h.keys.length <= 4 || name ? 'wide answer' : 'answer'];
      });
    } else if (h.kind == P.Line) {
      list = T.digits().map(function(k) { return k.slice(0, 4).concat(['answer']); });
      list.push(n.back, n.escape, n.enter);
    } else if (h.kind == P.Secret) {
      // The letters first, the digits a tap away; nothing to edit, since nothing shows.
      return T.letters().concat([n.toDigits]);
    } else {
      var go = n.enter.slice();
      go[4] = 'wide answer';
      list = [go, n.escape];
    }
    if (h.help) list.push(n.help);
    list.push(n.toLetters, n.toDigits);
    return list;
  },

  // Draws the keys of the page shown now, when they are shown; page is the page of keys to
  // show, when it changes.
  draw(page) {
    var T = MisteroTouch, P = MisteroPage, board = T.board;
    if (page !== undefined) T.page = page;
    if (!T.shown) return;
    board.className = P.hint.kind == P.Secret ? 'secret' : '';
    board.textContent = '';
    for (var k of T.keyList()) {
      var b = document.createElement('button');
      b.type = 'button';
      b.tabIndex = -1;
      b.textContent = k[0];
      if (k[5]) {
        var small = document.createElement('small');
        small.textContent = k[5];
        b.append(' ', small);
      }
      b.setAttribute('aria-label', k[3]);
      if (k[4]) b.className = k[4];
      b.dataset.key = k[1] === null ? '' : k[1];
      b.dataset.code = k[2];
      board.appendChild(b);
    }
    T.grid();
  },

  // An on-screen key pressed: the same key as the keyboard's, or another page of keys.
  press(button) {
    MisteroAudio.wake();
    if (button.dataset.key === '') {
      MisteroTouch.draw(Number(button.dataset.code));
      return;
    }
    MisteroPage.give(button.dataset.key, button.dataset.code, 0);
  },

  // Shows the on-screen keys from the first touch on, and lays the page out for them.
  touched() {
    var T = MisteroTouch;
    if (T.shown) return;
    T.shown = true;
    T.draw();
    MisteroPage.layout();
  },

  // A tap or a click: on the keys, the key (at once, when the finger comes down); outside
  // them, where no game runs, the key that starts a game.
  pointerDown(e) {
    var T = MisteroTouch;
    if (!MisteroPage.trusted(e)) return;
    if (e.pointerType == 'touch' || e.pointerType == 'pen') T.touched();
    var button = e.target.closest && e.target.closest('#keys button');
    if (!button) return;
    e.preventDefault();
    T.pressed = button;
    T.lastPressed = e.timeStamp;
    T.press(button);
  },

  // A finger taken away by the system (a gesture, a call): the key was pressed all the same.
  pointerCancel() {
    MisteroTouch.pressed = null;
  },

  pointerUp(e) {
    var T = MisteroTouch, P = MisteroPage;
    if (!P.trusted(e)) return;
    // The gesture browsers (iOS's among them) accept for starting the sound.
    MisteroAudio.wake();
    if (T.pressed) {
      T.pressed = null;
      return;
    }
    // Only the opening line and the break's stand alone: the last screen of a game stays
    // until its own key, so that a stray tap does not take the solution away.
    if (!P.playing && P.lineAlone &&
        !(e.target.closest && e.target.closest('#keys, #read, #sound'))) {
      P.give('Enter', 'Enter', 0);
    }
  },

  // A click that no pointerdown on the keys came just before: a screen reader's or the
  // keyboard's activation of a key. The click that ends a tap is the tap's, already taken,
  // even where the key under the finger changed with it.
  click(e) {
    var T = MisteroTouch;
    var button = MisteroPage.trusted(e) && e.target.closest && e.target.closest('#keys button');
    if (!button || (T.lastPressed !== null && e.timeStamp - T.lastPressed < 1000)) return;
    T.press(button);
  },
};
