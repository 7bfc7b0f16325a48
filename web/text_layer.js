// The screen as a document in the page: one element a row over the canvas, cell for
// cell at any scale and transparent, so the canvas shows through while the browser's
// find, selection, copying and screen readers have real text. What the reader tells
// the page makes it a document: a list's rows are a listbox whose option under the bar
// is selected, the viewer's page is its lines as the article has them, and elsewhere
// a row keeps its words without the frames and shade patterns drawn around them. The
// rows follow the canvas's own box, so whatever lays the canvas out, the layer lies on
// it. The canvas itself stays exactly the PC's screen.
//
// A selection is a drag with Shift held: only then does the layer take the mouse, so
// a plain click or drag stays the reader's, and while the selecting button is down
// the reader hears nothing of it. On a touch screen a finger held still for half a
// second and then drawn along selects from where it was held to where it is (held and
// lifted without moving it is the right button), and the next touch lets it go.
// Ctrl-A selects the screen's text (in the viewer its page), nothing of the page's own.
var QuilloryText = (function () {
  'use strict';

  // The page loads screen.js first; the tests, under node, require it.
  const Screen = typeof QuilloryScreen !== 'undefined' ? QuilloryScreen : require('./screen.js');

  const COLUMNS = 80, ROWS = 25;

  // Box drawing, block and shade glyphs, and the arrows of a frame's scroll bar: the
  // drawing around the words, not part of them.
  const DRAWING = /[\u2500-\u259F\u2191\u2193]/g;

  // A row's words between columns `from` and `to` (0-based, `to` excluded), blanks
  // around them left out: [the column they start at, the words].
  function words(text, from = 0, to = COLUMNS) {
    const part = text.slice(from, to);
    const start = part.search(/\S/);
    return start < 0 ? [from, ''] : [from + start, part.slice(start).replace(/\s+$/, '')];
  }

  // What each row holds, given the frame and what the reader told of its screen:
  // [{ column, text, role, selected, position }]. `page` and `list` are the told areas
  // ([left, top, right, bottom], 1-based, inclusive), `bar` the bar's row and item.
  function screenDocument(frame, glyphs, { page = null, list = null, bar = null, count = 0 }) {
    const rows = [];
    const inside = (area, r) => area && r + 1 >= area[1] && r + 1 <= area[3];
    for (let r = 0; r < ROWS; r++) {
      const text = Screen.frameText(frame, r, glyphs);
      if (inside(page, r)) {
        // The article's line as it is, its own indentation and rules kept.
        const line = text.slice(page[0] - 1, page[2]).replace(/\s+$/, '');
        rows.push({ column: page[0] - 1, text: line, role: 'line' });
      } else if (inside(list, r)) {
        const [column, entry] = words(text, list[0] - 1, list[2]);
        rows.push({ column, text: entry, role: 'option', selected: bar && bar.row === r + 1,
                    position: bar ? bar.item - (bar.row - (r + 1)) : 0, count });
      } else {
        const [column, plain] = words(text.replace(DRAWING, ' '));
        rows.push({ column, text: plain, role: null });
      }
    }
    return rows;
  }

  // [node, offset] of the text position under a point of the page.
  function caretAt(x, y) {
    if (document.caretPositionFromPoint) {
      const p = document.caretPositionFromPoint(x, y);
      return p ? [p.offsetNode, p.offset] : null;
    }
    const r = document.caretRangeFromPoint && document.caretRangeFromPoint(x, y);
    return r ? [r.startContainer, r.startOffset] : null;
  }

  class TextLayer {
    constructor(canvas, glyphs) {
      this.canvas = canvas;
      this.glyphs = glyphs;
      this.layer = document.createElement('div');
      this.layer.id = 'text';
      this.layer.setAttribute('role', 'region');
      this.layer.setAttribute('aria-label', 'The screen as text');
      this.rows = [];
      for (let r = 0; r < ROWS; r++) {
        const row = document.createElement('div');
        row.className = 'row';
        this.layer.appendChild(row);
        this.rows.push(row);
      }
      // The rows of a list or of the viewer's page, in one element of their own.
      this.group = document.createElement('div');
      this.group.className = 'group';
      this.grouped = '';         // which rows the group holds, as 'role top bottom'
      this.told = { name: '', page: null, list: null, bar: null, count: 0 };
      this.measure = document.createElement('span');
      this.measure.className = 'measure';
      this.measure.setAttribute('aria-hidden', 'true');
      this.measure.textContent = '\u2588'.repeat(COLUMNS);
      this.layer.appendChild(this.measure);
      canvas.insertAdjacentElement('afterend', this.layer);
      this.shift = false;
      this.dragging = false;
      this.touched = false;      // a touch selection holds the layer
      this.follow();
      this.attachSelection();
      this.attachTouchRelease();
    }

    // Lays the layer on the canvas's box, and scales each row's glyphs to 80 cells; the
    // page's own size is watched too, for a canvas moved by what is laid out beside it.
    follow() {
      const place = () => this.place();
      if (typeof ResizeObserver === 'function') {
        const watch = new ResizeObserver(place);
        watch.observe(this.canvas);
        watch.observe(document.body);
      }
      window.addEventListener('resize', place);
      window.addEventListener('quillory-layout', place);
      place();
    }

    place() {
      const box = this.canvas.getBoundingClientRect();
      const parent = this.layer.offsetParent || document.body;
      const origin = parent.getBoundingClientRect();
      const s = this.layer.style;
      s.left = box.left - origin.left - parent.clientLeft + parent.scrollLeft + 'px';
      s.top = box.top - origin.top - parent.clientTop + parent.scrollTop + 'px';
      s.width = box.width + 'px';
      s.height = box.height + 'px';
      const rowHeight = box.height / ROWS;
      s.fontSize = rowHeight * 0.8 + 'px';
      s.lineHeight = rowHeight + 'px';
      const natural = this.measure.getBoundingClientRect().width;
      const stretch = natural > 0 ? box.width / natural : 1;
      s.setProperty('--cell', natural / COLUMNS + 'px');
      for (const row of this.rows) {
        row.style.height = rowHeight + 'px';
        row.style.transform = `scaleX(${stretch})`;
      }
    }

    // A screen has come: its name and the viewer's page, when it is one ([left, top,
    // right, bottom], all 0 for none). A list's rows are known from its bar.
    screen(name, page) {
      this.told = { name, page: page && page[0] > 0 ? page : null, list: null, bar: null, count: 0 };
    }

    bar({ list, row, item, count }) {
      Object.assign(this.told, { list, bar: { row, item }, count });
    }

    // A message covers the list, if there is one, until its bar is told again.
    message() {
      Object.assign(this.told, { list: null, bar: null, count: 0 });
    }

    // A frame drawn on the canvas: the rows whose text changed are written again.
    draw(frame) {
      const rows = screenDocument(frame, this.glyphs, this.told);
      this.regroup(this.told);
      rows.forEach((want, r) => this.write(this.rows[r], want));
    }

    // The group moves to the rows of the list or the page the screen has now.
    regroup({ name, page, list }) {
      const area = page || list;
      const key = area ? `${page ? 'page' : 'list'} ${area[1]} ${area[3]}` : '';
      if (key === this.grouped) return;
      this.grouped = key;
      for (const row of this.rows) this.layer.insertBefore(row, this.measure);
      this.group.remove();
      this.group.removeAttribute('role');
      if (!area) return;
      this.group.setAttribute('role', page ? 'document' : 'listbox');
      this.group.setAttribute('aria-label', name || 'Quillory');
      this.layer.insertBefore(this.group, this.rows[area[1] - 1]);
      for (let r = area[1] - 1; r < area[3]; r++) this.group.appendChild(this.rows[r]);
    }

    write(row, { column, text, role, selected, position, count }) {
      // A blank line of the page is a line break still, so that copying keeps paragraphs.
      if (role === 'line' && text === '') {
        if (!row.firstChild || row.firstChild.nodeName !== 'BR') row.replaceChildren(document.createElement('br'));
      } else if (row.textContent !== text || (row.firstChild && row.firstChild.nodeName === 'BR')) {
        row.textContent = text;
      }
      row.style.paddingLeft = `calc(var(--cell) * ${column})`;
      if (role === 'option') {
        row.setAttribute('role', 'option');
        row.setAttribute('aria-selected', selected ? 'true' : 'false');
        if (position > 0) {
          row.setAttribute('aria-posinset', position);
          row.setAttribute('aria-setsize', count);
        }
      } else {
        for (const a of ['role', 'aria-selected', 'aria-posinset', 'aria-setsize']) row.removeAttribute(a);
      }
    }

    text() { return this.rows.map((row) => row.textContent).join('\n'); }

    // The screen's text, or in the viewer its page, as the selection.
    selectAll() {
      const range = document.createRange();
      range.selectNodeContents(this.told.page ? this.group : this.layer);
      const selection = window.getSelection();
      selection.removeAllRanges();
      selection.addRange(range);
    }

    selecting(on) {
      this.layer.classList.toggle('selecting', on || this.dragging || this.touched);
    }

    // A touch selection (a finger held, then drawn along) holds the layer until the
    // next touch, which lets it go.
    attachTouchRelease() {
      this.layer.addEventListener('touchstart', () => {
        if (!this.touched) return;
        this.touched = false;
        window.getSelection().removeAllRanges();
        this.selecting(this.shift);
      }, { passive: true });
    }

    selectBetween(fromX, fromY, toX, toY) {
      this.touched = true;
      this.selecting(true);   // the points are looked up in the layer only when it takes touches
      const from = caretAt(fromX, fromY);
      const to = caretAt(toX, toY);
      if (!from || !to || from[0].nodeType !== Node.TEXT_NODE || to[0].nodeType !== Node.TEXT_NODE) {
        this.touched = false;
        this.selecting(this.shift);
        return;
      }
      window.getSelection().setBaseAndExtent(from[0], from[1], to[0], to[1]);
    }

    attachSelection() {
      const shiftFrom = (e) => {
        this.shift = e.shiftKey;
        this.selecting(this.shift);
      };
      document.addEventListener('keydown', (e) => { if (e.key === 'Shift') shiftFrom(e); }, true);
      document.addEventListener('keyup', (e) => { if (e.key === 'Shift') shiftFrom(e); }, true);
      // Shift pressed while the page had no focus shows up on the pointer's next move.
      document.addEventListener('pointermove', (e) => { if (!this.dragging && e.shiftKey !== this.shift) shiftFrom(e); });
      window.addEventListener('blur', () => { this.shift = false; this.dragging = false; this.selecting(false); });
      // The selection is made here from the points under the pointer: the browser's own
      // Shift-press would extend an old selection instead of starting a new one.
      let anchor = null;
      this.layer.addEventListener('pointerdown', (e) => {
        if (e.pointerType !== 'mouse' || e.button !== 0) return;
        e.preventDefault();
        anchor = caretAt(e.clientX, e.clientY);
        if (!anchor) return;
        this.dragging = true;
        this.layer.setPointerCapture(e.pointerId);
        window.getSelection().setBaseAndExtent(anchor[0], anchor[1], anchor[0], anchor[1]);
      });
      this.layer.addEventListener('pointermove', (e) => {
        if (!this.dragging) return;
        const focus = caretAt(e.clientX, e.clientY);
        if (focus) window.getSelection().setBaseAndExtent(anchor[0], anchor[1], focus[0], focus[1]);
      });
      const release = () => {
        if (!this.dragging) return;
        this.dragging = false;
        this.selecting(this.shift);
      };
      this.layer.addEventListener('pointerup', release);
      this.layer.addEventListener('pointercancel', release);
      // A click for the reader leaves no old selection lying over a new screen.
      this.canvas.addEventListener('pointerdown', () => {
        const selection = window.getSelection();
        if (selection && !selection.isCollapsed) selection.removeAllRanges();
      });
    }
  }

  return { TextLayer, screenDocument, words };
})();
if (typeof module !== 'undefined') module.exports = QuilloryText;
