// Browser keys to the key words of a PC keyboard: scan code in the high byte,
// character in the low byte, as the basic BIOS read delivers them. The physical key
// (KeyboardEvent.code) gives the scan code; the character comes from KeyboardEvent.key,
// so the user's own layout types its own characters. A key without a PC word gets -1
// and is left to the browser, and so does every key of the table below.
var QuilloryKeys = (function () {
  'use strict';

  // Scan codes of the keys that type characters, by their place on a US keyboard.
  const CHARACTER_SCAN = {};
  function row(codes, first) {
    codes.forEach((code, i) => { CHARACTER_SCAN[code] = first + i; });
  }
  row(['Digit1', 'Digit2', 'Digit3', 'Digit4', 'Digit5', 'Digit6', 'Digit7', 'Digit8',
       'Digit9', 'Digit0', 'Minus', 'Equal'], 0x02);
  row(['KeyQ', 'KeyW', 'KeyE', 'KeyR', 'KeyT', 'KeyY', 'KeyU', 'KeyI', 'KeyO', 'KeyP',
       'BracketLeft', 'BracketRight'], 0x10);
  row(['KeyA', 'KeyS', 'KeyD', 'KeyF', 'KeyG', 'KeyH', 'KeyJ', 'KeyK', 'KeyL',
       'Semicolon', 'Quote', 'Backquote'], 0x1E);
  row(['Backslash', 'KeyZ', 'KeyX', 'KeyC', 'KeyV', 'KeyB', 'KeyN', 'KeyM', 'Comma',
       'Period', 'Slash'], 0x2B);
  CHARACTER_SCAN.Space = 0x39;
  CHARACTER_SCAN.IntlBackslash = 0x56;

  // The keypad's keys that type characters, with Num Lock on (or always, for the
  // operators); with Num Lock off the browser names the cursor key instead.
  const KEYPAD_SCAN = {
    Numpad7: 0x47, Numpad8: 0x48, Numpad9: 0x49, NumpadSubtract: 0x4A,
    Numpad4: 0x4B, Numpad5: 0x4C, Numpad6: 0x4D, NumpadAdd: 0x4E,
    Numpad1: 0x4F, Numpad2: 0x50, Numpad3: 0x51, Numpad0: 0x52, NumpadDecimal: 0x53,
    NumpadMultiply: 0x37, NumpadDivide: 0x35,
  };

  const X = -1;
  // [plain, shift, ctrl, alt] by KeyboardEvent.key, for the keys that type no character.
  // The basic read has no Alt with these and no Ctrl-Up, Ctrl-Down, F11 or F12.
  const NAMED = {
    Escape: [0x011B, 0x011B, X, X],
    Backspace: [0x0E08, 0x0E08, 0x0E7F, X],
    Tab: [0x0F09, 0x0F00, X, X],
    Enter: [0x1C0D, 0x1C0D, 0x1C0A, X],
    Home: [0x4700, 0x4700, 0x7700, X],
    ArrowUp: [0x4800, 0x4800, X, X],
    PageUp: [0x4900, 0x4900, 0x8400, X],
    ArrowLeft: [0x4B00, 0x4B00, 0x7300, X],
    ArrowRight: [0x4D00, 0x4D00, 0x7400, X],
    End: [0x4F00, 0x4F00, 0x7500, X],
    ArrowDown: [0x5000, 0x5000, X, X],
    PageDown: [0x5100, 0x5100, 0x7600, X],
    Insert: [0x5200, 0x5200, X, X],
    Delete: [0x5300, 0x5300, X, X],
  };
  for (let n = 1; n <= 10; n++) {
    NAMED['F' + n] = [(0x3A + n) << 8, (0x53 + n) << 8, (0x5D + n) << 8, (0x67 + n) << 8];
  }

  // Ctrl with a key that is not a letter: the control characters a PC types.
  const CTRL_CHARACTER = {
    Digit2: 0x0300, Digit6: 0x071E, Minus: 0x0C1F, BracketLeft: 0x1A1B,
    BracketRight: 0x1B1D, Backslash: 0x2B1C, Space: 0x3920,
  };

  // The byte of each Unicode character that code page 437 has (font.js's table).
  const BYTE_OF = new Map();
  function learnCodePage(glyphs) {
    BYTE_OF.clear();
    for (let b = 0x01; b < 0xFF; b++) if (!BYTE_OF.has(glyphs[b])) BYTE_OF.set(glyphs[b], b);
  }
  if (typeof QUILLORY_CP437 !== 'undefined') learnCodePage(QUILLORY_CP437);

  function characterByte(key) {
    if ([...key].length !== 1) return -1;
    const c = key.codePointAt(0);
    if (c >= 0x20 && c < 0x7F) return c;
    return BYTE_OF.has(c) ? BYTE_OF.get(c) : -1;
  }

  function letterIndex(key) {
    if (key.length !== 1) return -1;
    const c = key.toLowerCase().charCodeAt(0);
    return c >= 0x61 && c <= 0x7A ? c - 0x60 : -1;
  }

  // What is kept from the browser and why. Every key with a PC word is the reader's:
  // a screen may read it (arrows, PgUp, PgDn, Home, End, Ctrl-PgUp, Ctrl-PgDn, Enter
  // and Esc move and choose; letters and digits search the menus and fill the find
  // prompt; F3, /, n and N find; Backspace edits), and a key no screen reads is still
  // taken, as a PC would, so that a slip of the hand (Ctrl-W, Ctrl-R, Ctrl-Q) does not
  // close or reload the page under the reader. These keys are given back: no screen
  // acts on them, and they are the page's own.
  // [KeyboardEvent.key (lower case for letters), Ctrl, Alt, Shift or null for either,
  //  why, and 'selection' for a key given back only while text is selected]
  const RELEASED = [
    ['Tab', false, false, null, 'moves the focus out of the page (no keyboard trap)'],
    ['F5', false, false, null, 'reloads the page'],
    ['F5', true, false, null, 'reloads the page past its cache'],
    ['F6', false, false, null, 'goes to the address bar'],
    ['l', true, false, null, 'goes to the address bar'],
    ['d', false, true, false, 'goes to the address bar'],
    ['f', true, false, null, "opens the browser's find, which searches the screen's text"],
    ['a', true, false, false, "selects the screen's text"],
    ['c', true, false, false, 'copies the selected text', 'selection'],
    ['-', true, false, null, 'zooms out'],
    ['_', true, false, null, 'zooms out'],
    ['=', true, false, null, 'zooms in'],
    ['+', true, false, null, 'zooms in'],
    ['0', true, false, null, 'zooms back to 100%'],
  ];
  // F11 and F12 (full screen, the tools) have no word and are never kept either.

  function isReleased(e) {
    const ctrl = !!e.ctrlKey && !e.altGraph, alt = !!e.altKey && !e.altGraph;
    const key = e.key && e.key.length === 1 ? e.key.toLowerCase() : e.key;
    return RELEASED.some(([k, c, a, shift, , when]) =>
      k === key && c === ctrl && a === alt && (shift === null || shift === !!e.shiftKey) &&
      (when !== 'selection' || !!e.selection));
  }

  // event: { code, key, shiftKey, ctrlKey, altKey, altGraph, selection (text is selected) }.
  function keyWord(e) {
    if (isReleased(e)) return X;
    const ctrl = e.ctrlKey && !e.altGraph, alt = e.altKey && !e.altGraph;
    const named = NAMED[e.key];
    if (named) {
      if (e.code === 'NumpadEnter' && !ctrl && !alt) return 0x1C0D;
      return named[alt ? 3 : ctrl ? 2 : e.shiftKey ? 1 : 0];
    }
    const keypad = KEYPAD_SCAN[e.code];
    if (keypad !== undefined) {
      const byte = characterByte(e.key);
      return byte < 0 || ctrl || alt ? X : keypad << 8 | byte;
    }
    const scan = CHARACTER_SCAN[e.code];
    if (scan === undefined) return X;
    if (alt && ctrl) return X;
    if (alt) {
      if (e.code.startsWith('Key')) return scan << 8;
      if (scan >= 0x02 && scan <= 0x0D) return (scan + 0x76) << 8;  // Alt-1 is 0x7800
      return X;
    }
    if (ctrl) {
      const letter = letterIndex(e.key);
      if (letter > 0) return scan << 8 | letter;
      return CTRL_CHARACTER[e.code] !== undefined ? CTRL_CHARACTER[e.code] : X;
    }
    const byte = characterByte(e.key);
    return byte < 0 ? X : scan << 8 | byte;
  }

  // Ctrl-Break: the break key, not a key word.
  function isBreak(e) {
    return (e.code === 'Pause' || e.key === 'Cancel') && e.ctrlKey;
  }

  return { keyWord, isBreak, learnCodePage, isReleased, RELEASED };
})();
if (typeof module !== 'undefined') module.exports = QuilloryKeys;
