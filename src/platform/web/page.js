// The page's side of the browser platform: the canvas and its layout beside the on-screen
// keys (page_touch_keys.js), the keyboard and input methods, the live region for screen
// readers, the timers that end the program's waits and the cursor's blink. The sound is in
// page_audio.js, the page's storage in page_kept.js, and the program's calls into all of them
// in page_calls.js. It keeps no record of the keys; the tests' hooks are in
// page_test_hooks.js, which only the tests' build of the page links.
const MisteroPage = {
  width: 720,
  height: 400,
  wait: null,      // the program's wait in progress: {forKey, wake, timer}
  dirty: null,     // the rows of the image not yet on the canvas: [top, bottom]
  pixels: 0,       // where the image lies in the program's memory
  scale: [1, 1],   // the whole magnification of the shown picture
  lineAlone: true, // the line of our own stands alone on a black page
  playing: false,  // a game is under way: leaving the page asks first
  hint: {kind: 0, keys: '', help: false},  // what the pending read accepts
  toSay: null,     // what the live region is to say at the end of this event
  composing: false,  // the player is composing text in an input method
  sound: true,     // the player's choice, kept in the page's storage under soundName
  soundName: 'mistero.sound',
  // What the program does with a key, as its PageKey::Kind numbers them.
  Browser: 0, Key: 2, Break: 3, FullScreen: 4, SoundSwitch: 5,
  // The kinds of hint, as KeyHint::Kind numbers them; Again is the page's own line after a
  // game, which Enter answers.
  AnyKey: 0, Choice: 1, Line: 2, Secret: 3, Again: 4,
  // The largest canvas on a side, in device pixels: browsers refuse one much larger (and
  // show nothing), and beyond it the picture is magnified by whole pixels far enough for the
  // browser's smooth scaling to keep it sharp.
  mostCanvas: 4096,

  // Finds the page's elements and listens to the player: the program's first call.
  open(blinkStart, blinkPhase) {
    var P = MisteroPage, T = MisteroTouch;
    P.picture = document.getElementById('picture');
    P.view = document.getElementById('screen');
    P.cursor = document.getElementById('cursor');
    P.blinkStart = blinkStart;
    // The style sheet's blink, on the program's rhythm: one phase shown, one not.
    P.cursor.style.animationDuration = 2 * blinkPhase + 'ms';
    P.line = document.getElementById('line');
    P.turn = document.getElementById('turn');
    T.board = document.getElementById('keys');
    P.ime = document.getElementById('ime');
    P.speech = document.getElementById('speech');
    P.source = document.createElement('canvas');
    P.source.width = P.width;
    P.source.height = P.height;
    P.sourceContext = P.source.getContext('2d', {alpha: false});
    P.view.width = P.width;
    P.view.height = P.height;
    P.viewContext = P.view.getContext('2d', {alpha: false});
    P.viewContext.imageSmoothingEnabled = false;
    // The safe areas, read from an element the style sheet pads by them.
    P.insets = document.createElement('div');
    P.insets.id = 'insets';
    document.body.appendChild(P.insets);

    window.addEventListener('keydown', P.key);
    window.addEventListener('resize', P.layout);
    window.addEventListener('orientationchange', P.layout);
    if (window.visualViewport) {
      window.visualViewport.addEventListener('resize', P.layout);
      window.visualViewport.addEventListener('scroll', P.layout);
    }
    document.addEventListener('pointerdown', T.pointerDown);
    document.addEventListener('pointerup', T.pointerUp);
    document.addEventListener('pointercancel', T.pointerCancel);
    document.addEventListener('touchend', MisteroAudio.wake, {passive: true});
    document.addEventListener('click', T.click);
    document.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    document.addEventListener('dblclick', function(e) {
      if (!T.shown) P.fullScreen();
    });
    document.addEventListener('visibilitychange', P.shown);
    window.addEventListener('beforeunload', P.leaving);
    P.ime.addEventListener('input', function(e) {
      if (!P.trusted(e) || e.isComposing || e.inputType == 'insertCompositionText') return;
      P.typed(e.data !== null && e.data !== undefined ? e.data : P.ime.value);
    });
    // Chromium makes the end of a composition an event of its own, not a trusted one: the
    // end of a composition the player began counts.
    P.ime.addEventListener('compositionstart', function(e) {
      P.composing = P.trusted(e);
    });
    P.ime.addEventListener('compositionend', function(e) {
      if (P.composing) P.typed(e.data);
      P.composing = false;
    });
    // Clicked with a mouse, a button gives the focus back to the input method's field, so that
    // Enter and Space go on to the game; pressed from the keyboard (no pointer's clicks
    // counted) it keeps the focus the player took it to.
    var refocus = function(e) {
      if (e.detail > 0 && !T.shown && P.hint.kind != P.Secret) {
        P.ime.focus({preventScroll: true});
      }
    };
    document.getElementById('read').addEventListener('click', function(e) {
      P.say(UTF8ToString(_WebSpokenScreen()));
      refocus(e);
    });
    P.soundButton = document.getElementById('sound');
    P.soundButton.addEventListener('click', function(e) {
      MisteroAudio.wake();
      P.setSound(!P.sound);
      refocus(e);
    });
    // A device that is touched shows its keys from the start; a desktop takes an input
    // method's text through the hidden field, which keeps the focus.
    if (navigator.maxTouchPoints > 0 || matchMedia('(any-pointer: coarse)').matches) {
      T.shown = true;
      T.draw();
    } else {
      P.ime.focus({preventScroll: true});
    }
    P.layout();
    MisteroAudio.install();
    performance.mark('mistero-ready');
  },

  // Ends the program's wait; it goes on at once, within the caller's event.
  wake() {
    var w = MisteroPage.wait;
    if (!w) return;
    MisteroPage.wait = null;
    if (w.timer) clearTimeout(w.timer);
    w.wake();
  },

  // The program waits until the deadline on the steady clock (none when negative), or for
  // a key too when forKey; wakeUp goes on with it.
  waitUntil(deadline, forKey, wakeUp) {
    var P = MisteroPage, w = {forKey: !!forKey, wake: wakeUp, timer: 0};
    P.wait = w;
    if (deadline >= 0) {
      w.timer = setTimeout(P.wake, Math.max(0, Math.ceil(deadline - performance.now())));
    }
  },

  // The safe area inside the visual viewport, in CSS pixels: {x, y, w, h}.
  area() {
    var v = window.visualViewport, P = MisteroPage;
    var x = v ? v.offsetLeft : 0, y = v ? v.offsetTop : 0;
    var w = v ? v.width : window.innerWidth, h = v ? v.height : window.innerHeight;
    var inset = getComputedStyle(P.insets);
    var l = parseFloat(inset.paddingLeft) || 0, r = parseFloat(inset.paddingRight) || 0;
    var t = parseFloat(inset.paddingTop) || 0, b = parseFloat(inset.paddingBottom) || 0;
    return {x: x + l, y: y + t, w: Math.max(1, w - l - r), h: Math.max(1, h - t - b)};
  },

  // The picture's place in the window, with room for the keys and the line below it.
  layout() {
    var P = MisteroPage, ratio = window.devicePixelRatio || 1;
    var below = P.line.textContent && !P.lineAlone ? P.line.offsetHeight : 0;
    var a = P.area(), box = {x: a.x, y: a.y, w: a.w, h: a.h - below};
    var showKeys = MisteroTouch.shown && !P.lineAlone;
    box = MisteroTouch.place(a, below, showKeys) || box;
    var w = Math.max(1, Math.round(box.w * ratio));
    var h = Math.max(1, Math.round(box.h * ratio));
    var at = _WebLayout(w, h) >> 2;
    var l = HEAP32.subarray(at, at + 6);
    // The canvas holds the picture magnified by whole pixels up to its largest size; the
    // page's scaling takes it on from there.
    var sx = Math.min(l[0], Math.floor(P.mostCanvas / P.width));
    var sy = Math.min(l[1], Math.floor(P.mostCanvas / P.height));
    if (sx != P.scale[0] || sy != P.scale[1]) {
      P.scale = [sx, sy];
      P.view.width = P.width * sx;
      P.view.height = P.height * sy;
      P.viewContext = P.view.getContext('2d', {alpha: false});
      P.viewContext.imageSmoothingEnabled = false;
      P.viewContext.drawImage(P.source, 0, 0, P.view.width, P.view.height);
    }
    var s = P.picture.style;
    s.left = box.x + l[2] / ratio + 'px';
    s.top = box.y + l[3] / ratio + 'px';
    s.width = l[4] / ratio + 'px';
    s.height = l[5] / ratio + 'px';
    // The line in the same size as the screen's rows.
    P.line.style.fontSize = Math.max(12, Math.floor(l[5] / ratio / 25 * 0.8)) + 'px';
    P.line.style.top = P.lineAlone ? '50%' : box.y + (l[3] + l[5]) / ratio + 'px';
    P.line.style.left = showKeys ? box.x + 'px' : '0';
    P.line.style.width = showKeys ? box.w + 'px' : '100%';
    P.turnHint(a, below, showKeys ? l[4] / ratio : 0);
  },

  // A phone held upright, whose picture would be much larger sideways: a line below the keys
  // says to turn it, where it covers neither the picture nor a key, and goes when the phone
  // is turned. It is no news of the game's: the live region does not say it.
  turnHint(a, below, wide) {
    var P = MisteroPage, T = MisteroTouch, t = P.turn, k = T.area;
    var turned = wide && k && k.under && a.h > a.w ?
        T.arrange({x: 0, y: 0, w: a.h, h: a.w}, below).box : null;
    var show = !!turned && Math.min(turned.w, turned.h * 4 / 3) > wide * 1.2;
    if (show) {
      t.hidden = false;
      // Below the rows of the fullest page of keys, in the middle of the black left there.
      var rows = T.fullRows(k);
      var lowest = k.y + rows * T.rowHeight(k.h, rows, k.cell);
      var free = a.y + a.h - lowest, high = t.offsetHeight;
      show = free >= high + 16;
      t.style.top = lowest + Math.floor((free - high) / 2) + 'px';
    }
    t.hidden = !show;
  },

  // The image's rows top to bottom changed: onto the canvas at the next frame.
  paint(pixels, top, bottom) {
    var P = MisteroPage;
    P.pixels = pixels;
    if (P.dirty) {
      P.dirty[0] = Math.min(P.dirty[0], top);
      P.dirty[1] = Math.max(P.dirty[1], bottom);
      return;
    }
    P.dirty = [top, bottom];
    requestAnimationFrame(P.frame);
  },

  // The rows that changed, from the image onto the canvas and its magnified view.
  frame() {
    var P = MisteroPage, d = P.dirty;
    P.dirty = null;
    if (!d || !P.pixels) return;
    var image = new ImageData(
        new Uint8ClampedArray(HEAPU8.buffer, P.pixels, P.width * P.height * 4), P.width, P.height);
    P.sourceContext.putImageData(image, 0, 0, 0, d[0], P.width, d[1] - d[0]);
    var sx = P.scale[0], sy = P.scale[1];
    P.viewContext.drawImage(P.source, 0, d[0], P.width, d[1] - d[0],
                            0, d[0] * sy, P.width * sx, (d[1] - d[0]) * sy);
  },

  // The page's own line (empty while a game is under way), alone on a black page or below
  // the picture.
  showLine(text, alone) {
    var P = MisteroPage;
    P.line.textContent = text;
    P.lineAlone = !!alone;
    P.playing = !P.line.textContent;
    P.picture.style.visibility = alone && P.line.textContent ? 'hidden' : 'visible';
    // A game's last screen waits for Enter; a new game's first question tells its own keys.
    P.hint = {kind: P.line.textContent ? P.Again : P.AnyKey, keys: '', help: false};
    if (P.line.textContent) P.say(P.line.textContent);
    MisteroTouch.draw(0);
    P.layout();
  },

  // What the program's next read accepts: its kind of hint, its keys, whether F1 helps.
  expect(kind, keys, help) {
    var P = MisteroPage;
    P.hint = {kind: kind, keys: keys, help: !!help};
    // A code is typed on the page's own keys or the keyboard, never through an input
    // method, which could learn it and offer it later.
    if (kind == P.Secret) {
      P.ime.blur();
    } else if (!MisteroTouch.shown && document.activeElement == document.body) {
      P.ime.focus({preventScroll: true});
    }
    MisteroTouch.draw(0);
  },

  // The cursor over the picture, drawn by the style sheet's blink: its underline's box in the
  // image's pixels and its colour as 0xRRGGBB; none when width is 0. Its blink counts from
  // the program's start whenever it shows, as the VGA's from the display's own refresh.
  showCursor(left, top, width, height, rgb) {
    var P = MisteroPage, c = P.cursor, s = c.style;
    if (!width) {
      c.hidden = true;
      return;
    }
    s.left = left / P.width * 100 + '%';
    s.top = top / P.height * 100 + '%';
    s.width = width / P.width * 100 + '%';
    s.height = height / P.height * 100 + '%';
    s.backgroundColor = '#' + (0x1000000 + rgb).toString(16).slice(1);
    if (!c.hidden) return;
    c.hidden = false;
    // A cursor shown again starts a new animation, set here to the program's phase.
    if (c.getAnimations) {
      for (var a of c.getAnimations()) a.startTime = P.blinkStart;
    }
  },

  // A key for the program, from the keyboard, the on-screen keys or an input method: what
  // the program made of it, as WebKey tells (its PageKey kind in the low byte). It wakes a
  // wait for keys at once.
  give(key, code, modifiers) {
    var P = MisteroPage;
    var at = _WebKeyText();
    if (!at) return P.Browser;
    stringToUTF8(key || '', at, 32);
    stringToUTF8(code || '', at + 32, 32);
    var r = _WebKey(modifiers);
    var kind = r & 0xff;
    if (kind == P.FullScreen) P.fullScreen();
    // A sleep goes on to its deadline, the keys waiting for it; a break ends any wait.
    if (P.wait && (kind == P.Break || (kind == P.Key && P.wait.forKey))) P.wake();
    return r;
  },

  // Only the player's own input counts: an event a script made is no key of theirs.
  trusted(e) {
    return e.isTrusted;
  },

  key(e) {
    var P = MisteroPage;
    // An input method's keys bring their characters in input events.
    if (!P.trusted(e) || e.isComposing || e.keyCode == 229 || e.key == 'Unidentified' ||
        e.key == 'Process') {
      return;
    }
    MisteroAudio.wake();
    var plain = !e.ctrlKey && !e.altKey && !e.metaKey;
    // Tab and Shift+Tab move the keyboard's focus among the page's buttons, as on any page;
    // no question of the game's asks for them.
    if (e.key == 'Tab' && plain) return;
    // Enter and Space press the page's button that has the focus; every other key is the
    // game's wherever the focus is.
    if ((e.key == 'Enter' || e.key == ' ') && plain && !e.shiftKey && P.onButton()) return;
    var r = P.give(e.key, e.code, (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) |
                                  (e.altKey ? 4 : 0) | (e.metaKey ? 8 : 0));
    // The sound switch is no key of the game's: the page turns the sound off and on.
    if ((r & 0xff) == P.SoundSwitch && !e.repeat) P.setSound(!P.sound);
    if ((r & 0xff) != P.Browser) e.preventDefault();
  },

  // The keyboard's focus is on one of the page's buttons ("Leggi lo schermo", the sound's
  // switch, an on-screen key).
  onButton() {
    var a = document.activeElement;
    return !!a && a.tagName == 'BUTTON';
  },

  // Text from an input method, each character once: a composition's at its end, any
  // other as it is inserted.
  typed(text) {
    var P = MisteroPage;
    P.ime.value = '';
    if (!text) return;
    MisteroAudio.wake();
    for (var c of text) P.give(c, '', 0);
  },

  // The player's choice of a visit before: only a stored "off" turns the sound off.
  soundChosen() {
    var P = MisteroPage;
    P.sound = MisteroKept.get(P.soundName) !== 'off';
    P.showSound();
    return P.sound;
  },

  // The player's sound on or off: the program's speaker, the switch's label, and the
  // page's storage for the next visit.
  setSound(on) {
    var P = MisteroPage;
    P.sound = on;
    _WebSound(on ? 1 : 0);
    P.showSound();
    MisteroKept.set(P.soundName, on ? 'on' : 'off');
  },

  showSound() {
    var P = MisteroPage;
    P.soundButton.textContent = P.sound ? 'Suono: sì' : 'Suono: no';
  },

  fullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(function() {});
    }
  },

  // Back in view: the whole picture at once, and the sound again if a stream runs.
  shown() {
    var P = MisteroPage;
    if (document.visibilityState != 'visible') return;
    P.layout();
    P.dirty = [0, P.height];
    P.frame();
    MisteroAudio.shown();
  },

  // Leaving the page while a game runs asks first.
  leaving(e) {
    if (!MisteroPage.playing) return;
    e.preventDefault();
    e.returnValue = '';
  },

  // The live region says it. What is said within one event is said together, so that
  // none of it is lost; the same text again is said again.
  say(text) {
    var P = MisteroPage;
    if (P.toSay) {
      P.toSay.push(text);
      return;
    }
    P.toSay = [text];
    queueMicrotask(function() {
      P.speech.textContent = '';
      P.speech.textContent = P.toSay.join('\n');
      P.toSay = null;
    });
  },
};

