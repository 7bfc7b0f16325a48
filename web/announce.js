// What a screen reader hears, in a polite live region: what the reader itself tells
// the page (host/page.h), gathered while it works and said as one message once it
// waits for the user. A screen's name when it comes, the whole entry under a list's
// bar with its place, the viewer's new top line, a message, a search's count. Nothing
// is read off the screen, so the pointer's cell or a half-drawn frame cannot split it.
var QuilloryAnnounce = (function () {
  'use strict';

  class Announcer {
    constructor(region) {
      this.region = region;
      this.parts = [];         // [kind, words] told since the reader last waited
      this.said = [];          // everything said, for a test or a curious person
    }

    // A new screen: whatever was told of the one before is past.
    screen(name) { this.parts = [['screen', name]]; }

    bar({ entry, item, count }) { this.replace('bar', `${entry}, ${item} of ${count}`); }

    topLine(text) { this.replace('line', text || 'Blank line'); }

    message(text) { this.parts.push(['message', text]); }

    count(text) { this.parts.push(['count', text]); }

    // Of a bar or a top line only the last one told counts: the bar went on from there.
    replace(kind, words) {
      this.parts = this.parts.filter(([k]) => k !== kind);
      this.parts.push([kind, words]);
    }

    // The reader waits for the user: what it told since is said.
    settled() {
      const words = this.parts.map(([, w]) => w).filter((w) => w).join('. ');
      this.parts = [];
      if (!words) return;
      // The same words again are a new message: the region is emptied first.
      if (this.region.textContent === words) this.region.textContent = '';
      this.region.textContent = words;
      this.said.push(words);
    }
  }

  return { Announcer };
})();
if (typeof module !== 'undefined') module.exports = QuilloryAnnounce;
