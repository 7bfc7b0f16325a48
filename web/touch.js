// A finger's whole keyboard: on a device whose main pointer is coarse, a strip of keys
// under the screen sends the key words the keyboard would, and when the reader waits
// for typed text a tap on the screen raises the phone's own keyboard through a hidden
// input whose characters become key words too. The strip's last key raises that
// keyboard anywhere, for a menu's letter search, where a tap is the menu's click.
var QuilloryTouch = (function () {
  'use strict';

  // [label, KeyboardEvent.key, KeyboardEvent.code]; the key without either is the
  // phone's keyboard.
  const STRIP = [
    ['Esc', 'Escape', 'Escape'], ['Enter', 'Enter', 'Enter'], ['↑', 'ArrowUp', 'ArrowUp'],
    ['↓', 'ArrowDown', 'ArrowDown'], ['PgUp', 'PageUp', 'PageUp'], ['PgDn', 'PageDown', 'PageDown'],
    ['Home', 'Home', 'Home'], ['End', 'End', 'End'], ['/', '/', 'Slash'], ['n', 'n', 'KeyN'],
    ['abc', null, null],
  ];

  // The key a character is typed with on a US keyboard, for its scan code:
  // [code, plain, shifted]. Letters are KeyA to KeyZ; characters off that keyboard get
  // no code, and so the scan code 0.
  const US_KEYS = [
    ['Digit1', '1', '!'], ['Digit2', '2', '@'], ['Digit3', '3', '#'], ['Digit4', '4', '$'],
    ['Digit5', '5', '%'], ['Digit6', '6', '^'], ['Digit7', '7', '&'], ['Digit8', '8', '*'],
    ['Digit9', '9', '('], ['Digit0', '0', ')'], ['Minus', '-', '_'], ['Equal', '=', '+'],
    ['BracketLeft', '[', '{'], ['BracketRight', ']', '}'], ['Semicolon', ';', ':'], ['Quote', "'", '"'],
    ['Backquote', '`', '~'], ['Backslash', '\\', '|'], ['Comma', ',', '<'], ['Period', '.', '>'],
    ['Slash', '/', '?'], ['Space', ' ', ' '],
  ];
  const CODE_OF = new Map();
  for (const [code, plain, shifted] of US_KEYS) { CODE_OF.set(plain, code); CODE_OF.set(shifted, code); }
  for (let c = 0x41; c <= 0x5A; c++) {
    const letter = String.fromCharCode(c);
    CODE_OF.set(letter, 'Key' + letter);
    CODE_OF.set(letter.toLowerCase(), 'Key' + letter);
  }

  function codeOf(ch) { return CODE_OF.get(ch) || ''; }

  // The key words for text typed into the hidden input.
  function typedWords(text, keyWord) {
    const words = [];
    for (const ch of text) {
      const code = codeOf(ch);
      let word = keyWord({ code: code || 'KeyA', key: ch, shiftKey: false, ctrlKey: false, altKey: false });
      if (word >= 0 && !code) word &= 0xFF;   // a character without a key of its own
      if (word >= 0) words.push(word);
    }
    return words;
  }

  function stripWord(key, code, keyWord) {
    return keyWord({ code, key, shiftKey: false, ctrlKey: false, altKey: false });
  }

  // The elements: strip (an empty element for the keys), typing (the hidden input).
  // post(kind, word): queues a key; wantsText(): the reader waits for typed text.
  function attach({ strip, typing, canvas, post, keyWord, wantsText }) {
    for (const [label, key, code] of STRIP) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = label;
      // pointerdown keeps the focus where it is (the hidden input stays up for typing).
      button.addEventListener('pointerdown', (e) => e.preventDefault());
      strip.appendChild(button);
      if (key === null) {
        button.setAttribute('aria-label', 'Keyboard');
        button.addEventListener('click', () => {
          if (document.activeElement === typing) canvas.focus();
          else typing.focus();
        });
        continue;
      }
      button.setAttribute('aria-label', key === '/' ? 'Find' : key);
      const word = stripWord(key, code, keyWord);
      button.addEventListener('click', () => {
        post('key', word);
        if (key === '/') typing.focus();   // the Find prompt opens: the keyboard comes with it
      });
    }

    typing.addEventListener('beforeinput', (e) => {
      e.preventDefault();   // the input stays empty: every character goes to the reader
      if (e.inputType === 'insertText' || e.inputType === 'insertCompositionText' || e.inputType === 'insertReplacementText') {
        for (const word of typedWords(e.data || '', keyWord)) post('key', word);
      } else if (e.inputType === 'deleteContentBackward') {
        post('key', 0x0E08);
      } else if (e.inputType === 'insertLineBreak' || e.inputType === 'insertParagraph') {
        post('key', 0x1C0D);
      }
    });
    // A tap: the left click goes to the reader either way; when it waits for text the
    // phone's keyboard comes up for it.
    canvas.addEventListener('touchend', () => {
      if (wantsText()) typing.focus();
    });
  }

  return { attach, typedWords, codeOf, stripWord, STRIP };
})();
if (typeof module !== 'undefined') module.exports = QuilloryTouch;
