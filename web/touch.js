// A finger's whole keyboard: on a device whose main pointer is coarse, a strip of keys
// under the screen sends the key words the keyboard would, and when the reader waits
// for typed text a tap on the screen raises the phone's own keyboard through a hidden
// input whose characters become key words too. The strip's last key raises that
// keyboard anywhere, for a menu's letter search, where a tap is the menu's click.
// The keys are a finger's size (48 CSS pixels at least) and say what they do.
var QuilloryTouch = (function () {
  'use strict';

  // The strip's keys: [label, what it does (its accessible name), KeyboardEvent.key,
  // KeyboardEvent.code, repeats while held]. Find is F3 in the menus (a search of every
  // issue from the issue menu) and / in the viewer; the key without a key of its own
  // is the phone's keyboard. Only the keys that move repeat: a held Back or Enter would
  // leave or open screen after screen from a finger merely resting on it.
  const STRIP = [
    ['Back', 'Back', 'Escape', 'Escape', false], ['Open', 'Open', 'Enter', 'Enter', false],
    ['↑', 'Up', 'ArrowUp', 'ArrowUp', true], ['↓', 'Down', 'ArrowDown', 'ArrowDown', true],
    ['Page up', 'Page up', 'PageUp', 'PageUp', true], ['Page down', 'Page down', 'PageDown', 'PageDown', true],
    ['Start', 'Start', 'Home', 'Home', false], ['End', 'End', 'End', 'End', false],
    ['Find', 'Find', 'find', null, false], ['Next', 'Next match', 'n', 'KeyN', true],
    ['abc', 'Keyboard', null, null, false],
  ];
  // With at least this many CSS pixels across the strip is one row of keys, else two.
  const WIDE_STRIP = 600;
  // A held key repeats as a PC keyboard's does: after half a second, 30 times a second.
  const REPEAT_DELAY_MS = 500, REPEAT_EVERY_MS = 1000 / 30;
  const FIND_KEYS = { menu: ['F3', 'F3'], viewer: ['/', 'Slash'] };

  // A key held down: `send` at once, again after the delay and then at the rate, until
  // `release`. timers: { setTimeout, clearTimeout }.
  class Repeater {
    constructor(timers) {
      this.timers = timers;
      this.timer = 0;
    }

    press(send, repeats) {
      this.release();
      send();
      if (!repeats) return;
      const again = (ms) => {
        this.timer = this.timers.setTimeout(() => {
          send();
          again(REPEAT_EVERY_MS);
        }, ms);
      };
      again(REPEAT_DELAY_MS);
    }

    release() {
      if (this.timer) this.timers.clearTimeout(this.timer);
      this.timer = 0;
    }
  }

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
  // post(kind, word): queues a key; wantsText(): the reader waits for typed text;
  // inViewer(): the viewer is the screen shown.
  function attach({ strip, typing, canvas, post, keyWord, wantsText, inViewer, timers = window }) {
    const repeater = new Repeater(timers);
    for (const [label, name, key, code, repeats] of STRIP) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = label;
      button.setAttribute('aria-label', name);
      strip.appendChild(button);
      if (key === null) {
        // pointerdown keeps the focus where it is (the hidden input stays up for typing).
        button.addEventListener('pointerdown', (e) => e.preventDefault());
        button.addEventListener('click', () => {
          if (document.activeElement === typing) canvas.focus();
          else typing.focus();
        });
        continue;
      }
      const send = () => {
        if (key !== 'find') {
          post('key', stripWord(key, code, keyWord));
          return;
        }
        const [findKey, findCode] = FIND_KEYS[inViewer() ? 'viewer' : 'menu'];
        post('key', stripWord(findKey, findCode, keyWord));
        typing.focus();   // the Find prompt opens: the keyboard comes with it
      };
      // The key acts when the finger comes down and repeats while it stays; a click
      // with no press before it (a screen reader's double tap, Enter on the button)
      // is one key.
      let pressed = false;
      button.addEventListener('pointerdown', (e) => {
        e.preventDefault();
        pressed = true;
        button.setPointerCapture(e.pointerId);
        repeater.press(send, repeats);
      });
      for (const end of ['pointerup', 'pointercancel', 'lostpointercapture']) {
        button.addEventListener(end, () => repeater.release());
      }
      button.addEventListener('click', () => {
        if (!pressed) send();
        pressed = false;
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

  return { attach, typedWords, codeOf, stripWord, Repeater, STRIP, WIDE_STRIP, REPEAT_DELAY_MS, REPEAT_EVERY_MS };
})();
if (typeof module !== 'undefined') module.exports = QuilloryTouch;
