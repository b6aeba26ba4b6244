// The page's side of the browser platform (an emscripten JavaScript library): the canvas and
// its layout beside the on-screen keys, the keyboard, touch and input methods, the live region
// for screen readers, the timers that end the program's waits, the cursor's blink and Web
// Audio. It keeps no record of the keys; the tests' hooks are in page_test_hooks.js, which only
// the tests' build of the page links.
mergeInto(LibraryManager.library, {
  $MisteroPage__deps: ['$MisteroKept', '$MisteroWorklet'],
  $MisteroPage: {
    width: 720,
    height: 400,
    wait: null,      // the program's wait in progress: {forKey, wake, timer}
    dirty: null,     // the rows of the image not yet on the canvas: [top, bottom]
    pixels: 0,       // where the image lies in the program's memory
    scale: [1, 1],   // the whole magnification of the shown picture
    lineAlone: true, // the line of our own stands alone on a black page
    playing: false,  // a game is under way: leaving the page asks first
    touch: false,    // the on-screen keys are shown
    hint: {kind: 0, keys: '', help: false},  // what the pending read accepts
    pressed: null,   // the key under a finger that is down
    lastPressed: null,  // when a pointer last pressed a key
    toSay: null,     // what the live region is to say at the end of this event
    composing: false,  // the player is composing text in an input method
    keyPage: 0,      // the keys shown: 0 the answers, 1 the letters, 2 the digits and the rest
    audio: null,     // the AudioContext, made at the first key or tap
    bus: null,       // the node every stream plays into, on to the speakers
    // Where the tone changes go: null before the context, 'wait' while the worklet loads
    // (they are kept in pending), 'worklet', 'script' (the ScriptProcessorNode's stream on
    // this thread, where a browser has no worklet), or 'off' where Web Audio failed: the
    // game plays on silently, as the native game does without a device.
    route: null,
    pending: [],
    node: null,      // the AudioWorkletNode
    stream: null,    // the running stream: its ScriptProcessorNode, or true in the worklet
    late: 0,         // the worklet's count of changes that came after their samples
    sent: 0,         // the changes sent to the worklet
    captured: null,  // the worklet's stream that the samples sent back go to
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
    // The most cells a page of keys takes (a wide key takes two), with one to spare for a
    // hole a wide key may leave: the layout keeps room for them all.
    mostKeys: 34,

    // Ends the program's wait; it goes on at once, within the caller's event.
    wake: function() {
      var w = MisteroPage.wait;
      if (!w) return;
      MisteroPage.wait = null;
      if (w.timer) clearTimeout(w.timer);
      w.wake();
    },

    // The safe area inside the visual viewport, in CSS pixels: {x, y, w, h}.
    area: function() {
      var v = window.visualViewport, P = MisteroPage;
      var x = v ? v.offsetLeft : 0, y = v ? v.offsetTop : 0;
      var w = v ? v.width : window.innerWidth, h = v ? v.height : window.innerHeight;
      var inset = getComputedStyle(P.insets);
      var l = parseFloat(inset.paddingLeft) || 0, r = parseFloat(inset.paddingRight) || 0;
      var t = parseFloat(inset.paddingTop) || 0, b = parseFloat(inset.paddingBottom) || 0;
      return {x: x + l, y: y + t, w: Math.max(1, w - l - r), h: Math.max(1, h - t - b)};
    },

    // The size of a key with its gap: 48 px on a phone, more on a tablet, up to 72.
    cell: function(a) {
      return Math.max(48, Math.min(72, Math.floor(Math.min(a.w, a.h) / 10)));
    },

    // Where the keys go, beside or below the picture, whichever leaves the larger picture:
    // {box: the picture's area, keys: the keys' area}. The keys' area has room for the
    // fullest page of keys; the picture takes what is left. Below the picture, the picture
    // stands in the middle of what the fullest page leaves free.
    arrange: function(a, below) {
      var P = MisteroPage, cell = P.cell(a);
      var columns = Math.max(1, Math.floor(a.w / cell));
      var rows = Math.ceil(P.mostKeys / columns);
      var s = Math.max(0, Math.min(a.w / 4, (a.h - rows * cell - below) / 3));
      var high = Math.floor(s * 3), free = a.h - high - below;
      var used = Math.min(free, rows * P.rowHeight(free, rows, cell));
      var top = a.y + Math.floor((free - used) / 2);
      var keysTop = top + high + below;
      var under = {s: s, box: {x: a.x, y: top, w: a.w, h: high},
                   keys: {x: a.x, y: keysTop, w: a.w, h: a.y + a.h - keysTop, cell: cell,
                          under: true}};
      rows = Math.max(1, Math.floor(a.h / cell));
      columns = Math.ceil(P.mostKeys / rows);
      s = Math.max(0, Math.min((a.w - columns * cell) / 4, (a.h - below) / 3));
      var wide = Math.floor(s * 4);
      var beside = {s: s, box: {x: a.x, y: a.y, w: wide, h: a.h - below},
                    keys: {x: a.x + wide, y: a.y, w: a.w - wide, h: a.h, cell: cell}};
      return beside.s > under.s ? beside : under;
    },

    // How high a row of keys is, with its gap, when rows of them share a height.
    rowHeight: function(height, rows, cell) {
      return Math.max(48, Math.min(cell + 32, Math.floor(height / rows)));
    },

    // The keys' grid in their area: as many columns of a key's size as it takes, and rows as
    // high as the page's keys leave room for; the keys stand at its top, or beside the picture
    // at its bottom, near the thumbs.
    grid: function() {
      var P = MisteroPage, k = P.keyArea, s = P.board.style;
      if (!k) return;
      var columns = Math.max(1, Math.floor(k.w / k.cell));
      var cells = 0;
      for (var b of P.board.children) cells += b.classList.contains('wide') ? 2 : 1;
      var rows = Math.max(1, Math.ceil(cells / columns));
      var full = Math.ceil(P.mostKeys / columns);
      var row = P.rowHeight(k.h, full, k.cell);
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

    // The picture's place in the window, with room for the keys and the line below it.
    layout: function() {
      var P = MisteroPage, ratio = window.devicePixelRatio || 1;
      var below = P.line.textContent && !P.lineAlone ? P.line.offsetHeight : 0;
      var a = P.area(), box = {x: a.x, y: a.y, w: a.w, h: a.h - below};
      var showKeys = P.touch && !P.lineAlone;
      P.board.hidden = !showKeys;
      P.keyArea = null;
      if (showKeys) {
        var plan = P.arrange(a, below);
        box = plan.box;
        P.keyArea = plan.keys;
        P.grid();
      }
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
    },

    // The rows that changed, from the image onto the canvas and its magnified view.
    frame: function() {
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

    // A key for the program, from the keyboard, the on-screen keys or an input method: what
    // the program made of it, as WebKey tells (its PageKey kind in the low byte). It wakes a
    // wait for keys at once.
    give: function(key, code, modifiers) {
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
    trusted: function(e) {
      return e.isTrusted;
    },

    key: function(e) {
      var P = MisteroPage;
      // An input method's keys bring their characters in input events.
      if (!P.trusted(e) || e.isComposing || e.keyCode == 229 || e.key == 'Unidentified' ||
          e.key == 'Process') {
        return;
      }
      P.wakeAudio();
      var r = P.give(e.key, e.code, (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) |
                                    (e.altKey ? 4 : 0) | (e.metaKey ? 8 : 0));
      // The sound switch is no key of the game's: the page turns the sound off and on.
      if ((r & 0xff) == P.SoundSwitch && !e.repeat) P.setSound(!P.sound);
      if ((r & 0xff) != P.Browser) e.preventDefault();
    },

    // Text from an input method, each character once: a composition's at its end, any
    // other as it is inserted.
    typed: function(text) {
      var P = MisteroPage;
      P.ime.value = '';
      if (!text) return;
      P.wakeAudio();
      for (var c of text) P.give(c, '', 0);
    },

    // The player's sound on or off: the program's speaker, the switch's label, and the
    // page's storage for the next visit.
    setSound: function(on) {
      var P = MisteroPage;
      P.sound = on;
      _WebSound(on ? 1 : 0);
      P.showSound();
      MisteroKept.set(P.soundName, on ? 'on' : 'off');
    },

    showSound: function() {
      var P = MisteroPage;
      P.soundButton.textContent = P.sound ? 'Suono: sì' : 'Suono: no';
    },

    fullScreen: function() {
      if (document.fullscreenElement) {
        document.exitFullscreen();
      } else if (document.documentElement.requestFullscreen) {
        document.documentElement.requestFullscreen().catch(function() {});
      }
    },

    // The on-screen keys: [label, key, code, spoken name, class].
    letters: function() {
      var out = [];
      for (var i = 0; i < 26; ++i) {
        var c = String.fromCharCode(97 + i);
        out.push([c.toUpperCase(), c, 'Key' + c.toUpperCase(), c.toUpperCase(), '']);
      }
      return out;
    },
    digits: function() {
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
      escape: ['Esc', 'Escape', 'Escape', 'Esc', ''],
      help: ['F1', 'F1', 'F1', 'F1 aiuto', ''],
      space: ['Spazio', ' ', 'Space', 'Spazio', 'wide'],
      toLetters: ['ABC', null, 1, 'Lettere', ''],
      toDigits: ['123', null, 2, 'Numeri e altri tasti', ''],
      toAnswers: ['◀', null, 0, 'Risposte', ''],
      again: ['Nuova partita', 'Enter', 'Enter', 'Nuova partita', 'wide answer'],
    },
    // What an answer key says: the directions and yes or no in words.
    answerNames: {
      NSEO: {N: 'Nord', S: 'Sud', E: 'Est', O: 'Ovest'},
      SN: {S: 'Sì', N: 'No'},
    },

    // The keys of the page shown now: first those the question accepts.
    keyList: function() {
      var P = MisteroPage, n = P.named, h = P.hint, list;
      if (h.kind == P.Again) return [n.again];
      if (P.keyPage == 1) return P.letters().concat([n.space, n.back, n.enter, n.toDigits,
                                                     n.toAnswers]);
      if (P.keyPage == 2) {
        return P.digits().concat([n.escape, n.help, n.space, n.back, n.enter, n.toLetters,
                                  n.toAnswers]);
      }
      if (h.kind == P.Choice) {
        var names = P.answerNames[h.keys] || {};
        list = Array.from(h.keys, function(c) {
          var name = names[c];
          return [name ? c + ' ' + name : c, c.toLowerCase(),
                  /[0-9]/.test(c) ? 'Digit' + c : 'Key' + c, name || c,
                  h.keys.length <= 4 ? 'wide answer' : 'answer'];
        });
      } else if (h.kind == P.Line) {
        list = P.digits().map(function(k) { return k.slice(0, 4).concat(['answer']); });
        list.push(n.back, n.escape, n.enter);
      } else if (h.kind == P.Secret) {
        // The letters first, the digits a tap away; nothing to edit, since nothing shows.
        return P.letters().concat([n.toDigits]);
      } else {
        var go = n.enter.slice();
        go[4] = 'wide answer';
        list = [go, n.escape];
      }
      if (h.help) list.push(n.help);
      list.push(n.toLetters, n.toDigits);
      return list;
    },

    // Draws the keys of the page shown now, when they are shown.
    drawKeys: function() {
      var P = MisteroPage, board = P.board;
      board.className = P.hint.kind == P.Secret ? 'secret' : '';
      board.textContent = '';
      for (var k of P.keyList()) {
        var b = document.createElement('button');
        b.type = 'button';
        b.tabIndex = -1;
        b.textContent = k[0];
        b.setAttribute('aria-label', k[3]);
        if (k[4]) b.className = k[4];
        b.dataset.key = k[1] === null ? '' : k[1];
        b.dataset.code = k[2];
        board.appendChild(b);
      }
      P.grid();
    },

    // An on-screen key pressed: the same key as the keyboard's, or another page of keys.
    press: function(button) {
      var P = MisteroPage;
      P.wakeAudio();
      if (button.dataset.key === '') {
        P.keyPage = Number(button.dataset.code);
        P.drawKeys();
        return;
      }
      P.give(button.dataset.key, button.dataset.code, 0);
    },

    // Shows the on-screen keys from the first touch on, and lays the page out for them.
    touched: function() {
      var P = MisteroPage;
      if (P.touch) return;
      P.touch = true;
      P.drawKeys();
      P.layout();
    },

    // A tap or a click: on the keys, the key (at once, when the finger comes down); outside
    // them, where no game runs, the key that starts a game.
    pointerDown: function(e) {
      var P = MisteroPage;
      if (!P.trusted(e)) return;
      if (e.pointerType == 'touch' || e.pointerType == 'pen') P.touched();
      var button = e.target.closest && e.target.closest('#keys button');
      if (!button) return;
      e.preventDefault();
      P.pressed = button;
      P.lastPressed = e.timeStamp;
      P.press(button);
    },

    // A finger taken away by the system (a gesture, a call): the key was pressed all the same.
    pointerCancel: function() {
      MisteroPage.pressed = null;
    },

    pointerUp: function(e) {
      var P = MisteroPage;
      if (!P.trusted(e)) return;
      // The gesture browsers (iOS's among them) accept for starting the sound.
      P.wakeAudio();
      if (P.pressed) {
        P.pressed = null;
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
    click: function(e) {
      var P = MisteroPage;
      var button = P.trusted(e) && e.target.closest && e.target.closest('#keys button');
      if (!button || (P.lastPressed !== null && e.timeStamp - P.lastPressed < 1000)) return;
      P.press(button);
    },

    // Browsers allow sound once the page has had a key or a tap: the context is made then,
    // and runs only while a stream plays. A context the system stopped (a screen lock, a
    // call, a tab in the background) starts again at the next key or tap. Nothing of Web
    // Audio may stop a key: whatever fails leaves the page silent.
    wakeAudio: function() {
      var P = MisteroPage;
      try {
        if (!P.route) P.openAudio();
        if (P.audio && P.stream && P.audio.state != 'running') P.resumeAudio();
      } catch (e) {
      }
    },

    resumeAudio: function() {
      try {
        MisteroPage.audio.resume().catch(function() {});
      } catch (e) {
      }
    },

    suspendAudio: function() {
      try {
        MisteroPage.audio.suspend().catch(function() {});
      } catch (e) {
      }
    },

    openAudio: function() {
      var P = MisteroPage, Context = window.AudioContext || window.webkitAudioContext;
      P.route = 'off';
      try {
        P.audio = new Context({latencyHint: 'interactive'});
        P.bus = P.audio.createGain();
        P.bus.connect(P.audio.destination);
      } catch (e) {
        P.audio = null;
        return;
      }
      try {
        // iOS lets a context sound only after it played something within a gesture.
        var source = P.audio.createBufferSource();
        source.buffer = P.audio.createBuffer(1, 1, P.audio.sampleRate);
        source.connect(P.audio.destination);
        source.start(0);
      } catch (e) {
      }
      if (P.audio.audioWorklet && window.AudioWorkletNode && window.WebAssembly) {
        P.route = 'wait';
        P.loadWorklet();
      } else if (P.audio.createScriptProcessor) {
        P.route = 'script';
      }
      if (!P.stream) P.suspendAudio();
    },

    // The worklet's module: the site's file, which its service worker keeps and its policy
    // allows, or, opened from disk (where a page can load no file, nor a Blob's address, whose
    // origin is opaque there), a data: address of its code; and the speaker's WebAssembly,
    // compiled here and handed to the processor.
    loadWorklet: function() {
      var P = MisteroPage;
      try {
        var url = location.protocol == 'file:' ?
            'data:text/javascript,' + encodeURIComponent(MisteroWorklet.code) : 'speaker-worklet.js';
        var bytes = Uint8Array.from(atob(MisteroWorklet.wasm), function(c) {
          return c.charCodeAt(0);
        });
        Promise.all([P.audio.audioWorklet.addModule(url), WebAssembly.compile(bytes)])
            .then(function(done) { P.startWorklet(done[1]); })
            .catch(P.noWorklet);
      } catch (e) {
        P.noWorklet();
      }
    },

    startWorklet: function(module) {
      var P = MisteroPage;
      if (P.route != 'wait') return;
      var node = new AudioWorkletNode(P.audio, 'mistero-speaker', {
        numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1],
        processorOptions: {module: module, offset: Date.now() - performance.now()},
      });
      node.onprocessorerror = P.noWorklet;
      node.port.onmessage = P.heard;
      node.connect(P.bus);
      P.node = node;
      P.route = 'worklet';
      if (window.misteroAudio.capture) node.port.postMessage({capture: true});
      var pending = P.pending;
      P.pending = [];
      for (var c of pending) P.post(c.hz, c.at, c.now);
    },

    // No worklet (none in this browser, or it failed to load or to run): the stream on this
    // thread where the browser has one, else silence.
    noWorklet: function() {
      var P = MisteroPage;
      if (P.route != 'wait' && P.route != 'worklet') return;
      if (P.node) {
        try {
          P.node.port.onmessage = null;
          P.node.disconnect();
        } catch (e) {
        }
        P.node = null;
      }
      P.stream = null;
      P.route = P.audio.createScriptProcessor ? 'script' : 'off';
      var pending = P.pending;
      P.pending = [];
      for (var c of pending) P.post(c.hz, c.at, c.now);
      if (!P.stream) P.suspendAudio();
    },

    // The game's tone change hz (0 = off) for the moment at, posted at now: on its way to
    // the stream at once.
    post: function(hz, at, now) {
      var P = MisteroPage;
      if (!P.route) P.openAudio();
      if (P.route == 'wait') {
        // The worklet comes within moments; a game that posts more meanwhile loses its oldest.
        if (P.pending.length >= 1024) P.pending.shift();
        P.pending.push({hz: hz, at: at, now: now});
      } else if (P.route == 'worklet') {
        P.node.port.postMessage({hz: hz, at: at, now: now, offset: Date.now() - performance.now()});
        ++P.sent;
        // The worklet says when a stream starts; the context runs from here already, since
        // a suspended one may not hear it.
        if (hz > 0 && !P.stream) {
          P.stream = true;
          P.resumeAudio();
        }
      } else if (P.route == 'script' && _WebPost(hz, at, now)) {
        P.startScript();
      }
    },

    // Silence at once, every change on its way dropped.
    hush: function() {
      var P = MisteroPage;
      P.pending = [];
      if (P.route == 'worklet') P.node.port.postMessage({hush: true});
    },

    // What the worklet tells: a stream started or stopped, and its samples when captured.
    heard: function(e) {
      var P = MisteroPage, A = window.misteroAudio, m = e.data;
      if (m.start) {
        P.stream = true;
        if (P.audio.state != 'running') P.resumeAudio();
        P.captured = {rate: P.audio.sampleRate, start: m.now, chunks: [], times: []};
        if (A.capture) A.streams.push(P.captured);
      } else if (m.samples && P.captured) {
        P.captured.chunks.push(m.samples);
        P.captured.times.push(m.time);
      } else if (m.stop || m.idle) {
        if (m.stop) P.late = m.late;
        if (m.stop) P.stream = null;
        // A change still on its way may start the next stream, which a suspended context
        // might not hear: the context stops once the worklet has taken every change.
        if (!P.stream && m.taken == P.sent) P.suspendAudio();
      }
    },

    // A stream on this thread, for a browser with no worklet: a ScriptProcessorNode whose
    // callbacks the program's own speaker renders until it stops.
    startScript: function() {
      var P = MisteroPage, A = window.misteroAudio, node;
      try {
        node = P.audio.createScriptProcessor(512, 0, 1);
        node.connect(P.bus);
      } catch (e) {
        P.route = 'off';
        return;
      }
      var buffer = _WebSoundBuffer() >> 2;
      var stream = {rate: P.audio.sampleRate, start: performance.now(), chunks: [], times: []};
      if (A.capture) A.streams.push(stream);
      node.onaudioprocess = function(e) {
        var out = e.outputBuffer.getChannelData(0);
        var more = _WebRender(P.audio.sampleRate, performance.now());
        out.set(HEAPF32.subarray(buffer, buffer + out.length));
        if (A.capture) {
          stream.chunks.push(out.slice());
          stream.times.push(performance.now());
        }
        if (!more) {
          node.onaudioprocess = null;
          node.disconnect();
          if (P.stream === node) P.stream = null;
          if (!P.stream) P.suspendAudio();
        }
      };
      P.stream = node;
      P.resumeAudio();
    },

    // Back in view: the whole picture at once, and the sound again if a stream runs.
    shown: function() {
      var P = MisteroPage;
      if (document.visibilityState != 'visible') return;
      P.layout();
      P.dirty = [0, P.height];
      P.frame();
      if (P.audio && P.stream && P.audio.state != 'running') P.resumeAudio();
    },

    // Leaving the page while a game runs asks first.
    leaving: function(e) {
      if (!MisteroPage.playing) return;
      e.preventDefault();
      e.returnValue = '';
    },

    // The live region says it. What is said within one event is said together, so that
    // none of it is lost; the same text again is said again.
    say: function(text) {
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
  },

  // The program stopped by an error (emscripten's abort, or a trap or exception out of the
  // program): one line of ours says so, alone on the page, instead of a frozen picture.
  $MisteroAbort__deps: ['$MisteroPage'],
  $MisteroAbort__postset: 'MisteroAbort.watch();',
  $MisteroAbort: {
    shown: false,
    watch: function() {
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
      // A page whose Content-Security-Policy forbids compiling WebAssembly never starts; the
      // browser says why on its console only.
      document.addEventListener('securitypolicyviolation', function(e) {
        if (e.blockedURI == 'wasm-eval') A.policy = true;
      });
    },
    show: function(what) {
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
        P.hush();
        if (P.audio) P.audio.close().catch(function() {});
      } catch (e) {
      }
    },
  },

  PageOpen__deps: ['$MisteroPage', '$MisteroAbort'],
  PageOpen: function(blinkStart, blinkPhase) {
    var P = MisteroPage;
    P.picture = document.getElementById('picture');
    P.view = document.getElementById('screen');
    P.cursor = document.getElementById('cursor');
    P.blinkStart = blinkStart;
    // The style sheet's blink, on the program's rhythm: one phase shown, one not.
    P.cursor.style.animationDuration = 2 * blinkPhase + 'ms';
    P.line = document.getElementById('line');
    P.board = document.getElementById('keys');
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
    document.addEventListener('pointerdown', P.pointerDown);
    document.addEventListener('pointerup', P.pointerUp);
    document.addEventListener('pointercancel', P.pointerCancel);
    document.addEventListener('touchend', P.wakeAudio, {passive: true});
    document.addEventListener('click', P.click);
    document.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    document.addEventListener('dblclick', function(e) {
      if (!P.touch) P.fullScreen();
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
    document.getElementById('read').addEventListener('click', function() {
      P.say(UTF8ToString(_WebSpokenScreen()));
    });
    P.soundButton = document.getElementById('sound');
    P.soundButton.addEventListener('click', function() {
      P.wakeAudio();
      P.setSound(!P.sound);
      // The keyboard's keys go on to the game, not to the switch.
      if (!P.touch && P.hint.kind != P.Secret) P.ime.focus({preventScroll: true});
    });
    // A device that is touched shows its keys from the start; a desktop takes an input
    // method's text through the hidden field, which keeps the focus.
    if (navigator.maxTouchPoints > 0 || matchMedia('(any-pointer: coarse)').matches) {
      P.touch = true;
      P.drawKeys();
    } else {
      P.ime.focus({preventScroll: true});
    }
    P.layout();

    // With capture set, each stream's samples and the moments of its callbacks (in the
    // worklet, of every fourth quantum).
    var capture = false;
    window.misteroAudio = {
      get capture() { return capture; },
      set capture(on) {
        capture = !!on;
        if (P.node) P.node.port.postMessage({capture: capture});
      },
      streams: [],
      late: function() { return P.route == 'worklet' ? P.late : _WebLateChanges(); },
      // The context's state, and a stop as the system makes one (a screen lock, a call).
      state: function() { return P.audio ? P.audio.state : 'none'; },
      interrupt: function() { return P.audio ? P.audio.suspend() : Promise.resolve(); },
      // Where the sound goes: 'worklet', 'script', 'off', or null before the first key.
      route: function() { return P.route; },
      // The context and the node every stream plays into, for a meter of the signal.
      output: function() { return P.audio ? {context: P.audio, node: P.bus} : null; },
    };
    performance.mark('mistero-ready');
  },

  PageNow: function() {
    return performance.now();
  },

  PageTimeOfDay: function() {
    var d = new Date();
    return ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 100 +
           Math.floor(d.getMilliseconds() / 10);
  },

  PageWait__deps: ['$MisteroPage'],
  PageWait: function(deadline, forKey) {
    return Asyncify.handleSleep(function(wakeUp) {
      var P = MisteroPage, w = {forKey: !!forKey, wake: wakeUp, timer: 0};
      P.wait = w;
      if (deadline >= 0) {
        w.timer = setTimeout(P.wake, Math.max(0, Math.ceil(deadline - performance.now())));
      }
    });
  },

  PagePaint__deps: ['$MisteroPage'],
  PagePaint: function(pixels, top, bottom) {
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

  PageLine__deps: ['$MisteroPage'],
  PageLine: function(text, alone) {
    var P = MisteroPage;
    P.line.textContent = UTF8ToString(text);
    P.lineAlone = !!alone;
    P.playing = !P.line.textContent;
    P.picture.style.visibility = alone && P.line.textContent ? 'hidden' : 'visible';
    // A game's last screen waits for Enter; a new game's first question tells its own keys.
    P.hint = {kind: P.line.textContent ? P.Again : P.AnyKey, keys: '', help: false};
    if (P.line.textContent) P.say(P.line.textContent);
    P.keyPage = 0;
    if (P.touch) P.drawKeys();
    P.layout();
  },

  PageExpect__deps: ['$MisteroPage'],
  PageExpect: function(kind, keys, help) {
    var P = MisteroPage;
    P.hint = {kind: kind, keys: UTF8ToString(keys), help: !!help};
    P.keyPage = 0;
    // A code is typed on the page's own keys or the keyboard, never through an input
    // method, which could learn it and offer it later.
    if (kind == P.Secret) {
      P.ime.blur();
    } else if (!P.touch && document.activeElement == document.body) {
      P.ime.focus({preventScroll: true});
    }
    if (P.touch) P.drawKeys();
  },

  // The kept copy of an interrupted game, in the page's storage as base64; a page that may
  // not store (a private window, storage turned off or full) keeps nothing.
  $MisteroKept: {
    name: 'mistero.interrupted',
    get: function(name) {
      try {
        return localStorage.getItem(name);
      } catch (e) {
        return null;
      }
    },
    set: function(name, value) {
      try {
        if (value === null) {
          localStorage.removeItem(name);
        } else {
          localStorage.setItem(name, value);
        }
      } catch (e) {
      }
    },
  },

  PageKeep__deps: ['$MisteroKept'],
  PageKeep: function(bytes, length) {
    var text = '';
    for (var i = 0; i < length; ++i) text += String.fromCharCode(HEAPU8[bytes + i]);
    MisteroKept.set(MisteroKept.name, btoa(text));
  },

  // The copy's bytes into the buffer of size bytes: their number, more than size for a copy
  // too large, -1 for none, -2 for one that is not base64 at all.
  PageKept__deps: ['$MisteroKept'],
  PageKept: function(buffer, size) {
    var value = MisteroKept.get(MisteroKept.name);
    if (value === null) return -1;
    if (value.length > (size + 2) / 3 * 4 + 4) return size + 1;
    var text;
    try {
      text = atob(value);
    } catch (e) {
      return -2;
    }
    if (text.length > size) return size + 1;
    for (var i = 0; i < text.length; ++i) HEAPU8[buffer + i] = text.charCodeAt(i);
    return text.length;
  },

  // Sets the copy aside (1: a bad one, 2: the previous game) or, with 0, removes it.
  PageDropKept__deps: ['$MisteroKept'],
  PageDropKept: function(why) {
    var K = MisteroKept, value = K.get(K.name);
    if (value === null) return;
    if (why) K.set(K.name + (why == 1 ? '.bad' : '.previous'), value);
    K.set(K.name, null);
  },

  PageDateTime: function() {
    var d = new Date();
    return ((((d.getFullYear() * 100 + d.getMonth() + 1) * 100 + d.getDate()) * 100 +
             d.getHours()) * 100 + d.getMinutes());
  },

  PageSpeak__deps: ['$MisteroPage'],
  PageSpeak: function(text) {
    MisteroPage.say(UTF8ToString(text));
  },

  PagePost__deps: ['$MisteroPage'],
  PagePost: function(hz, at, now) {
    MisteroPage.post(hz, at, now);
  },

  PageHush__deps: ['$MisteroPage'],
  PageHush: function() {
    MisteroPage.hush();
  },

  // The player's choice of a visit before: only a stored "off" turns the sound off.
  PageSoundOn__deps: ['$MisteroPage', '$MisteroKept'],
  PageSoundOn: function() {
    var P = MisteroPage;
    P.sound = MisteroKept.get(P.soundName) !== 'off';
    P.showSound();
    return P.sound ? 1 : 0;
  },

  // The game's tone changes as its timeline has them, muted or not: the page keeps none (the
  // sound takes its changes from PagePost); the tests' build logs them.
  PageTone: function(hz, at) {},

  // The cursor over the picture, drawn by the style sheet's blink: its underline's box in the
  // image's pixels and its colour as 0xRRGGBB; none when width is 0. Its blink counts from
  // the program's start whenever it shows, as the VGA's from the display's own refresh.
  PageCursor__deps: ['$MisteroPage'],
  PageCursor: function(left, top, width, height, rgb) {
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
});
