// The page's side of the browser platform (an emscripten JavaScript library): the canvas and
// its layout, the keyboard, the timers that end the program's waits, Web Audio, and the hooks
// that the page's tests read.
mergeInto(LibraryManager.library, {
  $MisteroPage: {
    width: 720,
    height: 400,
    wait: null,      // the program's wait in progress: {forKey, wake, timer}
    dirty: null,     // the rows of the image not yet on the canvas: [top, bottom]
    pixels: 0,       // where the image lies in the program's memory
    scale: [1, 1],   // the whole magnification of the shown picture
    lineAlone: true, // the line of our own stands alone on a black page
    audio: null,     // the AudioContext, made at the first key
    stream: null,    // the ScriptProcessorNode of the running stream
    tones: [],       // every tone change the game made, for the tests
    keys: [],        // every key the page gave the program, for the tests
    // What the program does with a key, as its PageKey::Kind numbers them.
    Browser: 0, Key: 2, Break: 3, FullScreen: 4,

    // Ends the program's wait; it goes on at once, within the caller's event.
    wake: function() {
      var w = MisteroPage.wait;
      if (!w) return;
      MisteroPage.wait = null;
      if (w.timer) clearTimeout(w.timer);
      w.wake();
    },

    // The picture's place in the window, with room for the line below it when there is one.
    layout: function() {
      var P = MisteroPage, ratio = window.devicePixelRatio || 1;
      var below = P.line.textContent && !P.lineAlone ? P.line.offsetHeight : 0;
      var w = Math.max(1, Math.round(window.innerWidth * ratio));
      var h = Math.max(1, Math.round((window.innerHeight - below) * ratio));
      var at = _WebLayout(w, h) >> 2;
      var l = HEAP32.subarray(at, at + 6);
      if (l[0] != P.scale[0] || l[1] != P.scale[1]) {
        P.scale = [l[0], l[1]];
        P.view.width = P.width * l[0];
        P.view.height = P.height * l[1];
        P.viewContext = P.view.getContext('2d', {alpha: false});
        P.viewContext.imageSmoothingEnabled = false;
        P.viewContext.drawImage(P.source, 0, 0, P.view.width, P.view.height);
      }
      var s = P.view.style;
      s.left = l[2] / ratio + 'px';
      s.top = l[3] / ratio + 'px';
      s.width = l[4] / ratio + 'px';
      s.height = l[5] / ratio + 'px';
      // The line in the same size as the screen's rows.
      P.line.style.fontSize = Math.max(12, Math.floor(l[5] / ratio / 25 * 0.8)) + 'px';
      P.line.style.top = P.lineAlone ? '50%' : (l[3] + l[5]) / ratio + 'px';
    },

    // The rows that changed, from the image onto the canvas and its magnified view.
    frame: function() {
      var P = MisteroPage, d = P.dirty;
      P.dirty = null;
      var image = new ImageData(
          new Uint8ClampedArray(HEAPU8.buffer, P.pixels, P.width * P.height * 4), P.width, P.height);
      P.sourceContext.putImageData(image, 0, 0, 0, d[0], P.width, d[1] - d[0]);
      var sx = P.scale[0], sy = P.scale[1];
      P.viewContext.drawImage(P.source, 0, d[0], P.width, d[1] - d[0],
                              0, d[0] * sy, P.width * sx, (d[1] - d[0]) * sy);
    },

    // The tests' logs keep the latest entries.
    log: function(list, entry) {
      if (list.length >= 4096) list.shift();
      list.push(entry);
    },

    key: function(e) {
      var P = MisteroPage;
      if (e.isComposing) return;
      if (!P.audio) P.openAudio();
      var at = _WebKeyText();
      if (!at) return;
      stringToUTF8(e.key || '', at, 32);
      stringToUTF8(e.code || '', at + 32, 32);
      var r = _WebKey((e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) |
                      (e.metaKey ? 8 : 0));
      var kind = r & 0xff;
      if (kind == P.Browser) return;
      e.preventDefault();
      if (kind == P.Key) P.log(P.keys, {extended: (r >> 16) & 1, code: (r >> 8) & 0xff});
      if (kind == P.Break) P.log(P.keys, {brk: true});
      if (kind == P.FullScreen) P.fullScreen();
      // A sleep goes on to its deadline, the keys waiting for it; a break ends any wait.
      if (P.wait && (kind == P.Break || (kind == P.Key && P.wait.forKey))) P.wake();
    },

    fullScreen: function() {
      if (document.fullscreenElement) {
        document.exitFullscreen();
      } else if (document.documentElement.requestFullscreen) {
        document.documentElement.requestFullscreen().catch(function() {});
      }
    },

    // Browsers allow sound once the page has had a key or a click: the context is made then,
    // and runs only while a stream plays.
    openAudio: function() {
      var P = MisteroPage, Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      try {
        P.audio = new Context({latencyHint: 'interactive'});
      } catch (e) {
        return;
      }
      if (!P.stream) P.audio.suspend();
    },
  },

  PageOpen__deps: ['$MisteroPage'],
  PageOpen: function() {
    var P = MisteroPage;
    P.view = document.getElementById('screen');
    P.line = document.getElementById('line');
    P.source = document.createElement('canvas');
    P.source.width = P.width;
    P.source.height = P.height;
    P.sourceContext = P.source.getContext('2d', {alpha: false});
    P.view.width = P.width;
    P.view.height = P.height;
    P.viewContext = P.view.getContext('2d', {alpha: false});
    P.viewContext.imageSmoothingEnabled = false;
    window.addEventListener('keydown', P.key);
    window.addEventListener('resize', P.layout);
    document.addEventListener('dblclick', P.fullScreen);
    P.layout();

    // What the tests read: the screen model's text, the tones, the keys.
    window.misteroScreenText = function() {
      return UTF8ToString(_WebScreenText());
    };
    window.misteroTones = function() { return P.tones.slice(); };
    window.misteroKeys = function() { return P.keys.slice(); };
    // With capture set, each stream's samples and the moments of its callbacks.
    window.misteroAudio = {
      capture: false,
      streams: [],
      late: function() { return _WebLateChanges(); },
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
    P.view.style.visibility = alone && P.line.textContent ? 'hidden' : 'visible';
    P.layout();
  },

  PageSound__deps: ['$MisteroPage'],
  PageSound: function() {
    var P = MisteroPage, A = window.misteroAudio;
    if (!P.audio) P.openAudio();
    if (!P.audio) return;
    var node = P.audio.createScriptProcessor(512, 0, 1);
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
        if (!P.stream) P.audio.suspend();
      }
    };
    P.stream = node;
    node.connect(P.audio.destination);
    P.audio.resume();
  },

  PageTone__deps: ['$MisteroPage'],
  PageTone: function(hz, at) {
    MisteroPage.log(MisteroPage.tones, {hz: hz, at: at});
  },
});