// The program stopped by an error (emscripten's abort, or a trap or exception out of the
// program): one line of ours says so, alone on the page, instead of a frozen picture.
const MisteroAbort = {
  shown: false,
  policy: false,  // the page's Content-Security-Policy forbade compiling WebAssembly

  watch() {
    var A = MisteroAbort;
    Module['onAbort'] = A.show;
    var ours = function(error) {
      return error instanceof WebAssembly.RuntimeError ||
             /wasm-function|wasm:\/\//.test(error && error.stack || '');
    };
    window.addEventListener('error', function(e) {
      if (ours(e.error)) A.show(e.error);
    });
    window.addEventListener('unhandledrejection', function(e) {
      if (ours(e.reason)) A.show(e.reason);
    });
    // A page whose policy forbids compiling WebAssembly never starts; the browser says why
    // on its console only.
    document.addEventListener('securitypolicyviolation', function(e) {
      if (e.blockedURI == 'wasm-eval') A.policy = true;
    });
  },

  show(what) {
    var A = MisteroAbort, P = MisteroPage;
    if (A.shown) return;
    A.shown = true;
    var text = String(what && what.message || what || '?').replace(/\s+/g, ' ').trim();
    if (text.length > 300) text = text.slice(0, 299) + '…';
    var line = document.getElementById('line');
    if (!line) return;
    line.textContent = A.policy ?
        'Il gioco non può partire: la politica di sicurezza della pagina (Content-Security-' +
            'Policy) non permette WebAssembly (\'wasm-unsafe-eval\').' :
        'Il gioco si è fermato per un errore: ' + text;
    P.playing = false;
    P.lineAlone = true;
    var screen = document.getElementById('picture'), keys = document.getElementById('keys');
    if (screen) screen.style.visibility = 'hidden';
    if (keys) keys.hidden = true;
    line.style.top = '50%';
    line.style.left = '0';
    line.style.width = '100%';
    try {
      if (P.speech) P.say(line.textContent);
      MisteroAudio.close();
    } catch (e) {
    }
  },
};
MisteroAbort.watch();
