// The page's sound: the game's tone changes on their way to the speaker's stream in Web
// Audio, in the AudioWorklet where the browser has one (the program's own synth, compiled
// once more for it), else in a ScriptProcessorNode on this thread, else nowhere: the game
// plays on silently, as the native game does without a device.
const MisteroAudio = {
  audio: null,     // the AudioContext, made at the first key or tap
  bus: null,       // the node every stream plays into, on to the speakers
  // Where the tone changes go: null before the context, 'wait' while the worklet loads
  // (they are kept in pending), 'worklet', 'script' (the ScriptProcessorNode's stream on
  // this thread, where a browser has no worklet), or 'off' where Web Audio failed.
  route: null,
  pending: [],
  node: null,      // the AudioWorkletNode
  stream: null,    // the running stream: its ScriptProcessorNode, or true in the worklet
  late: 0,         // the worklet's count of changes that came after their samples
  sent: 0,         // the changes sent to the worklet
  captured: null,  // the worklet's stream that the samples sent back go to

  // Browsers allow sound once the page has had a key or a tap: the context is made then,
  // and runs only while a stream plays. A context the system stopped (a screen lock, a
  // call, a tab in the background) starts again at the next key or tap. Nothing of Web
  // Audio may stop a key: whatever fails leaves the page silent.
  wake() {
    const S = MisteroAudio;
    try {
      if (!S.route) S.open();
      if (S.audio && S.stream && S.audio.state != 'running') S.resume();
    } catch (e) {
    }
  },

  resume() {
    try {
      MisteroAudio.audio.resume().catch(function() {});
    } catch (e) {
    }
  },

  suspend() {
    try {
      MisteroAudio.audio.suspend().catch(function() {});
    } catch (e) {
    }
  },

  open() {
    const S = MisteroAudio, Context = window.AudioContext || window.webkitAudioContext;
    S.route = 'off';
    try {
      S.audio = new Context({latencyHint: 'interactive'});
      S.bus = S.audio.createGain();
      S.bus.connect(S.audio.destination);
    } catch (e) {
      S.audio = null;
      return;
    }
    try {
      // iOS lets a context sound only after it played something within a gesture.
      const source = S.audio.createBufferSource();
      source.buffer = S.audio.createBuffer(1, 1, S.audio.sampleRate);
      source.connect(S.audio.destination);
      source.start(0);
    } catch (e) {
    }
    if (S.audio.audioWorklet && window.AudioWorkletNode && window.WebAssembly) {
      S.route = 'wait';
      S.loadWorklet();
    } else if (S.audio.createScriptProcessor) {
      S.route = 'script';
    }
    if (!S.stream) S.suspend();
  },

  // The worklet's module: the site's file, which its service worker keeps and its policy
  // allows, or, opened from disk (where a page can load no file, nor a Blob's address, whose
  // origin is opaque there), a data: address of its code; and the speaker's WebAssembly,
  // compiled here and handed to the processor.
  loadWorklet() {
    const S = MisteroAudio;
    try {
      const url = location.protocol == 'file:' ?
          'data:text/javascript,' + encodeURIComponent(MisteroWorklet.code) : 'speaker-worklet.js';
      const bytes = Uint8Array.from(atob(MisteroWorklet.wasm), function(c) {
        return c.charCodeAt(0);
      });
      Promise.all([S.audio.audioWorklet.addModule(url), WebAssembly.compile(bytes)])
          .then(function(done) { S.startWorklet(done[1]); })
          .catch(S.noWorklet);
    } catch (e) {
      S.noWorklet();
    }
  },

  startWorklet(module) {
    const S = MisteroAudio;
    if (S.route != 'wait') return;
    const node = new AudioWorkletNode(S.audio, 'mistero-speaker', {
      numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1],
      processorOptions: {module: module, offset: Date.now() - performance.now()},
    });
    node.onprocessorerror = S.noWorklet;
    node.port.onmessage = S.heard;
    node.connect(S.bus);
    S.node = node;
    S.route = 'worklet';
    if (window.misteroAudio.capture) node.port.postMessage({capture: true});
    const pending = S.pending;
    S.pending = [];
    for (const c of pending) S.post(c.hz, c.at, c.now);
  },

  // No worklet (none in this browser, or it failed to load or to run): the stream on this
  // thread where the browser has one, else silence.
  noWorklet() {
    const S = MisteroAudio;
    if (S.route != 'wait' && S.route != 'worklet') return;
    if (S.node) {
      try {
        S.node.port.onmessage = null;
        S.node.disconnect();
      } catch (e) {
      }
      S.node = null;
    }
    S.stream = null;
    S.route = S.audio.createScriptProcessor ? 'script' : 'off';
    const pending = S.pending;
    S.pending = [];
    for (const c of pending) S.post(c.hz, c.at, c.now);
    if (!S.stream) S.suspend();
  },

  // The game's tone change hz (0 = off) for the moment at, posted at now: on its way to
  // the stream at once.
  post(hz, at, now) {
    const S = MisteroAudio;
    if (!S.route) S.open();
    if (S.route == 'wait') {
      // The worklet comes within moments; a game that posts more meanwhile loses its oldest.
      if (S.pending.length >= 1024) S.pending.shift();
      S.pending.push({hz: hz, at: at, now: now});
    } else if (S.route == 'worklet') {
      S.node.port.postMessage({hz: hz, at: at, now: now, offset: Date.now() - performance.now()});
      ++S.sent;
      // The worklet says when a stream starts; the context runs from here already, since
      // a suspended one may not hear it.
      if (hz > 0 && !S.stream) {
        S.stream = true;
        S.resume();
      }
    } else if (S.route == 'script' && _WebPost(hz, at, now)) {
      S.startScript();
    }
  },

  // A whole tune, its changes [{hz, at}] posted at now: to the worklet in one message, which
  // holds them until their moments, so that a busy page can no longer make one late; to the
  // speaker here one by one, all at once.
  play(tune, now) {
    const S = MisteroAudio;
    if (!S.route) S.open();
    if (S.route != 'worklet') {
      for (const c of tune) S.post(c.hz, c.at, now);
      return;
    }
    S.node.port.postMessage({tune: tune, now: now, offset: Date.now() - performance.now()});
    S.sent += tune.length;
    if (!S.stream && tune.some(function(c) { return c.hz > 0; })) {
      S.stream = true;
      S.resume();
    }
  },

  // Silence at once, every change on its way dropped.
  hush() {
    const S = MisteroAudio;
    S.pending = [];
    if (S.route == 'worklet') S.node.port.postMessage({hush: true});
  },

  // What the worklet tells: a stream started or stopped, and its samples when captured.
  heard(e) {
    const S = MisteroAudio, C = window.misteroAudio, m = e.data;
    if (m.start) {
      S.stream = true;
      if (S.audio.state != 'running') S.resume();
      S.captured = {rate: S.audio.sampleRate, start: m.now, chunks: [], times: []};
      if (C.capture) C.streams.push(S.captured);
    } else if (m.samples && S.captured) {
      S.captured.chunks.push(m.samples);
      S.captured.times.push(m.time);
    } else if (m.stop || m.idle) {
      if (m.stop) S.late = m.late;
      if (m.stop) S.stream = null;
      // A change still on its way may start the next stream, which a suspended context
      // might not hear: the context stops once the worklet has taken every change.
      if (!S.stream && m.taken == S.sent) S.suspend();
    }
  },

  // A stream on this thread, for a browser with no worklet: a ScriptProcessorNode whose
  // callbacks the program's own speaker renders until it stops.
  startScript() {
    const S = MisteroAudio, C = window.misteroAudio;
    let node;
    try {
      node = S.audio.createScriptProcessor(512, 0, 1);
      node.connect(S.bus);
    } catch (e) {
      S.route = 'off';
      return;
    }
    const buffer = _WebSoundBuffer() >> 2;
    const stream = {rate: S.audio.sampleRate, start: performance.now(), chunks: [], times: []};
    if (C.capture) C.streams.push(stream);
    node.onaudioprocess = function(e) {
      const out = e.outputBuffer.getChannelData(0);
      const more = _WebRender(S.audio.sampleRate, performance.now());
      out.set(HEAPF32.subarray(buffer, buffer + out.length));
      if (C.capture) {
        stream.chunks.push(out.slice());
        stream.times.push(performance.now());
      }
      if (!more) {
        node.onaudioprocess = null;
        node.disconnect();
        if (S.stream === node) S.stream = null;
        if (!S.stream) S.suspend();
      }
    };
    S.stream = node;
    S.resume();
  },

  // Back in view: the sound again if a stream runs.
  shown() {
    const S = MisteroAudio;
    if (S.audio && S.stream && S.audio.state != 'running') S.resume();
  },

  // The program has stopped: silence, and the context closed.
  close() {
    const S = MisteroAudio;
    S.hush();
    if (S.audio) S.audio.close().catch(function() {});
  },

  // What the tests and the benchmark read of the sound: with capture set, each stream's
  // samples and the moments of its callbacks (in the worklet, of every fourth quantum).
  install() {
    const S = MisteroAudio;
    let capture = false;
    window.misteroAudio = {
      get capture() { return capture; },
      set capture(on) {
        capture = !!on;
        if (S.node) S.node.port.postMessage({capture: capture});
      },
      streams: [],
      late: function() { return S.route == 'worklet' ? S.late : _WebLateChanges(); },
      // The context's state, and a stop as the system makes one (a screen lock, a call).
      state: function() { return S.audio ? S.audio.state : 'none'; },
      interrupt: function() { return S.audio ? S.audio.suspend() : Promise.resolve(); },
      // Where the sound goes: 'worklet', 'script', 'off', or null before the first key.
      route: function() { return S.route; },
      // The context and the node every stream plays into, for a meter of the signal.
      output: function() { return S.audio ? {context: S.audio, node: S.bus} : null; },
    };
  },
};
