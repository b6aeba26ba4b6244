// What the page's tests read, in the tests' build of the page only (a second link of the same
// program with this library after page_calls.js): the screen model's text, the game's tone changes
// and the keys the page gave the program; and the events a test makes in a player's stead
// (marked fromTest), where no trusted one can be had. The page that ships keeps none of it.
mergeInto(LibraryManager.library, {
  $MisteroTest__postset: 'MisteroTest.watch();',
  $MisteroTest: {
    tones: [],  // every tone change of the game's timeline
    keys: [],   // the keys of this game, from the one that started it; none of a secret code

    // The logs keep their latest entries.
    log: function(list, entry) {
      if (list.length >= 4096) list.shift();
      list.push(entry);
    },

    // The hooks, once the program can answer them: before its main, which opens the page.
    watch: function() {
      var before = Module['onRuntimeInitialized'];
      Module['onRuntimeInitialized'] = function() {
        MisteroTest.install();
        if (before) before();
      };
    },

    install: function() {
      var T = MisteroTest, P = MisteroPage, give = P.give, trusted = P.trusted;
      P.trusted = function(e) {
        return trusted(e) || e.fromTest === true;
      };
      P.give = function(key, code, modifiers) {
        // The hint of the read the key answers, before the key wakes the program.
        var secret = P.hint.kind == P.Secret;
        if (!P.playing) T.keys = [];
        var r = give(key, code, modifiers), kind = r & 0xff;
        if (kind == P.Key && !secret) {
          T.log(T.keys, {extended: (r >> 16) & 1, code: (r >> 8) & 0xff});
        }
        if (kind == P.Break) T.log(T.keys, {brk: true});
        return r;
      };
      window.misteroScreenText = function() {
        return UTF8ToString(_WebScreenText());
      };
      window.misteroTones = function() { return T.tones.slice(); };
      window.misteroKeys = function() { return T.keys.slice(); };
    },
  },

  PageTone__deps: ['$MisteroTest'],
  PageTone: function(hz, at) {
    MisteroTest.log(MisteroTest.tones, {hz: hz, at: at});
  },
});
