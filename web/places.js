// The reader's places as the page's addresses: "#" the issue menu, "#issue=7" its
// article menu, "#issue=7&line=120" the viewer with line 120 at the top. Each new
// screen is a history entry; scrolling only rewrites the viewer's address. Browser
// Back is Esc, one screen back, and Forward is Enter on the bar that Back left on the
// screen it came from. An address opened (a link, a reload) is the start place the
// reader walks to after the opening screen's key, as --open does in the terminal.
// On issues the person opened (open_issues.js) every address begins "#opened", and
// Back past their first screen, or a reload, goes back to the site's own issues.
var QuilloryPlaces = (function () {
  'use strict';

  const ISSUES = 22, LAST_LINE = 65535;
  const ESC = 0x011B, ENTER = 0x1C0D;

  const OPENED = 'opened';

  const whole = (text) => (/^[0-9]+$/.test(text || '') ? Number(text) : NaN);

  // The start place of an address, as the reader's --open argument; none for an
  // address that names no issue of the menu, which opens on the issue menu as walking
  // there would, or a place among opened issues, which a new page no longer has. A line
  // past the end is the reader's to settle.
  function startArguments(hash) {
    const fields = new URLSearchParams(String(hash || '').replace(/^#/, ''));
    if (fields.has(OPENED)) return [];
    const issue = whole(fields.get('issue'));
    if (!(issue >= 1 && issue <= ISSUES)) return [];
    const line = whole(fields.get('line'));
    return [line >= 1 ? `--open=${issue}:${Math.min(line, LAST_LINE)}` : `--open=${issue}`];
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
  const screenOf = (place) => (!place.issue ? 'issues' : place.line ? `viewer ${place.issue}` : `articles ${place.issue}`);

  class Places {
    // post(word) gives the reader a key; history and page are the window's. A reader on
    // opened issues has places of its own: `opened` is that reader's start's number.
    constructor(post, history, page, opened = 0) {
      this.post = post;
      this.history = history;
      this.page = page;
      this.opened = opened;
      this.screens = [];      // the screen of each of our history entries, by position
      this.at = -1;           // our position among them
      this.travelling = 0;    // screens still to come from keys given for Back or Forward
      this.goingBack = 0;     // history.back() calls of our own still to arrive
      this.leaving = null;    // the screen Back or Forward started from
    }

    place(place) {
      this.page.title = title(place);
      const screen = screenOf(place), url = address(place, this.opened > 0);
      if (this.at < 0) {
        this.at = 0;
        this.screens = [screen];
        this.history.replaceState(this.state(0), '', url);
      } else if (this.travelling > 0 && screen === this.leaving) {
        // The screen being left drawing itself once more on its way out.
      } else if (screen === this.screens[this.at] || this.travelling > 0) {
        if (screen !== this.screens[this.at]) this.travelling--;
        this.screens[this.at] = screen;
        if (this.goingBack > 0) this.backTo = url;
        else this.history.replaceState(this.state(this.at), '', url);
      } else if (this.at > 0 && screen === this.screens[this.at - 1]) {
        // Esc typed: the history steps back with the reader, and Forward can go again.
        // The step arrives later; until then the reader may move on.
        this.at--;
        this.goingBack++;
        this.backTo = url;
        this.history.back();
      } else {
        if (this.goingBack > 0) return;   // rare: a new screen before our step back landed
        this.at++;
        this.screens.length = this.at;
        this.screens.push(screen);
        this.history.pushState(this.state(this.at), '', url);
      }
    }

    state(at) { return this.opened ? { at, opened: this.opened } : { at }; }

    // The reader waits for the user: whatever Back or Forward started is over.
    settled() { this.travelling = 0; }

    // The browser moved in the history. Returns false for an entry not ours (an
    // address typed over ours), which the page opens afresh.
    popped(state) {
      if (!state || typeof state.at !== 'number' || (state.opened || 0) !== this.opened) return false;
      if (this.goingBack > 0) {
        if (--this.goingBack === 0) this.history.replaceState(this.state(this.at), '', this.backTo);
        return true;
      }
      const steps = state.at - this.at;
      this.leaving = this.screens[this.at];
      this.at = state.at;
      this.travelling += Math.abs(steps);
      for (let k = 0; k < Math.abs(steps); k++) this.post(steps < 0 ? ESC : ENTER);
      return true;
    }
  }

  return { Places, startArguments, address, title };
})();
if (typeof module !== 'undefined') module.exports = QuilloryPlaces;
