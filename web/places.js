// The reader's places as the page's addresses: "#" the issue menu (and the list of
// lines the search across issues found, which no address opens), "#issue=7" its
// article menu, "#issue=7&line=120" the viewer with line 120 at the top. Each new
// screen is a history entry; scrolling only rewrites the viewer's address. An address
// opened (a link) is the start place the reader walks to after the opening screen's
// key, as --open does in the terminal; a reload walks back to the entry it was on,
// keeping the entries around it.
//
// Back and Forward walk the reader, one key at a time, to the screen of the entry the
// browser went to: Esc back, Enter forward (on the entry's issue in the issue menu,
// and an article menu opens on the article read there), again each time the reader
// waits until it is there (a popup or the Find prompt takes an Esc of its own). Each
// entry's state holds its position and every screen we know of, so a reload knows
// them too. Invariant: outside a walk, `at` is the browser's entry and the reader's
// screen is screens[at]. On issues the person opened (open_issues.js) every address
// begins "#opened", and Back past their first screen, or a reload, goes back to the
// site's own issues.
var QuilloryPlaces = (function () {
  'use strict';

  const ISSUES = 22, LAST_LINE = 65535;
  const ESC = 0x011B, ENTER = 0x1C0D, HOME = 0x4700, DOWN = 0x5000;
  // Keys a walk may give without the screen changing before it gives up.
  const TRIES = 3;

  const OPENED = 'opened';

  const whole = (text) => (/^[0-9]+$/.test(text || '') ? Number(text) : NaN);

  // The place an address names: an issue of the menu, and a line from 1, or none.
  function addressPlace(hash) {
    const fields = new URLSearchParams(String(hash || '').replace(/^#/, ''));
    if (fields.has(OPENED)) return null;   // opened issues, which a new page no longer has
    const issue = whole(fields.get('issue'));
    if (!(issue >= 1 && issue <= ISSUES)) return null;
    const line = whole(fields.get('line'));
    return { issue, line: line >= 1 ? Math.min(line, LAST_LINE) : 0 };
  }

  // The start place of an address, as the reader's --open argument; none for an
  // address that names no issue of the menu, which opens on the issue menu as walking
  // there would. A line past the end is the reader's to settle.
  function startArguments(hash) {
    const place = addressPlace(hash);
    if (!place) return [];
    return [place.line ? `--open=${place.issue}:${place.line}` : `--open=${place.issue}`];
  }

  function address(place, opened = false) {
    const fields = [];
    if (opened) fields.push(OPENED);
    if (place.issue) fields.push(`issue=${place.issue}`);
    if (place.issue && place.line) fields.push(`line=${place.line}`);
    return '#' + fields.join('&');
  }

  function title(place) {
    if (!place.issue) return 'Quillory';
    return place.title ? `Quillory #${place.issue} \u2014 ${place.title}` : `Quillory #${place.issue}`;
  }

  // Two places on the same screen differ only by the viewer's line.
  const screenOf = (place) => (place.found ? 'found' : !place.issue ? 'issues'
    : place.line ? `viewer ${place.issue}` : `articles ${place.issue}`);

  class Places {
    // post(word, issue, line) gives the reader a key (with where a Forward goes on to);
    // history and page are the window's, hash the address the page was opened at.
    // A reader on issues the person opened has places of its own: `opened` is that
    // reader's start's number, and its addresses begin "#opened".
    constructor(post, history, page, hash = '', opened = 0) {
      Object.assign(this, { post, history, page, opened });
      // entries: the place of each of our history entries, by position; at: the entry
      // of the screen the reader shows; shown: the place it told last; goal: the entry a
      // Back or Forward walks it to; tries: keys the walk gave since the screen last
      // changed; goingBack: history steps of our own still to arrive; waiting: a place
      // told before they arrived; stop: where a reload's walk stopped on its way.
      this.entries = [];
      this.at = -1;
      this.shown = this.goal = this.waiting = this.stop = null;
      this.tries = this.goingBack = 0;
      const state = history.state, start = addressPlace(hash);
      // A reload: the entries are still there, and the walk to the start place adds none.
      this.resumed = !opened && state && !state.opened && typeof state.at === 'number' && Array.isArray(state.entries)
        ? { at: state.at, entries: state.entries, screen: start ? screenOf(start) : 'issues' } : null;
    }

    screen(k) { return this.entries[k] ? screenOf(this.entries[k]) : ''; }

    write(push) {
      const state = this.opened ? { at: this.at, entries: this.entries, opened: this.opened }
                                : { at: this.at, entries: this.entries };
      this.history[push ? 'pushState' : 'replaceState'](state, '', address(this.entries[this.at], this.opened > 0));
    }

    // The reader's screen is the entry's: its place now, and its address.
    keep(place) {
      this.entries[this.at] = place;
      this.write(false);
    }

    place(place) {
      this.page.title = title(place);
      this.shown = place;
      const screen = screenOf(place);
      if (this.at < 0) {
        this.start(place);
      } else if (this.goal !== null) {
        this.walked(place);
      } else if (this.goingBack > 0) {
        this.waiting = place;
      } else if (screen === this.screen(this.at)) {
        this.keep(place);
      } else if (this.at > 0 && screen === this.screen(this.at - 1)) {
        // Esc typed: the history steps back with the reader, and Forward can go again.
        // The step arrives later; until then the reader may move on.
        this.entries[--this.at] = place;
        this.goingBack++;
        this.history.back();
      } else {
        this.entries.length = ++this.at;
        this.entries.push(place);
        this.write(true);
      }
    }

    start(place) {
      const resumed = this.resumed;
      if (!resumed) {
        this.at = 0;
        this.keep(place);
        return;
      }
      // The walk's screens on the way are not entries: the reader arrives at the
      // entry's own screen; where it stopped short (a file gone) and the user went
      // on from, that stop is the entry.
      const screen = screenOf(place), issue = resumed.screen.split(' ')[1];
      if (screen !== resumed.screen && (screen === 'issues' || screen === `articles ${issue}`)) {
        this.stop = place;
        return;
      }
      const stop = screen === resumed.screen ? place : this.stop || place;
      this.resumed = null;
      this.at = resumed.at;
      this.entries = resumed.entries.slice();
      this.keep(stop);
      if (stop !== place) this.place(place);
    }

    // A screen told while Back or Forward walks the reader: the next entry's, or one
    // the entries did not know (the bar moved since), which is then the goal's.
    walked(place) {
      const screen = screenOf(place), step = Math.sign(this.goal - this.at);
      if (screen !== this.screen(this.at)) {
        this.at = screen === this.screen(this.at + step) ? this.at + step : this.goal;
        this.tries = 0;
      }
      this.entries[this.at] = place;
      if (this.at === this.goal) this.arrive();
    }

    arrive() {
      this.goal = null;
      this.tries = 0;
      this.write(false);
    }

    // The next key of a walk: Esc back, or Enter forward, naming where it goes on to
    // so that an article menu opens with its bar on the article read there. False
    // where no key leads on.
    step() {
      if (this.goal < this.at) {
        // Esc on the issue menu would end the reader: no walk goes back past it.
        if (screenOf(this.shown) === 'issues') return false;
        this.post(ESC);
        return true;
      }
      const next = this.entries[this.at + 1], after = this.entries[this.at + 2];
      // The list of lines found comes only from a search typed again.
      if (!next || next.found) return false;
      // From the issue menu the bar goes to the entry's issue first (a reload or
      // another visit starts it on issue 1); a key given again is Enter alone.
      if (this.tries === 0 && screenOf(this.shown) === 'issues') {
        this.post(HOME);
        for (let k = 1; k < next.issue; k++) this.post(DOWN);
      }
      const onTo = !next.line && after && !after.found && after.issue === next.issue ? after.line : 0;
      this.post(ENTER, onTo ? next.issue : 0, onTo);
      return true;
    }

    // The reader waits for the user: a walk gives its next key, or, when the reader
    // cannot get there, the browser's entry becomes where it is.
    settled() {
      if (this.goal === null) return;
      if (++this.tries > TRIES || !this.step()) {
        this.at = this.goal;
        this.entries[this.at] = this.shown;
        this.arrive();
      }
    }

    // The browser moved in the history. Returns false for an entry not ours (an
    // address typed over ours), which the page opens afresh.
    popped(state) {
      if (!state || typeof state.at !== 'number' || (state.opened || 0) !== this.opened) return false;
      if (this.goingBack > 0) {
        if (--this.goingBack === 0) {
          this.write(false);
          const waiting = this.waiting;
          this.waiting = null;
          if (waiting) this.place(waiting);
        }
        return true;
      }
      // Before the reader has reached a screen (the opening screen after a reload) no
      // key may go to it: the page opens that entry afresh.
      if (this.at < 0) return false;
      if (state.at === this.at && this.goal === null) return true;
      this.goal = state.at;
      this.tries = 0;
      (state.entries || []).forEach((place, k) => { if (!this.entries[k]) this.entries[k] = place; });
      if (!this.step()) {
        // No key leads there from here: the browser goes back to the reader's entry.
        this.goingBack++;
        this.history.go(this.at - this.goal);
        this.goal = null;
      }
      return true;
    }
  }

  return { Places, startArguments, address, title };
})();
if (typeof module !== 'undefined') module.exports = QuilloryPlaces;
