// The program's calls into the page (emscripten's JavaScript library; page_calls.h declares
// them): each hands its arguments to the page's objects, which the page's scripts define
// (page.js, page_touch_keys.js, page_audio.js, page_kept.js), linked before the program.
mergeInto(LibraryManager.library, {
  // The audio worklet's code and module travel in the program (make_worklet_library.py).
  PageOpen__deps: ['$MisteroWorklet'],
  PageOpen: function(blinkStart, blinkPhase) {
    MisteroPage.open(blinkStart, blinkPhase);
  },

  PageNow: function() {
    return performance.now();
  },

  PageTimeOfDay: function() {
    var d = new Date();
    return ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 100 +
           Math.floor(d.getMilliseconds() / 10);
  },

  PageDateTime: function() {
    var d = new Date();
    return ((((d.getFullYear() * 100 + d.getMonth() + 1) * 100 + d.getDate()) * 100 +
             d.getHours()) * 100 + d.getMinutes());
  },

  PageWait: function(deadline, forKey) {
    return Asyncify.handleSleep(function(wakeUp) {
      MisteroPage.waitUntil(deadline, forKey, wakeUp);
    });
  },

  PagePaint: function(pixels, top, bottom) {
    MisteroPage.paint(pixels, top, bottom);
  },

  PageLine: function(text, alone) {
    MisteroPage.showLine(UTF8ToString(text), alone);
  },

  PageExpect: function(kind, keys, help) {
    MisteroPage.expect(kind, UTF8ToString(keys), help);
  },

  PageCursor: function(left, top, width, height, rgb) {
    MisteroPage.showCursor(left, top, width, height, rgb);
  },

  PageSpeak: function(text) {
    MisteroPage.say(UTF8ToString(text));
  },

  PageKeep: function(bytes, length) {
    MisteroKept.keep(bytes, length);
  },

  PageKept: function(buffer, size) {
    return MisteroKept.kept(buffer, size);
  },

  PageDropKept: function(why) {
    MisteroKept.drop(why);
  },

  PagePost: function(hz, at, now) {
    MisteroAudio.post(hz, at, now);
  },

  PagePlay: function(changes, count, now) {
    const tune = [];
    for (let i = 0; i < count; ++i) {
      tune.push({hz: HEAPF64[(changes >> 3) + 2 * i], at: HEAPF64[(changes >> 3) + 2 * i + 1]});
    }
    MisteroAudio.play(tune, now);
  },

  PageHush: function() {
    MisteroAudio.hush();
  },

  PageSoundOn: function() {
    return MisteroPage.soundChosen() ? 1 : 0;
  },

  // The game's tone changes as its timeline has them, muted or not: the page keeps none (the
  // sound takes its changes from PagePost); the tests' build logs them.
  PageTone: function(hz, at) {},
});
