// What a screen reader hears, in a polite live region: the entry under a list's bar
// when it moves, a popup's message once it is shown, the first line of the viewer's
// page after it moves, and the count of lines a search found. All of it is read from
// the cells the page draws, as a person reads the screen.
var QuilloryAnnounce = (function () {
  'use strict';

  // The page loads screen.js first; the tests, under node, require it.
  const Screen = typeof QuilloryScreen !== 'undefined' ? QuilloryScreen : require('./screen.js');

  const COLUMNS = 80;
  const BAR = 0x4F, LIST_FRAME = 0x1E;     // a pick list's bar, just inside its frame
  const PAGE_ROW = 2, PAGE_LEFT = 2, PAGE_WIDTH = 76;   // the viewer's first line, 0-based
  // The search's count line, alone on its row of the shade pattern.
  const COUNT = /^[\u2591 ]*\s(\d+ lines? found|The first \d+ lines found - there are more)\s[\u2591 ]*$/;

  const attribute = (frame, column, row) => frame[2 * (row * COLUMNS + column) + 1];

  const text = (frame, glyphs, row, from, to) => Screen.frameText(frame, row, glyphs, from, to).trim();

  // The entry under the bar of the list on the screen, with its row, or null.
  function barEntry(frame, glyphs) {
    for (let row = 1; row < 24; row++) {
      for (let c = 0; c < COLUMNS - 1; c++) {
        if (attribute(frame, c, row) !== LIST_FRAME || attribute(frame, c + 1, row) !== BAR) continue;
        let end = c + 1;
        while (end < COLUMNS && attribute(frame, end, row) === BAR) end++;
        return { row, text: text(frame, glyphs, row, c + 1, end) };
      }
    }
    return null;
  }

  // The lines inside a popup's frame (1-based, inclusive corners), blank ones left out.
  function popupText(frame, glyphs, [left, top, right, bottom]) {
    const lines = [];
    for (let row = top; row < bottom - 1; row++) {
      const line = text(frame, glyphs, row, left, right - 1);
      if (line) lines.push(line);
    }
    return lines.join(' ');
  }

  function countLine(frame, glyphs) {
    for (let row = 1; row < 24; row++) {
      const found = COUNT.exec(text(frame, glyphs, row, 0, COLUMNS));
      if (found) return found[1];
    }
    return null;
  }

  class Announcer {
    constructor(region, glyphs) {
      this.region = region;
      this.glyphs = glyphs;
      this.frame = null;
      this.bar = null;
      this.count = null;
      this.line = null;        // the viewer's first line, when the viewer is shown
      this.pageMoved = false;
      this.popupAt = null;
      this.said = [];          // everything said, for a test or a curious person
    }

    say(words) {
      if (!words) return;
      // The same words again are a new message: the region is emptied first.
      if (this.region.textContent === words) this.region.textContent = '';
      this.region.textContent = words;
      this.said.push(words);
    }

    drawn(frame) {
      this.frame = frame;
      const bar = barEntry(frame, this.glyphs);
      const key = bar && bar.row + ':' + bar.text;
      if (bar && key !== this.bar) this.say(bar.text);
      this.bar = key;
      const count = countLine(frame, this.glyphs);
      if (count && count !== this.count) this.say(count);
      this.count = count;
      if (this.pageMoved) {
        this.pageMoved = false;
        this.say(text(frame, this.glyphs, PAGE_ROW, PAGE_LEFT, PAGE_LEFT + PAGE_WIDTH) || 'blank line');
      }
    }

    // A new screen: a window opened before it was part of the screen left.
    place(issue, line) {
      this.popupAt = null;
      const viewer = issue > 0 && line > 0;
      if (viewer && line !== this.line) this.pageMoved = true;
      this.line = viewer ? line : null;
    }

    popup(left, top, right, bottom) { this.popupAt = [left, top, right, bottom]; }

    // The reader waits for the user: a popup opened since is complete now. A window
    // holding a list's bar is a menu, whose entry the bar has said.
    settled() {
      const at = this.popupAt;
      this.popupAt = null;
      if (!at || !this.frame) return;
      const bar = barEntry(this.frame, this.glyphs);
      if (bar && bar.row + 1 >= at[1] && bar.row + 1 <= at[3]) return;
      this.say(popupText(this.frame, this.glyphs, at));
    }
  }

  return { Announcer, barEntry, popupText, countLine };
})();
if (typeof module !== 'undefined') module.exports = QuilloryAnnounce;
