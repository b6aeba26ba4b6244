// The page's storage: the kept copy of an interrupted game, as base64, and the player's
// choice of sound. A page that may not store (a private window, storage turned off or full)
// keeps nothing, and plays on.
const MisteroKept = {
  name: 'mistero.interrupted',

  get(name) {
    try {
      return localStorage.getItem(name);
    } catch (e) {
      return null;
    }
  },

  // Stores the value under name, or removes it when the value is null.
  set(name, value) {
    try {
      if (value === null) {
        localStorage.removeItem(name);
      } else {
        localStorage.setItem(name, value);
      }
    } catch (e) {
    }
  },

  // The copy's length bytes at bytes in the program's memory, kept.
  keep(bytes, length) {
    let text = '';
    for (let i = 0; i < length; ++i) text += String.fromCharCode(HEAPU8[bytes + i]);
    MisteroKept.set(MisteroKept.name, btoa(text));
  },

  // The copy's bytes into the buffer of size bytes: their number, more than size for a copy
  // too large, -1 for none, -2 for one that is not base64 at all.
  kept(buffer, size) {
    const value = MisteroKept.get(MisteroKept.name);
    if (value === null) return -1;
    if (value.length > (size + 2) / 3 * 4 + 4) return size + 1;
    let text;
    try {
      text = atob(value);
    } catch (e) {
      return -2;
    }
    if (text.length > size) return size + 1;
    for (let i = 0; i < text.length; ++i) HEAPU8[buffer + i] = text.charCodeAt(i);
    return text.length;
  },

  // Sets the copy aside (1: a bad one, 2: the previous game) or, with 0, removes it.
  drop(why) {
    const K = MisteroKept, value = K.get(K.name);
    if (value === null) return;
    if (why) K.set(K.name + (why == 1 ? '.bad' : '.previous'), value);
    K.set(K.name, null);
  },
};
