// The screen as text in the page: one element a row over the canvas, cell for cell at
// any scale and transparent, so the canvas shows through while the browser's find,
// selection, copying and screen readers have real text. The rows follow the canvas's
// own box, so whatever lays the canvas out, the layer lies on it.
//
// A selection is a drag with Shift held: only then does the layer take the mouse, so
// a plain click or drag stays the reader's, and while the selecting button is down
// the reader hears nothing of it. On a touch screen a finger held still for half a
// second and then drawn along selects from where it was held to where it is (held and
// lifted without moving it is the right button), and the next touch lets it go.
var QuilloryText = (function () {
  'use strict';

  // The page loads screen.js first; the tests, under node, require it.
  const Screen = typeof QuilloryScreen !== 'undefined' ? QuilloryScreen : require('./screen.js');

  const COLUMNS = 80, ROWS = 25;

  // The text of row `row` of a frame: each cell's glyph, trailing blanks left out so
  // a copied row ends where its text does.
  const rowText = (frame, row, glyphs) => Screen.frameText(frame, row, glyphs).replace(/ +$/, '');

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
      this.layer.setAttribute('aria-roledescription', 'screen');
      this.rows = [];
      for (let r = 0; r < ROWS; r++) {
        const row = document.createElement('div');
        row.className = 'row';
        this.layer.appendChild(row);
        this.rows.push(row);
      }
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
      for (const row of this.rows) {
        row.style.height = rowHeight + 'px';
        row.style.transform = `scaleX(${stretch})`;
      }
    }

    // A frame drawn on the canvas: the rows whose text changed are written again.
    draw(frame) {
      for (let r = 0; r < ROWS; r++) {
        const text = rowText(frame, r, this.glyphs);
        if (this.rows[r].textContent !== text) this.rows[r].textContent = text;
      }
    }

    text() { return this.rows.map((row) => row.textContent).join('\n'); }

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

  return { TextLayer, rowText };
})();
if (typeof module !== 'undefined') module.exports = QuilloryText;
